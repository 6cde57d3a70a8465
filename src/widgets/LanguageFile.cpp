#include "widgets/LanguageFile.h"

#include <QFile>
#include <QStringList>

namespace widgets {

QString UnescapeLngValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar e = value[++i];
        if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else if (e == u't')
            out += u'\t';
        else if (e == u'\\')
            out += u'\\';
        else { // not an escape: kept as written
            out += c;
            out += e;
        }
    }
    return out;
}

QString EscapeLngValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

int TLanguageFile::LanguageId() const {
    bool ok = false;
    const int id = params.value(QStringLiteral("LANGID")).trimmed().toInt(&ok);
    return ok ? id : 0;
}

TLanguageFile TLanguageFile::Parse(const QByteArray& bytes, bool paramsOnly) {
    TLanguageFile file;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    bool inSection = false;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            if (paramsOnly)
                break;
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inSection = true;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue; // not a line of this format: ignored, as a comment would be
        const QString key = line.left(eq).trimmed();
        const QString value = UnescapeLngValue(line.mid(eq + 1));
        if (inSection)
            file.sections[section][key] = value;
        else
            file.params[key] = value.trimmed();
    }
    return file;
}

std::optional<TLanguageFile> TLanguageFile::Read(const QString& path, bool paramsOnly, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return Parse(f.readAll(), paramsOnly);
}

} // namespace widgets
