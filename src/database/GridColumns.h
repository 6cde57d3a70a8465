#pragma once

// What every grid of the editor shows, column by column: the caption, the kind of value, the alignment,
// the display format and how the cell is computed from the store. The grids are built and filled from
// these tables, and exports take their header and texts from the same tables, so a grid and its export
// cannot disagree. Plain C++: the db6 tool writes exactly the texts the grids show.

#include "database/Database.h"
#include "database/Lists.h"
#include "database/TextConstants.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

enum class TCellKind { Integer, Float, Text };
enum class TCellAlign { Left, Centre, Right };

// A number for Integer and Float columns (kept for sorting and filtering); for Text columns a UTF-8 text,
// or a name field as it is stored (Latin-1 up to the first NUL), which a screen shows without converting
// it twice.
using TCellValue = std::variant<std::int64_t, double, std::string, TName>;

// What a cell is computed from besides its record.
struct TCellContext {
    const TDatabase& db;
    const TTextConstants& texts;
    std::string_view decimalPoint = ".";
    int plan = 0; // the plan a plan grid shows
};

struct TColumn {
    const char* caption;
    TCellKind kind;
    TCellAlign align;
    const char* format; // "0 MHz", "0.00 MHz"...; "" shows the natural number
    TCellValue (*cell)(const TCellContext& context, std::size_t record);
};

// A grid that shows texts of another list (a channel row shows its satellite's name) names the rows that
// refer to a record of that list and the columns that show it: a change of that record refills only those.
struct TReference {
    TListId list;
    bool (*refers)(const TDatabase& db, std::size_t row, std::size_t record);
    std::vector<int> columns;
};

enum class TGridId { LNB, SAT, TP, Channel, PlanT, ChannelT, PlanC, ChannelC };
inline constexpr std::size_t kGridCount = 8;

struct TGridTable {
    TGridId id;
    TListId list; // the list whose records are the grid's rows
    std::vector<TColumn> columns;
    std::vector<TReference> references;
    std::size_t (*count)(const TCellContext& context);
    int typeAheadColumn; // the column typing searches; -1: the focused column

    // The position of the column with this caption, or -1.
    int Column(std::string_view caption) const;
};

const TGridTable& GridTable(TGridId id);

// The text a grid shows for a cell: numbers in the column's display format with `decimalPoint`.
std::string CellText(const TColumn& column, const TCellValue& value, std::string_view decimalPoint = ".");

} // namespace db
