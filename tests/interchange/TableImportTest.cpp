// Rows of a spreadsheet as new records: what the grids show (and db6 export --csv writes) reads back into
// the same records, in any column order, language or locale; a table that cannot be taken is refused
// whole, naming the line and column; the paste as an editing step alters only what it declares.

#include "interchange/TableImport.h"
#include "FuzzTable.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/History.h"
#include "interchange/PasteEdit.h"
#include "interchange/sheets/SheetWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ix;

namespace {

// One grid to test, with the plan index that Emptied uses for the two plan grids and that
// GridSheet passes into the cell context.
struct TGridCase {
    TGridId grid;
    int plan;
};
// Seven grids: the two plan grids are read with plan 2, all others with plan 0.
constexpr TGridCase kGrids[] = {
    {TGridId::SAT, 0},   {TGridId::TP, 0},       {TGridId::Channel, 0},  {TGridId::PlanT, 2},
    {TGridId::PlanC, 2}, {TGridId::ChannelT, 0}, {TGridId::ChannelC, 0},
};

// The grid as a sheet with the texts it shows, as the export and the copy of rows take them.
TSheet GridSheet(const TDatabase& db, TGridId grid, int plan, std::string_view point = ".") {
    // The context ties the store, the default texts, the decimal point and the plan together, so
    // each cell is formatted as the grid would show it in that locale.
    const TTextConstants texts;
    const TCellContext context{db, texts, point, plan};
    const TGridTable& table = GridTable(grid);
    TSheet sheet;
    for (const TColumn& column : table.columns)
        sheet.header.emplace_back(column.caption);
    // One sheet row per record the grid counts in this context, with one cell per column in the
    // table's column order.
    for (std::size_t r = 0; r < table.count(context); ++r) {
        std::vector<std::string>& row = sheet.rows.emplace_back();
        for (const TColumn& column : table.columns)
            row.push_back(CellText(column, column.cell(context, r), point));
    }
    return sheet;
}

// Only the BOM flag is a parameter here; any other spelling, such as the separator, comes from the
// sheet itself, which is why the round-trip test sets csvSeparator before calling this.
std::string Csv(const TSheet& sheet, bool bom) {
    std::ostringstream out;
    WriteCsv(out, sheet, bom);
    return out.str();
}

// Cells are joined with tabs and each line ends in "\n", without quoting, so {"a","b"} becomes
// "a\tb\n"; a cell holding a tab or a line break would split when read back.
std::string TabText(const TSheet& sheet, bool captions = true) {
    std::string text;
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            text += (c ? "\t" : "") + cells[c];
        text += "\n";
    };
    if (captions)
        line(sheet.header);
    for (const auto& row : sheet.rows)
        line(row);
    return text;
}

// The store with the grid's list emptied.
std::unique_ptr<TDatabase> Emptied(const TDatabase& db, TGridId grid, int plan) {
    // Setting only the count to zero leaves the array contents in place; for plan lists only the
    // given plan's EntryCount is cleared. A list id not handled here leaves the copy unchanged.
    auto out = CopyDb(db);
    switch (GridTable(grid).list) {
    case TListId::Satellites:
        out->SatCount = 0;
        break;
    case TListId::Transponders:
        out->TPCount = 0;
        break;
    case TListId::ChannelsS:
        out->ChannelSCount = 0;
        break;
    case TListId::PlansT:
        out->FreqPlansT[static_cast<std::size_t>(plan)].EntryCount = 0;
        break;
    case TListId::PlansC:
        out->FreqPlansC[static_cast<std::size_t>(plan)].EntryCount = 0;
        break;
    case TListId::ChannelsT:
        out->ChannelTCount = 0;
        break;
    case TListId::ChannelsC:
        out->ChannelCCount = 0;
        break;
    default:
        break;
    }
    return out;
}

// An empty column list and an empty language list are passed on as they are; the tests give
// columns only for text without a caption line, and a language only to match translated captions.
TTableRead Read(const TDatabase& db, TGridId grid, int plan, const std::vector<TTableRow>& rows,
                std::vector<int> columns = {}, std::vector<TTableLanguage> languages = {}) {
    TTableTarget target;
    target.grid = grid;
    target.plan = plan;
    target.columns = std::move(columns);
    target.languages = std::move(languages);
    return ReadTable(db, target, rows);
}

} // namespace

// For each of two spellings and each grid, the grid is written as CSV, read into a copy whose list
// was emptied, inserted, and the whole store must then equal the original.
TEST(TableImport, WhatTheGridsShowReadsBackIntoTheSameRecords) {
    const auto db = ShownStore();
    struct Spelling {
        const char* what;
        std::string_view point;
        char separator;
        bool bom;
    };
    // The two spellings differ together in decimal point, separator and BOM, so one read must
    // handle all three at once.
    const Spelling spellings[] = {{"CSV as export writes it", ".", ',', true},
                                  {"semicolons and decimal commas, no BOM", ",", ';', false}};
    for (const Spelling& spelling : spellings) {
        for (const TGridCase& g : kGrids) {
            SCOPED_TRACE(std::string(spelling.what) + ", grid " + std::to_string(static_cast<int>(g.grid)));
            TSheet sheet = GridSheet(*db, g.grid, g.plan, spelling.point);
            sheet.csvSeparator = spelling.separator;
            // Reading against the emptied copy keeps the records from being judged against the
            // very ones being restored.
            const auto empty = Emptied(*db, g.grid, g.plan);
            const TTableRead read = Read(*empty, g.grid, g.plan, SplitCsvText(Csv(sheet, spelling.bom)));
            // gtest builds the streamed message only when the assertion fails, so refusal is
            // dereferenced only when there is one.
            ASSERT_TRUE(read.ok()) << RefusalText(TTextConstants(), *read.refusal);
            InsertRecords(*empty, read.list, read.plan, read.records, 1000);
            EXPECT_TRUE(SameDatabase(*empty, *db));
        }
    }
}

TEST(TableImport, ColumnsAreFoundByCaptionInAnyLanguageOrTakenInTheShownOrder) {
    const auto db = ShownStore();
    const TSheet sheet = GridSheet(*db, TGridId::Channel, 0);
    TTableLanguage german;
    german.captions = {"Nr",        "Satellit", "TP",         "Kanal",       "SID",         "Video PID",
                       "Audio PID", "PCR PID",  "TV / Radio", "Video Codec", "Audio Codec", "$"};
    // With this translation the German radio label "RADIO-DE" reads back as the radio flag.
    german.texts.SetTranslation("RADIO", "RADIO-DE");
    // German captions in another order, the radio flag in German.
    std::string reordered = "Kanal\tSID\tTV / Radio\tTP\tSatellit\n";
    // In the shown columns, index 3 is the channel name, 4 the SID, 8 the TV/Radio flag, 2 the TP
    // and 1 the satellite; the text gives them in a different order under German captions.
    for (const auto& row : sheet.rows)
        reordered += row[3] + "\t" + row[4] + "\t" + (row[8] == "RADIO" ? "RADIO-DE" : row[8]) + "\t" + row[2] + "\t" +
                     row[1] + "\n";
    const TTableRead byCaption = Read(*db, TGridId::Channel, 0, SplitTabText(reordered), {}, {german});
    ASSERT_TRUE(byCaption.ok()) << RefusalText(TTextConstants(), *byCaption.refusal);
    const auto& got = std::get<std::vector<TChannelSRec>>(byCaption.records);
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Every field not in the pasted columns must come out as the default record.
        TChannelSRec want = DefaultChannelS();
        want.Name = db->ChannelsS[i].Name;
        want.SID = db->ChannelsS[i].SID;
        want.Radio = db->ChannelsS[i].Radio;
        want.TPIndex = db->ChannelsS[i].TPIndex; // TP 3 is told from TP 0 by its satellite
        EXPECT_EQ(got[i], want) << i;
    }

    // Without a caption line: the grid's visible columns in their shown order.
    const std::vector<int> shown = {3, 4, 2, 5};
    std::string plain;
    for (const auto& row : sheet.rows)
        plain += row[3] + "\t" + row[4] + "\t" + row[2] + "\t" + row[5] + "\r\n";
    const TTableRead byOrder = Read(*db, TGridId::Channel, 0, SplitTabText(plain), shown);
    ASSERT_TRUE(byOrder.ok()) << RefusalText(TTextConstants(), *byOrder.refusal);
    const auto& taken = std::get<std::vector<TChannelSRec>>(byOrder.records);
    ASSERT_EQ(taken.size(), 4u);
    // The Video PID cells are taken from the fourth position, as the shown order says.
    EXPECT_EQ(taken[1].VideoPID, 0);
    EXPECT_EQ(taken[2].VideoPID, 8191);
    EXPECT_EQ(taken[1].TPIndex, 0); // without the satellite, the first transponder of that text
    EXPECT_EQ(taken[2].Name, db->ChannelsS[2].Name);
}

TEST(TableImport, CellsAreTakenAsTheDialogsTakeThem) {
    const auto db = ShownStore();
    // A long name keeps its first 15 characters, numbers take either decimal separator and a unit or none,
    // a satellite is named by its orbit, labels by any case, a PID in hexadecimal.
    const auto first = [&](TGridId grid, int plan, const char* table) {
        const TTableRead read = Read(*db, grid, plan, SplitTabText(table));
        EXPECT_TRUE(read.ok()) << table << ": " << (read.ok() ? "" : RefusalText(TTextConstants(), *read.refusal));
        return read;
    };
    {
        const TTableRead r =
            first(TGridId::Channel, 0,
                  "Channel\tVideo PID\tTP\tAudio Codec\nA name longer than fits\t$1FF\t12500-R-1000\taac\n");
        const auto& c = std::get<std::vector<TChannelSRec>>(r.records).at(0);
        EXPECT_EQ(NameToStr(c.Name), "A name longer t");
        EXPECT_EQ(c.VideoPID, 0x1FF);
        EXPECT_EQ(c.TPIndex, 4);
        EXPECT_EQ(c.AudioCodec, 5);
    }
    {
        // Spaces around " 10729 " are trimmed, "30.0° W" finds satellite 1 by its orbit, and "HOR"
        // reads as polarity 1.
        const TTableRead r = first(TGridId::TP, 0, "Satellite\tFrequency\tPolarity\n30.0\u00B0 W\t 10729 \tHOR\n");
        const auto& t = std::get<std::vector<TTPRec>>(r.records).at(0);
        EXPECT_EQ(t.SatIndex, 1);
        EXPECT_EQ(t.Frequency, 10729);
        EXPECT_EQ(t.Polarity, 1);
    }
    {
        // "19,25" uses a decimal comma; rounding to the tenth with ties to even gives 19.2, stored
        // as 192 east. "PORT C" gives port 2.
        const TTableRead r =
            first(TGridId::SAT, 0, "Orbit\tDiseqC Type\tDiseqC Port\n19,25\u00B0 E\tDISEQC 1.0\tPORT C\n");
        const auto& s = std::get<std::vector<TSATRec>>(r.records).at(0);
        EXPECT_EQ(s.Orbit, MakeOrbit(192, true)); // rounded to the tenth, ties to even, as the dialog does
        EXPECT_EQ(s.DiseqcPort, 2);
    }
    {
        // Frequencies are stored in thousandths, so "175,25" becomes 175250 and "306.009 MHz"
        // becomes 306009, with or without a unit. The audio frequency is in tenths, so "6.5 MHz"
        // becomes 65; "7,0" as bandwidth gives 1.
        const TTableRead r =
            first(TGridId::PlanC, 2,
                  "System\tFrequency\tBW / Audio Frequency\nANALOG\t175,25\t6.5 MHz\nDVB-C\t306.009 MHz\t7,0\n");
        const auto& e = std::get<std::vector<TFreqEntry>>(r.records);
        EXPECT_EQ(e.at(0).AudioFreq, 65);
        EXPECT_EQ(e.at(0).Frequency, 175250u);
        EXPECT_EQ(e.at(1).Frequency, 306009u);
        EXPECT_EQ(e.at(1).Bandwidth, 1);
    }
}

TEST(TableImport, ATableThatCannotBeTakenIsRefusedWholeWithItsLineAndColumn) {
    const auto db = ShownStore();
    auto full = CopyDb(*db);
    // One slot below capacity, so a two-row paste goes over it; this refusal names no line or
    // column (0, 0).
    full->ChannelSCount = TDatabase::ChannelSCapacity - 1;
    struct Case {
        const char* what;
        const TDatabase* store;
        TGridId grid;
        const char* table;
        TextId reason;
        int line;
        int column;
    };
    const Case cases[] = {
        {"unknown caption", db.get(), TGridId::Channel, "Channel\tSID\tColour\nA\t1\tred\n",
         TextId::PasteUnknownCaption, 1, 3},
        {"SID not a number", db.get(), TGridId::Channel, "Channel\tSID\nA\t1\nB\tabc\n", TextId::PasteNotNumber, 3, 2},
        {"frequency beyond the field", db.get(), TGridId::TP, "Satellite\tFrequency\nHispasat\t70000\n",
         TextId::PasteOutOfRange, 2, 2},
        {"unknown transponder", db.get(), TGridId::Channel, "Channel\tTP\nA\t11747-V-27500\n",
         TextId::PasteUnknownTransponder, 2, 2},
        {"transponder not on the named satellite", db.get(), TGridId::Channel,
         "Satellite\tTP\nHispasat\t11747-H-27500\n", TextId::PasteUnknownTransponder, 2, 2},
        {"unknown satellite", db.get(), TGridId::TP, "Frequency\tSatellite\n11000\tThor\n",
         TextId::PasteUnknownSatellite, 2, 2},
        {"unknown label", db.get(), TGridId::TP, "Polarity\nDIAGONAL\n", TextId::PasteUnknownValue, 2, 1},
        {"name a field cannot store", db.get(), TGridId::Channel, "Channel\n\xD0\x9F\xD0\xB5\xD1\x80\n",
         TextId::PasteNameCharacters, 2, 1},
        {"a line break inside a cell moves the line", db.get(), TGridId::Channel, "Channel\tSID\n\"A\nB\"\t1\nC\tx\n",
         TextId::PasteNotNumber, 4, 2},
        {"cell beyond the shown columns", db.get(), TGridId::Channel, "A\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\n",
         TextId::PasteTooManyCells, 1, 13},
        {"more than the list holds", full.get(), TGridId::Channel, "Channel\nA\nB\n", TextId::TuningOverCapacity, 0, 0},
        {"more than a plan holds", db.get(), TGridId::PlanT, nullptr, TextId::TuningPlanTooLong, 0, 0},
        {"nothing but blank lines", db.get(), TGridId::Channel, "\n\t\n", TextId::PasteNoRows, 0, 0},
    };
    // A caption line and 148 entries, used by the plan case whose table is null; every case is
    // read with plan 2.
    std::string plan = "Channel\n";
    for (int i = 0; i < 148; ++i)
        plan += "E" + std::to_string(i) + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TTableRead read = Read(*c.store, c.grid, 2, SplitTabText(c.table ? c.table : plan.c_str()));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.refusal->reason, c.reason) << RefusalText(TTextConstants(), *read.refusal);
        EXPECT_EQ(read.refusal->line, c.line);
        EXPECT_EQ(read.refusal->column, c.column);
    }
    // The full English refusal names the line, the column with its caption and the cell text, and
    // ends by saying that nothing was inserted.
    const TTableRead sid = Read(*db, TGridId::Channel, 0, SplitTabText("Channel\tSID\nA\t1\nB\tabc\n"));
    EXPECT_EQ(RefusalText(TTextConstants(), *sid.refusal),
              "Line 3, column 2 (SID): \"abc\" is not a number.\nNothing was inserted.");
}

// Each case is split as CSV or as tab text, and the rows must match in count, in starting line and
// in cells.
TEST(TableImport, SpreadsheetTextIsSplitAsSpreadsheetProgramsWriteIt) {
    struct Case {
        const char* what;
        std::string text;
        bool csv;
        std::vector<TTableRow> want;
    };
    const std::vector<Case> cases = {
        {"quotes doubled, separator and line break inside",
         "\xEF\xBB\xBF"
         "a,\"b \"\"x\"\", c\",\"d\r\ne\"\r\nf,,g\r\n",
         true,
         {{1, {"a", "b \"x\", c", "d\r\ne"}}, {3, {"f", "", "g"}}}},
        {"semicolons where the first line has more of them",
         "a;b,c;d\n1,5;2\n",
         true,
         {{1, {"a", "b,c", "d"}}, {2, {"1,5", "2"}}}},
        {"a tab text cell that only starts with a quote stays as it is",
         "\"Best\" TV\t1\n\"x\ty\"\t2",
         false,
         {{1, {"\"Best\" TV", "1"}}, {2, {"x\ty", "2"}}}},
        {"lines ended by CR alone", "a\rb\r", false, {{1, {"a"}}, {2, {"b"}}}},
        {"an unclosed quote is text", "\"a\tb\n", false, {{1, {"\"a", "b"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TTableRow> rows = c.csv ? SplitCsvText(c.text) : SplitTabText(c.text);
        ASSERT_EQ(rows.size(), c.want.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].line, c.want[r].line);
            EXPECT_EQ(rows[r].cells, c.want[r].cells);
        }
    }
}

TEST(PasteEdit, InsertsAfterTheFocusedRowAsOneStepThatAltersOnlyWhatItDeclares) {
    const auto db = ShownStore();
    // Two transponders between the first and the second: the channels of the ones behind follow them.
    const TTableRead read =
        Read(*db, TGridId::TP, 0, SplitTabText("Satellite\tFrequency\nHispasat\t11000\nUnicable\t11100\n"));
    ASSERT_TRUE(read.ok());
    // Focus on record 0 puts the two transponders at positions 1 and 2; the label counts the rows
    // pasted, and redoSelect picks the new rows.
    const TEdit edit = PasteEdit(*db, read, 0);
    EXPECT_EQ(LabelText(TTextConstants(), edit.label), "paste 2");
    EXPECT_EQ(edit.focus.record, 1);
    EXPECT_EQ(edit.redoSelect, (std::vector<int>{1, 2}));
    auto after = CopyDb(*db);
    // The edit is applied to a copy; DiffersOnlyIn fails if any byte outside the declared regions
    // changed.
    edit.mutate(*after);
    EXPECT_TRUE(DiffersOnlyIn(*db, *after, RegionsOf(edit.touched)));
    // Five transponders plus the two pasted gives 7, and the old record 1 moves to index 3.
    ASSERT_EQ(after->TPCount, 7);
    EXPECT_EQ(after->TPList[1].Frequency, 11000);
    EXPECT_EQ(after->TPList[2].SatIndex, 2);
    EXPECT_EQ(after->TPList[3], db->TPList[1]);
    // Each channel's index is remapped, so it still reaches the same transponder record after the
    // shift.
    for (std::size_t c = 0; c < db->ChannelSCount; ++c) {
        const std::uint16_t was = db->ChannelsS[c].TPIndex;
        EXPECT_EQ(after->TPList[after->ChannelsS[c].TPIndex], db->TPList[was]) << c;
    }
    // Satellites pasted first: every transponder keeps its satellite.
    const TTableRead sats = Read(*db, TGridId::SAT, 0, SplitTabText("SAT Name\nNew\n"));
    ASSERT_TRUE(sats.ok());
    // Focus -1 inserts before the first record, so every existing satellite shifts by one and each
    // SatIndex has to follow.
    const TEdit top = PasteEdit(*db, sats, -1);
    auto moved = CopyDb(*db);
    top.mutate(*moved);
    EXPECT_TRUE(DiffersOnlyIn(*db, *moved, RegionsOf(top.touched)));
    EXPECT_EQ(NameToStr(moved->SatList[0].Name), "New");
    for (std::size_t t = 0; t < db->TPCount; ++t)
        EXPECT_EQ(moved->SatList[moved->TPList[t].SatIndex], db->SatList[db->TPList[t].SatIndex]) << t;
    // The copy of rows pasted into the same grid: the same texts once more.
    const TSheet channels = GridSheet(*db, TGridId::Channel, 0);
    // The copied rows, with their captions, are pasted after row 3, the last of four, so rows 4 to
    // 7 must repeat rows 0 to 3.
    const TTableRead again = Read(*db, TGridId::Channel, 0, SplitTabText(TabText(channels)));
    ASSERT_TRUE(again.ok());
    auto twice = CopyDb(*db);
    PasteEdit(*db, again, 3).mutate(*twice);
    const TSheet doubled = GridSheet(*twice, TGridId::Channel, 0);
    ASSERT_EQ(doubled.rows.size(), 8u);
    for (std::size_t r = 0; r < 4; ++r) {
        // Column 0 is skipped: it is the one column allowed to differ between the copies.
        for (std::size_t c = 1; c < channels.header.size(); ++c)
            EXPECT_EQ(doubled.rows[r + 4][c], channels.rows[r][c]) << r << ", " << c;
    }
}

TEST(TableImport, SeedsOfTheFuzzerKeepEveryPromise) {
    // Every file in the corpus-table folder under FUZZ_DIR is fed to the same check the fuzzer
    // runs, as raw bytes.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FUZZ_DIR) / "corpus-table")) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Binary mode keeps CR and BOM bytes exactly as stored in each seed.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        CheckTableOnInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}
