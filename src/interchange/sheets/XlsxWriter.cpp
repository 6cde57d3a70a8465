// The Excel workbook writer, over libxlsxwriter.

#include "interchange/sheets/SheetInternal.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>

namespace ix {

namespace SheetDetail {

// Returns an empty string when the file was written, otherwise the first reason it failed;
// libxlsxwriter writes the file at `path` only when workbook_close() runs.
std::string WriteXlsxFile(const std::string& path, const TSheet& sheet) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book)
        return "the workbook could not be created";
    // From here on only workbook_close() frees `book`, and it must be called on every path.
    std::string reason;
    // Keeps only the first error, so a later failure cannot hide the one that came first.
    const auto note = [&reason](lxw_error error) {
        if (error != LXW_NO_ERROR && reason.empty())
            reason = lxw_strerror(error);
    };

    const std::string name = SheetName(sheet.name);
    lxw_worksheet* page = workbook_add_worksheet(book, name.c_str());
    lxw_format* bold = workbook_add_format(book);
    // Even when either is missing, control still reaches workbook_close() below, which frees the
    // book.
    if (!page || !bold) {
        reason = "the worksheet could not be created";
    } else {
        format_set_bold(bold);
        const std::size_t columns = ColumnCount(sheet);
        const std::vector<int> widths = ColumnWidths(sheet, columns);
        for (std::size_t c = 0; c < columns; ++c)
            note(worksheet_set_column(page, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr));
        // A number column's cells that hold a number in its format are numbers, shown by Excel's format code.
        const std::vector<TColumnNumbers> numbers = NumberColumns(sheet, columns);
        std::vector<lxw_format*> numberFormats(columns, nullptr);
        for (std::size_t c = 0; c < columns; ++c) {
            // A "General" column gets no format of its own: its numbers are written with a null
            // format, which shows as General.
            if (!numbers[c].numeric || numbers[c].excelFormat == "General")
                continue;
            numberFormats[c] = workbook_add_format(book);
            if (numberFormats[c])
                format_set_num_format(numberFormats[c], numbers[c].excelFormat.c_str());
            else
                reason = "the worksheet could not be created";
        }
        const std::size_t firstDataRow = sheet.header.empty() ? 0 : 1;
        const auto put = [&](std::size_t row, const std::vector<std::string>& texts, lxw_format* format, bool data) {
            // Stops at the first recorded error; the row loop below checks the same condition.
            for (std::size_t c = 0; c < texts.size() && reason.empty(); ++c) {
                if (texts[c].empty())
                    continue;
                const auto r = static_cast<lxw_row_t>(row);
                const auto col = static_cast<lxw_col_t>(c);
                // Only data cells can become numbers: the header is passed with `data` false and
                // always stays text.
                if (data && numbers[c].numeric) {
                    if (const std::optional<double> n = SheetNumber(texts[c], numbers[c].format)) {
                        note(worksheet_write_number(page, r, col, *n, numberFormats[c]));
                        continue;
                    }
                }
                note(worksheet_write_string(page, r, col, CleanUtf8(texts[c]).c_str(), format));
            }
        };
        // With an empty header this writes nothing and firstDataRow is 0, so data starts at row 0;
        // with a header, data row 0 lands on sheet row 1.
        put(0, sheet.header, bold, false);
        for (std::size_t r = 0; r < sheet.rows.size() && reason.empty(); ++r)
            put(firstDataRow + r, sheet.rows[r], nullptr, true);
    }

    // Cleared first so that an errno set during the close, such as a failed write of the file, is
    // reported rather than a stale one from earlier calls.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR && reason.empty())
        reason = errno != 0 ? std::strerror(errno) : lxw_strerror(closed);
    return reason;
}

} // namespace SheetDetail

} // namespace ix
