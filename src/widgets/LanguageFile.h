#pragma once

// A language file (*.lng): UTF-8 text, with or without a byte order mark. Lines starting with ";" are
// comments; lines before the first "[section]" are parameters ("LANGID=1031"); in a section each line is
// "key=value", split at the first "="; values may hold the escapes \n, \r, \t and \\. Section "$CONSTANTS"
// is keyed by text-constant key, every other section is named after a form and keyed by property number.

#include <QMap>
#include <QString>

#include <optional>

namespace widgets {

struct TLanguageFile {
    QMap<QString, QString> params;
    QMap<QString, QMap<QString, QString>> sections;

    // The file's language identifier, or 0 when "LANGID" is missing or not a number.
    int LanguageId() const;

    // Reads `path`; with `paramsOnly` it stops at the first section. nullopt (and `error` says why) when
    // the file cannot be read.
    static std::optional<TLanguageFile> Read(const QString& path, bool paramsOnly = false, QString* error = nullptr);
    static TLanguageFile Parse(const QByteArray& bytes, bool paramsOnly = false);
};

QString UnescapeLngValue(const QString& value);
QString EscapeLngValue(const QString& value);

} // namespace widgets
