#pragma once

// A small Windows-style INI file: sections of key=value lines. Unlike QSettings it keeps the file as it is
// (other sections, comments, key order) and writes new keys in the order they are first written.

#include "database/DbStatus.h"

#include <QString>
#include <QStringList>

namespace widgets {

class TIniFile {
public:
    // Reads the file if there is one. A file that cannot be used (not a regular file, larger than a settings
    // file can be, unreadable) is reported on standard error and leaves every value at its default.
    explicit TIniFile(QString path);
    const QString& Path() const { return m_path; }
    const db::TDbStatus& ReadStatus() const { return m_readStatus; }

    // The value as a decimal (or $/0x hexadecimal) integer; `fallback` when missing or not an integer.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Writes the file (atomically, as the database is written). On failure returns false and sets `error` to
    // the message, which names the file and the reason.
    bool Save(QString* error = nullptr) const;
    QString Text() const;

private:
    int FindSection(const QString& section) const;
    int FindKey(int sectionLine, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    db::TDbStatus m_readStatus;
};

} // namespace widgets
