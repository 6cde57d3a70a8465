// Text helpers shared by the writers: UTF-8 clean-up and conversion, sheet names, extensions, widths.

#include "interchange/sheets/SheetInternal.h"

#include "database/NumberText.h"

#include <algorithm>
#include <charconv>

namespace ix {

namespace SheetDetail {

namespace {

// Encodes one code point as one to four UTF-8 bytes. Callers pass only values that came out of
// ForEachCodePoint, so cp is never a surrogate and never above U+10FFFF. Example: U+00E9 gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// How many character widths a character takes: East Asian wide and full-width characters take two.
int CharWidth(char32_t cp) {
    // Code points in these ranges count as two widths. Everything else counts as one, including
    // control characters and combining marks.
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
                      (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
    return wide ? 2 : 1;
}

} // namespace

// Every code point is decoded and encoded again, so valid input comes back with the same bytes, as
// a new string. Each invalid sequence becomes the three bytes EF BF BD. Example: "a\xFFb" becomes
// "a\xEF\xBF\xBDb".
std::string CleanUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t cp) { AppendUtf8(cp, out); });
    return out;
}

// Code points from U+10000 upward become a surrogate pair. Example: U+1F600 minus 0x10000 is
// 0xF600. The high unit is 0xD800|0x3D = 0xD83D and the low unit is 0xDC00|0x200 = 0xDE00.
void AppendUtf16(std::string_view text, std::u16string& out) {
    ForEachCodePoint(text, [&out](char32_t cp) {
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (cp >> 10));
            out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
        }
    });
}

// Counts exactly the units AppendUtf16 would append, without building the string. A replacement
// character counts as one unit.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    ForEachCodePoint(text, [&units](char32_t cp) { units += cp < 0x10000 ? 1 : 2; });
    return units;
}

// Rows may have different lengths, so the widest one decides. A sheet with no header and no rows
// gives 0.
std::size_t ColumnCount(const TSheet& sheet) {
    std::size_t columns = sheet.header.size();
    for (const auto& row : sheet.rows)
        columns = std::max(columns, row.size());
    return columns;
}

// `columns` must be at least ColumnCount(sheet), because measure indexes `longest` by each text's
// position. A text's width is its widest line between newlines. Example: header "Freq" gives 4+1 =
// 5 and a cell "145.500" gives 7. The maximum is 7, plus 2 of padding gives 9, clamped to 6..255.
std::vector<int> ColumnWidths(const TSheet& sheet, std::size_t columns) {
    std::vector<int> longest(columns, 0);
    const auto measure = [&longest](const std::vector<std::string>& texts, int extra) {
        for (std::size_t c = 0; c < texts.size(); ++c) {
            int line = 0;
            int widest = 0;
            ForEachCodePoint(texts[c], [&](char32_t cp) {
                line = cp == U'\n' ? 0 : line + CharWidth(cp);
                widest = std::max(widest, line);
            });
            longest[c] = std::max(longest[c], widest + extra);
        }
    };
    measure(sheet.header, 1); // bold characters are wider
    for (const auto& row : sheet.rows)
        measure(row, 0);
    std::vector<int> widths(columns);
    std::transform(longest.begin(), longest.end(), widths.begin(),
                   [](int chars) { return std::clamp(chars + 2, 6, kMaxColumnWidth); });
    return widths;
}

// The views in the result point into `format`, so `format` must outlive them. Anything not
// starting with 0 or # stays natural. Example: "0." consumes the point and gives 0 decimals and an
// empty suffix.
TDisplayFormat ParseDisplayFormat(std::string_view format) {
    // The shape the grids' formatter reads: zeros (or #) with an optional fraction of zeros, then a suffix.
    TDisplayFormat f;
    std::size_t i = 0;
    while (i < format.size() && (format[i] == '0' || format[i] == '#'))
        ++i;
    if (i == 0)
        return f;
    f.natural = false;
    f.integer = format.substr(0, i);
    if (i < format.size() && format[i] == '.') {
        ++i;
        while (i < format.size() && format[i] == '0') {
            ++f.decimals;
            ++i;
        }
    }
    f.suffix = format.substr(i);
    return f;
}

// Columns past the end of numberFormats, or with no format, stay text with empty format strings.
std::vector<TColumnNumbers> NumberColumns(const TSheet& sheet, std::size_t columns) {
    std::vector<TColumnNumbers> out(columns);
    for (std::size_t c = 0; c < columns && c < sheet.numberFormats.size(); ++c) {
        if (!sheet.numberFormats[c])
            continue;
        out[c].numeric = true;
        out[c].format = *sheet.numberFormats[c];
        out[c].excelFormat = ExcelNumberFormat(out[c].format);
    }
    return out;
}

std::string CheckLimits(const TSheet& sheet, std::size_t maxRows, std::size_t maxColumns, std::string_view format) {
    // A header counts as a row only when it has cells.
    const std::size_t rows = (sheet.header.empty() ? 0 : 1) + sheet.rows.size();
    if (rows > maxRows)
        return "the list has " + std::to_string(rows) + " rows with the header, more than the " +
               std::to_string(maxRows) + " " + std::string(format) + " sheet holds";
    const std::size_t columns = ColumnCount(sheet);
    if (columns > maxColumns)
        return "the list has " + std::to_string(columns) + " columns, more than the " + std::to_string(maxColumns) +
               " " + std::string(format) + " sheet holds";
    const auto check = [](const std::vector<std::string>& texts, std::size_t row) -> std::string {
        for (std::size_t c = 0; c < texts.size(); ++c) {
            // UTF-16 never has more units than UTF-8 has bytes: only long texts need counting.
            if (texts[c].size() <= kMaxCellUnits)
                continue;
            // Only cells longer than the limit in bytes reach this count, so short cells are never
            // decoded.
            const std::size_t units = Utf16Length(texts[c]);
            if (units > kMaxCellUnits)
                return "the text in row " + std::to_string(row + 1) + ", column " + std::to_string(c + 1) + " has " +
                       std::to_string(units) + " characters, more than the " + std::to_string(kMaxCellUnits) +
                       " an Excel cell holds";
        }
        return {};
    };
    // The header is reported as row 1. Data rows are shifted by `first`, so with a header rows[0]
    // is reported as row 2.
    std::string reason = check(sheet.header, 0);
    const std::size_t first = sheet.header.empty() ? 0 : 1;
    // Stops at the first cell over the limit, and only that reason is returned.
    for (std::size_t r = 0; r < sheet.rows.size() && reason.empty(); ++r)
        reason = check(sheet.rows[r], first + r);
    return reason;
}

} // namespace SheetDetail

using namespace SheetDetail;

// The line after the switch covers a value outside the three enumerators.
std::string_view SheetExtension(TSheetFormat format) {
    switch (format) {
    case TSheetFormat::Xls:
        return "xls";
    case TSheetFormat::Xlsx:
        return "xlsx";
    case TSheetFormat::Csv:
        return "csv";
    }
    return "xls";
}

// Only '/' separates directories. Examples: "out/list.txt" with Csv gives "out/list.csv", and
// "out/.hidden" gives "out/.hidden.csv".
std::string WithExtension(const std::string& path, TSheetFormat format) {
    const std::string_view wanted = SheetExtension(format);
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    if (nameStart == path.size())
        return path; // no file name to give an extension to
    const std::size_t dot = path.rfind('.');
    // A leading dot starts a hidden file's name, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return path + "." + std::string(wanted);
    const std::string_view current = std::string_view(path).substr(dot + 1);
    // Only the path's side is lowercased, since the wanted extension is already lowercase. So
    // "list.XLS" is kept as it is for Xls.
    const bool same = std::equal(current.begin(), current.end(), wanted.begin(), wanted.end(),
                                 [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
    return same ? path : path.substr(0, dot + 1) + std::string(wanted);
}

// The same dot rule as WithExtension applies, and the extension is compared case-insensitively. An
// unknown or missing extension gives no format.
std::optional<TSheetFormat> SheetFormatOfName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const TSheetFormat format : {TSheetFormat::Xls, TSheetFormat::Xlsx, TSheetFormat::Csv}) {
        if (extension == SheetExtension(format))
            return format;
    }
    return std::nullopt;
}

// Example: "474.30 MHz" with "0.00 MHz". The suffix " MHz" matches and is cut, leaving "474.30".
// The digits, the '.' and the fraction "30" reach the end, and from_chars gives 474.3. A natural
// format strips no suffix.
std::optional<double> SheetNumber(std::string_view text, std::string_view format) {
    const TDisplayFormat f = ParseDisplayFormat(format);
    std::string_view body = text;
    if (!f.natural && !f.suffix.empty()) {
        if (body.size() < f.suffix.size() || body.substr(body.size() - f.suffix.size()) != f.suffix)
            return std::nullopt;
        body.remove_suffix(f.suffix.size());
    }
    // An optional minus, digits, and at most one decimal point of either kind followed by digits.
    std::string number(body);
    // Only a leading minus is read. A plus sign, an exponent or a digit group separator leaves the
    // text as text.
    std::size_t i = !number.empty() && number[0] == '-' ? 1 : 0;
    const std::size_t firstDigit = i;
    while (i < number.size() && number[i] >= '0' && number[i] <= '9')
        ++i;
    if (i == firstDigit)
        return std::nullopt;
    // A decimal comma is rewritten to '.' because from_chars reads only '.'. The original
    // character is then handed to FormatNumber, so the round-trip check compares against the same
    // separator.
    char point = '.';
    if (i < number.size() && (number[i] == '.' || number[i] == ',')) {
        point = number[i];
        number[i] = '.';
        const std::size_t fraction = ++i;
        while (i < number.size() && number[i] >= '0' && number[i] <= '9')
            ++i;
        if (i == fraction)
            return std::nullopt;
    }
    if (i != number.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size())
        return std::nullopt;
    // Only a text the format itself gives for the number: "0012", "474.3" in "0.00" are left as text.
    if (db::FormatNumber(value, format, std::string_view(&point, 1)) != text)
        return std::nullopt;
    return value;
}

// Example: "0.00 MHz" gives 0.00" MHz". The integer part is copied as written, # and 0 alike.
std::string ExcelNumberFormat(std::string_view format) {
    const TDisplayFormat f = ParseDisplayFormat(format);
    if (f.natural)
        return "General";
    std::string code(f.integer);
    if (f.decimals > 0) {
        code += '.';
        code.append(static_cast<std::size_t>(f.decimals), '0');
    }
    if (!f.suffix.empty()) {
        // The unit as a literal; a quote inside it is a backslash-escaped character between two literals.
        code += '"';
        for (const char ch : f.suffix)
            code += ch == '"' ? std::string("\"\\\"\"") : std::string(1, ch);
        code += '"';
    }
    return code;
}

std::string SheetName(std::string_view name) {
    constexpr std::size_t kMaxUnits = 31;
    std::u32string kept;
    ForEachCodePoint(name, [&kept](char32_t cp) {
        if (cp < 0x20 || cp == 0x7F || std::u32string_view(U"[]:*?/\\").find(cp) != std::u32string_view::npos)
            return;
        kept += cp;
    });
    const auto first = kept.find_first_not_of(U'\'');
    const auto last = kept.find_last_not_of(U'\'');
    // A name made only of apostrophes ends up empty here.
    kept = first == std::u32string::npos ? std::u32string() : kept.substr(first, last - first + 1);
    std::string out;
    std::size_t units = 0;
    for (const char32_t cp : kept) {
        // A code point above U+FFFF takes two units. If it would pass 31, it is dropped whole, so
        // no half surrogate pair is kept.
        units += cp < 0x10000 ? 1 : 2;
        if (units > kMaxUnits)
            break;
        AppendUtf8(cp, out);
    }
    // Cutting the name may have left an apostrophe at its end.
    while (!out.empty() && out.back() == '\'')
        out.pop_back();
    // A name with nothing left after filtering and trimming falls back to "Sheet1".
    return out.empty() ? "Sheet1" : out;
}

} // namespace ix
