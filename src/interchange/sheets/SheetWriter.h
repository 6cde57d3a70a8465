#pragma once

// Writers for one sheet of texts: an Excel 97-2003 workbook (.xls), an Excel workbook (.xlsx) or CSV.
// Plain C++ over libgsf and libxlsxwriter, without Qt, so that the db6 tool can write CSV as well.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ix {

enum class TSheetFormat { Xls, Xlsx, Csv };

// All texts are UTF-8; an invalid byte sequence is written as U+FFFD. A row shorter than the widest row
// or the header is padded with empty cells.
struct TSheet {
    std::string name; // the sheet's tab name; see SheetName() for what is made of it
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    // The display format of each column that shows numbers, by position, as the grids spell it: "0",
    // "0.00 MHz", "0 MHz", or "" for the shortest natural text; nothing for a text column (and for columns
    // beyond the vector). In .xls and .xlsx a cell of such a column whose text is exactly a number in its
    // format (see SheetNumber) is written as that number, with a cell format that shows the same text, so
    // that spreadsheet programs align, sort and sum it as a number; every other cell, the header and every
    // cell of a CSV file stay text.
    std::vector<std::optional<std::string>> numberFormats = {};
    // CSV's field separator: ';' where numbers are written with a decimal comma, as spreadsheet programs
    // of such a locale expect.
    char csvSeparator = ',';
};

struct TSheetResult {
    bool ok = false;
    std::string message; // empty on success; otherwise names the file and the reason

    explicit operator bool() const { return ok; }
    static TSheetResult Success() { return {true, {}}; }
    static TSheetResult Failure(const std::string& path, const std::string& reason);
};

// Writes atomically: a temporary file beside `path` (after following symbolic links) is written, flushed
// and renamed over it when complete. On failure nothing is left at `path` (an existing file there stays as
// it was), no temporary file remains, and the message says why. A file that has no write permission at
// all is refused rather than replaced. A replaced file keeps its permissions.
TSheetResult WriteSheet(const std::string& path, const TSheet& sheet, TSheetFormat format);

// The file name extension of a format without the dot: "xls", "xlsx", "csv".
std::string_view SheetExtension(TSheetFormat format);

// Replaces the extension of the file name by the format's: "list.txt" + Xls -> "list.xls", "list" ->
// "list.xls". A name that already has it, in any case ("list.XLS"), stays as it is.
std::string WithExtension(const std::string& path, TSheetFormat format);

// The format a file name asks for by its extension ("list.xlsx", "LIST.CSV"), if it names one of the three.
std::optional<TSheetFormat> SheetFormatOfName(const std::string& path);

// The number `text` shows in a column of display `format` (see TSheet::numberFormats), when the text is
// exactly that number so formatted, with "." or "," as the decimal point: "474.25 MHz" and "474,25 MHz" in
// "0.00 MHz" are 474.25; "474.3 MHz", "0012" in "0" and "" are not numbers there.
std::optional<double> SheetNumber(std::string_view text, std::string_view format);

// The Excel number format code that shows a number as display `format` does: "0.00 MHz" -> 0.00" MHz",
// "0" -> 0, "" -> General.
std::string ExcelNumberFormat(std::string_view format);

// The tab name Excel accepts for `name`: without the characters [ ] : * ? / \ and control characters,
// without apostrophes at either end, at most 31 characters, "Sheet1" when nothing is left.
std::string SheetName(std::string_view name);

// CSV as in RFC 4180: fields separated by the sheet's separator (a comma unless it says otherwise), a field
// with the separator, a quote or a line break in double quotes with its quotes doubled, every line ended
// by CR LF. The header is the first line. `byteOrderMark` puts the UTF-8
// BOM first, which spreadsheet programs need to recognise UTF-8; files written by WriteSheet have it.
// Returns whether the stream took everything.
bool WriteCsv(std::ostream& out, const TSheet& sheet, bool byteOrderMark = false);

} // namespace ix
