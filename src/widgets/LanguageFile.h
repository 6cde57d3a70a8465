#pragma once

// A language file (*.lng): UTF-8 text, with or without a byte order mark. Lines starting with ";" are
// comments; lines before the first "[section]" are parameters ("LANGID=1031"), where a ";" after blanks
// starts a comment ("LANGID=1031   ; German"); in a section each line is "key=value", split at the first
// "=", and the whole rest is the text (a ";" in a text is the text's own); values may hold the escapes \n,
// \r, \t and \\. Section "$CONSTANTS" is keyed by text-constant key, every other section is named after a
// form and keyed by property number. No text is longer than kMaxLngText characters: a longer one is cut.

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace widgets {

// Far more than any caption or message needs; a text beyond it (a title of megabytes) would only make the
// window system refuse the window.
inline constexpr qsizetype kMaxLngText = 4096;

struct TLanguageFile {
    QMap<QString, QString> params;
    QMap<QString, QMap<QString, QString>> sections;
    // The texts that were cut to kMaxLngText: section ("" for a parameter), key and original length.
    struct TCut {
        QString section;
        QString key;
        qsizetype length;
    };
    QList<TCut> cut;

    // The file's language identifier, or 0 when "LANGID" is missing or not a number.
    int LanguageId() const;

    // Reads `path` through the program's guarded read (a pipe, device or folder is refused at once, as is
    // a file larger than a language file can be); with `paramsOnly` it stops at the first section. nullopt
    // (and `error` names the file and says why) when the file cannot be read. Every text that was cut is
    // reported on standard error with the file and the key.
    static std::optional<TLanguageFile> Read(const QString& path, bool paramsOnly = false, QString* error = nullptr);
    static TLanguageFile Parse(const QByteArray& bytes, bool paramsOnly = false);
};

QString UnescapeLngValue(const QString& value);
QString EscapeLngValue(const QString& value);

} // namespace widgets
