#pragma once

// The meter stores 8-bit text: one byte per character, Latin-1 on screen. A character outside Latin-1 is
// stored as '?', so a text of 15 characters is always 15 bytes.

#include <QList>
#include <QString>

#include <string>

namespace widgets {

inline QString FromLatin1Bytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToLatin1Bytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4())
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return out;
}

} // namespace widgets
