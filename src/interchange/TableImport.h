#pragma once

// Rows of a spreadsheet as new records of one list: the text a spreadsheet program puts on the clipboard
// (tab-separated) or saves as CSV, read back with the columns and cell texts the editor's grids show. The
// cells are understood as the grid shows them and the dialogs take them: references by the text the grid
// shows for them, numbers with either decimal separator, names cut to what the field stores. All or
// nothing: the first cell that cannot be taken refuses the whole table, naming its line and column.

#include "database/Database.h"
#include "database/GridColumns.h"
#include "database/Lists.h"
#include "database/TextConstants.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ix {

using namespace db;

// One row of a table: its cells and the line of the text it starts on (1-based; a quoted cell can hold
// line breaks, so a row can span several lines).
struct TTableRow {
    int line = 0;
    std::vector<std::string> cells;
};

// Tab-separated text as spreadsheet programs put on the clipboard, lines ended by LF, CR LF or CR.
std::vector<TTableRow> SplitTabText(std::string_view text);
// CSV as spreadsheet programs save it: with or without the UTF-8 byte order mark, separated by commas or
// (where numbers have a decimal comma) by semicolons, whichever the first line uses more.
std::vector<TTableRow> SplitCsvText(std::string_view text);

// The texts one more language names the columns and the translated cell texts ("TV", "RADIO") by.
struct TTableLanguage {
    std::vector<std::string> captions; // by column position of the grid's table; "" where it gives none
    TTextConstants texts;
};

// Where the rows go and how they may be spelt.
struct TTableTarget {
    TGridId grid = TGridId::Channel;
    int plan = 0; // plan grids: the plan, 0-based
    // The columns, by position in the grid's table, as a table without a caption line has them: the
    // grid's visible columns in their shown order. Empty: every column in the table's order.
    std::vector<int> columns;
    // Besides English, which is always understood. The first is the interface language: where the table
    // has no caption line, a refusal names the column by its caption there.
    std::vector<TTableLanguage> languages;
};

// Why a table is refused: `reason` with `args`, at `line` and `column` (1-based) under `caption`; line 0
// when the table as a whole is refused (it would pass the list's capacity, or holds no rows).
struct TTableRefusal {
    TextId reason = TextId::PasteNoRows;
    std::vector<std::string> args = {};
    int line = 0;
    int column = 0;
    std::string caption = {};
};

using TTableRecords = std::variant<std::vector<TSATRec>, std::vector<TTPRec>, std::vector<TChannelSRec>,
                                   std::vector<TFreqEntry>, std::vector<TChannelTRec>, std::vector<TChannelCRec>>;

struct TTableRead {
    TListId list = TListId::ChannelsS;
    int plan = -1; // plan lists only
    TTableRecords records;
    std::optional<TTableRefusal> refusal;

    bool ok() const { return !refusal; }
    std::size_t Count() const;
};

// The rows as new records of the target's list, for `db` as it is (references are looked up there, and
// the list must have room for all of them). Grids whose list takes no inserts (the LNBs) take nothing.
TTableRead ReadTable(const TDatabase& db, const TTableTarget& target, const std::vector<TTableRow>& rows);

// The refusal as a message in the language of `texts`.
std::string RefusalText(const TTextConstants& texts, const TTableRefusal& refusal);

// Puts `records` into their list of `db` after record `after` (-1: at the start, the count or beyond: at
// the end), the records that refer to the ones behind them following. The caller checked the room.
// Returns the position of the first new record.
int InsertRecords(TDatabase& db, TListId list, int plan, const TTableRecords& records, int after);

} // namespace ix
