/*
 * Turns the bytes of a language file into parameters, per-section key/value maps and a list of
 * texts that were cut. Parse works line by line and carries one piece of state: the current
 * section and whether any section has begun. Read first fetches the bytes through the guarded file
 * read, then parses them and warns once per cut text. UnescapeLngValue and EscapeLngValue undo
 * each other on the four escapes, so an escaped text reads back unchanged.
 */
#include "widgets/LanguageFile.h"

#include "database/FileRead.h"
#include "database/TextConstants.h"

#include <QDebug>
#include <QFile>
#include <QStringList>

namespace widgets {

using namespace db;

namespace {

// "1031   ; German" -> "1031": a ";" at the start or after a blank starts a comment.
QString WithoutComment(const QString& value) {
    // Only a ';' at position 0 or right after a blank counts: "a;b" stays whole, while "1031   ;
    // German" gives "1031   ", whose blanks the caller trims.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u';' && (i == 0 || value[i - 1].isSpace()))
            return value.left(i);
    }
    return value;
}

// Cuts a text to the longest a language file may give, without splitting a character in two.
QString Bounded(QString text) {
    if (text.size() <= kMaxLngText)
        return text;
    // If the last kept character would be the first half of a surrogate pair, one less is kept:
    // when characters 4096 and 4097 form one pair, the text is cut to 4095.
    text.truncate(text.at(kMaxLngText - 1).isHighSurrogate() ? kMaxLngText - 1 : kMaxLngText);
    return text;
}

} // namespace

QString UnescapeLngValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has nothing to escape and is copied as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // The escaped character is consumed together with its backslash, so a doubled backslash
        // before n yields a backslash and a letter n, not a line break.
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
    // Surrounding blanks are ignored; anything toInt rejects, including a missing key, gives 0.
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
    // Splitting on line feeds and then chopping one trailing carriage return lets both LF and CRLF
    // files be read.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // Discovery needs only the parameters, so the first section header ends the read.
            if (paramsOnly)
                break;
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inSection = true;
            continue;
        }
        // The untrimmed line is split, so in a section the value keeps any blanks after the '=';
        // only the key is trimmed.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue; // not a line of this format: ignored, as a comment would be
        const QString key = line.left(eq).trimmed();
        QString value = UnescapeLngValue(line.mid(eq + 1));
        if (!inSection)
            value = WithoutComment(value).trimmed();
        // Length is measured after unescaping, and the cut entry records that full length before
        // the text is shortened.
        if (value.size() > kMaxLngText) {
            file.cut.push_back({inSection ? section : QString(), key, value.size()});
            value = Bounded(std::move(value));
        }
        if (inSection)
            file.sections[section][key] = value;
        else
            file.params[key] = value;
    }
    return file;
}

std::optional<TLanguageFile> TLanguageFile::Read(const QString& path, bool paramsOnly, QString* error) {
    std::vector<std::uint8_t> bytes;
    const TDbStatus read = ReadFileGuarded(QFile::encodeName(path).toStdString(), TFileKind::Language, bytes);
    if (!read.ok()) {
        if (error)
            *error = QString::fromStdString(read.message);
        return std::nullopt;
    }
    // fromRawData does not copy, but the bytes vector lives to the end of Read and Parse decodes
    // it into its own QString.
    TLanguageFile file = Parse(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        paramsOnly);
    for (const TCut& c : file.cut) {
        const std::string where = c.section.isEmpty() ? std::string() : c.section.toStdString();
        qWarning().noquote() << QString::fromStdString(FormatText(
            EnglishText(TextId::LanguageTextCut), {QFile::encodeName(path).toStdString(), c.key.toStdString(), where,
                                                   std::to_string(c.length), std::to_string(kMaxLngText)}));
    }
    return file;
}

} // namespace widgets
