/*
 * Splits one input as tab text and as CSV, checks the line numbers of the rows, and reads the rows
 * into each of seven grids with one fixed column order. A refusal must carry a reason from
 * kReasons, a valid place and a non-empty message. An accepted read becomes a paste edit against a
 * fixture store. The edit is applied to a copy, which must grow by exactly the records read and
 * differ from the fixture only in the regions the edit declares.
 */
#include "FuzzTable.h"

#include "TestStores.h"
#include "database/History.h"
#include "interchange/PasteEdit.h"
#include "interchange/TableImport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "table reader invariant violated: %s\n", what);
    std::abort();
}

// These are the only reasons the table reader may give; any other reason counts as a violation.
constexpr db::TextId kReasons[] = {
    db::TextId::PasteNoRows,         db::TextId::PasteUnknownCaption,   db::TextId::PasteTooManyCells,
    db::TextId::PasteNotNumber,      db::TextId::PasteOutOfRange,       db::TextId::PasteUnknownValue,
    db::TextId::PasteNameCharacters, db::TextId::PasteUnknownSatellite, db::TextId::PasteUnknownTransponder,
    db::TextId::PasteUnknownLNB,     db::TextId::PasteNoSatellite,      db::TextId::PasteNoTransponder,
    db::TextId::TuningOverCapacity,  db::TextId::TuningPlanTooLong,
};

// For the plan lists the count is the entry count of the frequency table at the given plan index;
// any other list counts 0.
std::size_t CountOf(const db::TDatabase& db, db::TListId list, int plan) {
    switch (list) {
    case db::TListId::Satellites:
        return db.SatCount;
    case db::TListId::Transponders:
        return db.TPCount;
    case db::TListId::ChannelsS:
        return db.ChannelSCount;
    case db::TListId::ChannelsT:
        return db.ChannelTCount;
    case db::TListId::ChannelsC:
        return db.ChannelCCount;
    case db::TListId::PlansT:
        return db.FreqPlansT[static_cast<std::size_t>(plan)].EntryCount;
    case db::TListId::PlansC:
        return db.FreqPlansC[static_cast<std::size_t>(plan)].EntryCount;
    default:
        return 0;
    }
}

void CheckRows(const std::vector<ix::TTableRow>& rows, std::string_view text) {
    // Every '\n' and every '\r' is counted, plus one, so "a\r\nb" gives 3; that is an upper bound,
    // and row lines must rise strictly from 1 up to it.
    const auto lines =
        static_cast<int>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r')) + 1;
    int last = 0;
    for (const ix::TTableRow& row : rows) {
        if (row.line <= last || row.line > lines || row.cells.empty())
            Violation("row lines out of order");
        last = row.line;
    }
}

} // namespace

void CheckTableOnInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<db::TDatabase> store = FixtureStore();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const db::TTextConstants texts;
    for (const bool csv : {false, true}) {
        const std::vector<ix::TTableRow> rows = csv ? ix::SplitCsvText(text) : ix::SplitTabText(text);
        CheckRows(rows, text);
        for (const db::TGridId grid : {db::TGridId::SAT, db::TGridId::TP, db::TGridId::Channel, db::TGridId::PlanT,
                                       db::TGridId::PlanC, db::TGridId::ChannelT, db::TGridId::ChannelC}) {
            ix::TTableTarget target;
            target.grid = grid;
            // Every grid gets the same column order, so whether the rows fit depends on the input
            // alone.
            target.columns = {3, 1, 2};
            const ix::TTableRead read = ix::ReadTable(*store, target, rows);
            if (!read.ok()) {
                const ix::TTableRefusal& r = *read.refusal;
                if (std::find(std::begin(kReasons), std::end(kReasons), r.reason) == std::end(kReasons))
                    Violation("unknown reason");
                if (r.line < 0 || r.column < 0 || (r.line == 0 && r.column != 0))
                    Violation("refusal at no place");
                if (RefusalText(texts, r).empty())
                    Violation("refusal without a message");
                continue;
            }
            // A negative plan is clamped to 0, so the plan table lookup in CountOf always has a
            // valid index.
            const std::size_t before = CountOf(*store, read.list, std::max(read.plan, 0));
            auto after = CopyDb(*store);
            // The position runs from -1 up to the record count: with 5 records and an input of 20
            // bytes, 20 % 7 is 6, and the position is 5.
            const db::TEdit edit = ix::PasteEdit(*store, read, static_cast<int>(size % (before + 2)) - 1);
            edit.mutate(*after);
            if (CountOf(*after, read.list, std::max(read.plan, 0)) != before + read.Count())
                Violation("records lost or added");
            // The regions come from the edit's own touched set, so anything the paste changes
            // outside what it declares is caught.
            if (!db::DiffersOnlyIn(*store, *after, db::RegionsOf(edit.touched)))
                Violation("paste altered what it does not declare");
        }
    }
}
