#pragma once

// Shared by the three writers; not part of the library's interface.

#include "interchange/sheets/SheetWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ix {

namespace SheetDetail {

inline constexpr std::size_t kMaxCellUnits = 32767; // what an Excel cell holds, in UTF-16 units
inline constexpr int kMaxColumnWidth = 255;         // Excel's widest column, in characters

// Calls `emit(codePoint)` for every character of `text`; each invalid UTF-8 sequence gives one U+FFFD.
template <class Emit>
void ForEachCodePoint(std::string_view text, Emit&& emit) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned b = *p;
        if (b < 0x80) {
            emit(char32_t(b));
            ++p;
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0; // no overlong forms
            if (b == 0xED)
                hi = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            emit(char32_t(0xFFFD));
            ++p;
            continue;
        }
        ++p;
        bool good = true;
        for (int i = 0; i < more; ++i, ++p) {
            const unsigned c = p < end ? *p : 0;
            if (p >= end || c < lo || c > hi) {
                good = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        emit(good ? cp : char32_t(0xFFFD));
    }
}

// `text` itself when it is valid UTF-8, otherwise a copy with U+FFFD for every invalid sequence.
std::string CleanUtf8(std::string_view text);

// Appends `text` as UTF-16 code units.
void AppendUtf16(std::string_view text, std::u16string& out);

std::size_t Utf16Length(std::string_view text);

// The widest row, the header included.
std::size_t ColumnCount(const TSheet& sheet);

// Column widths in characters that fit the longest line of each column (the bold header a little wider).
std::vector<int> ColumnWidths(const TSheet& sheet, std::size_t columns);

// A display format of the grids taken apart: "0.00 MHz" is the integer part "0", 2 decimals, " MHz".
// An empty or unrecognised format is natural: the shortest text of the number, without a unit.
struct TDisplayFormat {
    bool natural = true;
    std::string_view integer;
    int decimals = 0;
    std::string_view suffix;
};
TDisplayFormat ParseDisplayFormat(std::string_view format);

// How the cells of one column are written: as text, or, where a cell's text is a number in the column's
// display format, as that number with Excel's format code.
struct TColumnNumbers {
    bool numeric = false;
    std::string format;
    std::string excelFormat; // "General" for the natural format
};
std::vector<TColumnNumbers> NumberColumns(const TSheet& sheet, std::size_t columns);

// Empty when the sheet fits a format with these limits (rows counting the header), else the reason.
std::string CheckLimits(const TSheet& sheet, std::size_t maxRows, std::size_t maxColumns, std::string_view format);

// The complete .xls file (an OLE2 compound document with the BIFF8 stream "Workbook"), or false and
// the reason.
bool EncodeXls(const TSheet& sheet, std::vector<std::uint8_t>& out, std::string& reason);

// Writes the .xlsx file to `path`, truncating what is there. Empty on success, else the reason.
std::string WriteXlsxFile(const std::string& path, const TSheet& sheet);

} // namespace SheetDetail

} // namespace ix
