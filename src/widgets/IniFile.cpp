/*
 * Keeps a settings file as its own list of text lines, so that sections, comments and key order
 * not touched by the program survive a save. The constructor reads and splits the file once.
 * FindSection and FindKey locate lines by case-insensitive name, and the Read and Write methods
 * look up or edit m_lines through them. Text joins the lines back with CRLF, and Save writes that
 * text in one replacement. Nothing reaches the disk until Save is called.
 */
#include "widgets/IniFile.h"

#include "database/FileIo.h"
#include "database/FileRead.h"
#include "database/NumberText.h"
#include "database/TextConstants.h"

#include <QDebug>
#include <QFile>

#include <cerrno>

namespace widgets {

using namespace db;

namespace {

bool IsSectionLine(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

QString SectionName(const QString& line) {
    const QString t = line.trimmed();
    return t.mid(1, t.size() - 2).trimmed();
}

} // namespace

TIniFile::TIniFile(QString path)
    : m_path(std::move(path)) {
    std::vector<std::uint8_t> bytes;
    m_readStatus = ReadFileGuarded(QFile::encodeName(m_path).toStdString(), TFileKind::Settings, bytes);
    // On any read failure m_lines stays empty, so every Read returns its fallback and a later Save
    // writes only what was written since.
    if (!m_readStatus.ok()) {
        // No settings file yet is the normal first start; anything else the user should hear of, while the
        // program goes on with the defaults.
        if (m_readStatus.ioCode != kIoFileNotFound)
            qWarning().noquote() << QString::fromStdString(
                FormatText(EnglishText(TextId::SettingsFileIgnored), {m_readStatus.message}));
        return;
    }
    // Both line endings end up as "\n": CRLF is turned into LF before the split.
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = text.split(u'\n');
    // A file ending in a newline splits into a last empty string; dropping it keeps Text from
    // adding a blank line at each save.
    if (!m_lines.isEmpty() && m_lines.constLast().isEmpty())
        m_lines.removeLast();
}

int TIniFile::FindSection(const QString& section) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first matching header wins; a later section of the same name is never read or
        // written.
        if (IsSectionLine(m_lines[i]) && SectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TIniFile::FindKey(int sectionLine, const QString& key) const {
    // Searches only up to the next header line. eq > 0 skips lines without '=' and lines whose key
    // would be empty.
    for (int i = sectionLine + 1; i < m_lines.size() && !IsSectionLine(m_lines[i]); ++i) {
        const int eq = m_lines[i].indexOf(u'=');
        if (eq > 0 && m_lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    const int s = FindSection(section);
    const int k = s < 0 ? -1 : FindKey(s, key);
    if (k < 0)
        return fallback;
    // The value is everything after the first '=', so "a = x=y" reads as "x=y".
    return m_lines[k].mid(m_lines[k].indexOf(u'=') + 1).trimmed();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    // A missing key reaches TextToInt as an empty string; fallback is used whenever it yields no
    // value.
    const QString text = ReadString(section, key);
    const std::optional<std::int32_t> value = TextToInt(text.toStdString());
    return value ? *value : fallback;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString line = key + u'=' + value;
    int s = FindSection(section);
    if (s < 0) {
        // A new section goes at the end of the file with its first key under it.
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    const int k = FindKey(s, key);
    if (k >= 0) {
        // The whole line is rewritten as key=value, so any spacing around '=' is lost.
        m_lines[k] = line;
        return;
    }
    // After the last key of the section, before any blank lines that separate it from the next one.
    int insertAt = s + 1;
    // Example: "[s]", "a=1", "", "[t]" with s=0 gives insertAt=2, between "a=1" and the blank
    // line. A section with no keys gives s+1.
    for (int i = s + 1; i < m_lines.size() && !IsSectionLine(m_lines[i]); ++i) {
        if (!m_lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, line);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

QString TIniFile::Text() const {
    QString text = m_lines.join(QStringLiteral("\r\n"));
    // Ends with CRLF after the last line, matching the trailing newline the constructor dropped.
    if (!m_lines.isEmpty())
        text += QStringLiteral("\r\n");
    return text;
}

bool TIniFile::Save(QString* error) const {
    // As the database is written: atomically, owner and mode kept, and never into a pipe or device.
    const QByteArray data = Text().toUtf8();
    const TFileWrite written =
        ReplaceFile(QFile::encodeName(m_path).toStdString(),
                    {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
    // error is filled only when the caller passed one; the return value reports the outcome either
    // way.
    if (!written.ok() && error)
        *error = QString::fromStdString(written.status.message);
    return written.ok();
}

} // namespace widgets
