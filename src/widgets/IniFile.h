#pragma once

// A small Windows-style INI file: sections of key=value lines. Unlike QSettings it keeps the file as it is
// (other sections, comments, key order) and writes new keys in the order they are first written.

#include <QString>
#include <QStringList>

namespace widgets {

class TIniFile {
public:
    explicit TIniFile(QString path); // reads the file if there is one
    const QString& Path() const { return m_path; }

    // The value as a decimal (or $/0x hexadecimal) integer; `fallback` when missing or not an integer.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Writes the file (atomically). On failure returns false and sets `error`.
    bool Save(QString* error = nullptr) const;
    QString Text() const;

private:
    int FindSection(const QString& section) const;
    int FindKey(int sectionLine, const QString& key) const;

    QString m_path;
    QStringList m_lines;
};

} // namespace widgets
