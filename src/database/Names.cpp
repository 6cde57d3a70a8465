/*
 * Clears the store and converts names between fixed, zero-padded byte arrays and text, and text
 * between Latin-1 and UTF-8. StrToName and NameToStr undo each other for texts shorter than the
 * array. Latin1ToUtf8 turns every byte into one or two UTF-8 bytes, and Utf8ToLatin1 brings back
 * every such byte, with code points above 0xFF and broken sequences becoming '?'.
 */
#include "database/Database.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace db {

// This assert is what makes it valid for ClearDatabase to zero the whole store with memset.
static_assert(std::is_trivially_copyable_v<TDatabase>, "the store is plain bytes");

void ClearDatabase(TDatabase& db) {
    // memset rather than assigning a default store: that would build a 600 KB temporary on the stack.
    std::memset(static_cast<void*>(&db), 0, sizeof db);
}

void StrToName(std::string_view text, TName& name) {
    // Filling first leaves every byte after the text zero, and at most size-1 bytes are copied, so
    // the last byte is always zero: a 5-byte array given "abcdefg" holds "abcd" and a terminating
    // zero.
    name.fill(0);
    const std::size_t n = std::min<std::size_t>(text.size(), name.size() - 1);
    std::memcpy(name.data(), text.data(), n);
}

std::string NameToStr(const TName& name) {
    // An array with no zero byte at all gives its whole length as the text.
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    return std::string(name.begin(), end);
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    // Each byte from 0x80 up takes two UTF-8 bytes and every other byte takes one, so this reserve
    // is exact.
    out.reserve(latin1.size() + static_cast<std::size_t>(std::count_if(latin1.begin(), latin1.end(), [](char c) {
                    return static_cast<unsigned char>(c) >= 0x80;
                })));
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else {
            // The top two bits go into the lead byte and the low six into the continuation byte:
            // 0xE9 gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 1;
        std::uint32_t cp = b;
        if (b >= 0xF0 && b < 0xF8) {
            len = 4;
            cp = b & 0x07;
        } else if (b >= 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0x80) {
            cp = '?'; // a stray continuation byte
        }
        if (len > 1) {
            // A sequence cut off by the end of the text gives one '?' and ends the conversion
            // there.
            if (i + len > utf8.size()) {
                out.push_back('?');
                break;
            }
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
        i += len;
    }
    return out;
}

} // namespace db
