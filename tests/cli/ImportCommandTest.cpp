// db6 import and export as commands: what they refuse, with which message, and that a refusal writes
// nothing at all (no output file, no temporary file beside it); what they keep and warn about.

#include "Db6Runner.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "interchange/DatabaseJson.h"

#include <gtest/gtest.h>

#include <string>

using namespace db;
using namespace ix;

namespace {

// "[{}, {}, ...]" with `n` records, the last one `last`.
std::string Records(std::size_t n, const std::string& last = "{}") {
    // Builds the array by writing n-1 "{}," pieces, then `last` and the closing bracket. For n = 3
    // this gives "[{},{},{}]", and for n = 1 it gives "[" + last + "]". For n = 0 the loop does
    // not run and `last` is dropped, so the result is "[]".
    std::string s = "[";
    for (std::size_t i = 0; i + 1 < n; ++i)
        s += "{},";
    return s + (n > 0 ? last : "") + "]";
}

// One row of the refusal table. `kind` only labels the row in the trace, `json` becomes the whole
// of in.json, and `message` is the reason expected after "in.json: ".
struct Refusal {
    const char* kind;
    std::string json;
    std::string message;
};

// The capacity rows give one record more than the capacity they name. For example, Records(35) for
// LNBList asks for 35 LNBs where the message allows 34, so the count check, not a field check,
// must produce the refusal.
TEST(ImportCommand, RefusesBadInputNamingPathAndReasonAndWritesNothing) {
    const std::vector<Refusal> table = {
        {"not JSON", R"({"LNBList": [})",
         "parse error at line 1, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
         "a literal"},
        {"text after the JSON", "{} {}",
         "parse error at line 1, column 4: syntax error while parsing value - unexpected '{'; expected end of input"},
        {"top level not an object", "[]", "top level: expected an object, found an array"},
        {"unknown list", R"({"Channels": []})", "/Channels: unknown key"},
        {"unknown field", R"({"ChannelsS": [{"TPIndx": 1}]})", "/ChannelsS/0/TPIndx: unknown key"},
        {"spare byte the cable entries do not have", R"({"FreqPlansC": [{"Entries": [{"EntrySpare": 0}]}]})",
         "/FreqPlansC/0/Entries/0/EntrySpare: unknown key"},
        {"key given twice", R"({"LNBList": [{"LO1Freq": 9750, "LO1Freq": 9751}]})",
         "/LNBList/0/LO1Freq: the key appears more than once"},
        {"text for a number", R"({"SatList": [{"Orbit": "19.2E"}]})",
         "/SatList/0/Orbit: expected an integer, found a string"},
        {"fraction for an integer", R"({"TPList": [{"Frequency": 11494.5}]})",
         "/TPList/0/Frequency: expected an integer, found 11494.5"},
        {"object for a list", R"({"ChannelsT": {}})", "/ChannelsT: expected an array, found an object"},
        {"null for a name", R"({"ChannelsC": [{"Name": null}]})", "/ChannelsC/0/Name: expected a string, found null"},
        {"number for a settings block", R"({"SettingsGeneral": 1})",
         "/SettingsGeneral: expected an object, found an integer"},
        {"u8 too wide", R"({"SettingsGeneral": {"Volume": 256}})",
         "/SettingsGeneral/Volume: 256 is out of range 0..255"},
        {"u16 too wide", R"({"ChannelsS": [{"SID": 65536}]})", "/ChannelsS/0/SID: 65536 is out of range 0..65535"},
        {"u32 too wide", R"({"ChannelsT": [{"Frequency": 4294967296}]})",
         "/ChannelsT/0/Frequency: 4294967296 is out of range 0..4294967295"},
        {"beyond 64 bits", R"({"ChannelsC": [{"Frequency": 18446744073709551616}]})",
         "/ChannelsC/0/Frequency: 18446744073709551616 is out of range 0..4294967295"},
        {"negative for unsigned", R"({"LNBList": [{"LO2Freq": -1}]})",
         "/LNBList/0/LO2Freq: -1 is out of range 0..65535"},
        {"s8 too low", R"({"SettingsS": {"RfLevelAdj": -129}})",
         "/SettingsS/RfLevelAdj: -129 is out of range -128..127"},
        {"s16 too high", R"({"SettingsC": {"RfLevelAdj": 32768}})",
         "/SettingsC/RfLevelAdj: 32768 is out of range -32768..32767"},
        {"array element too wide", R"({"SettingsS": {"Opaque1": [0, 0, 0, 0, 0, 0, 0, 65536]}})",
         "/SettingsS/Opaque1/7: 65536 is out of range 0..65535"},
        {"array of the wrong length", R"({"SettingsT": {"Opaque3": [1, 2, 3]}})",
         "/SettingsT/Opaque3: expected 12 values, found 3"},
        {"name over 16 characters", R"({"SatList": [{"Name": "Astra 1KR/1L/1M/1N"}]})",
         "/SatList/0/Name: the name is 18 characters long; at most 16 fit"},
        {"name outside Latin-1", R"({"ChannelsS": [{"Name": "Rai 1 \u20ac"}]})",
         "/ChannelsS/0/Name: U+20AC is not a Latin-1 character"},
        {"name holding NUL", R"({"TPList": [{"Network": "a\u0000b"}]})",
         "/TPList/0/Network: a name cannot hold U+0000; give all 16 bytes in NetworkBytes instead"},
        {"name bytes too short", R"({"LNBList": [{"NameBytes": "4142"}]})",
         "/LNBList/0/NameBytes: expected 32 hexadecimal digits, found 4 characters"},
        {"name bytes not hexadecimal", R"({"LNBList": [{"NameBytes": "4142004x000000000000000000000000"}]})",
         "/LNBList/0/NameBytes: character 8 is not a hexadecimal digit"},
        {"name and its bytes disagree",
         R"({"LNBList": [{"Name": "AC", "NameBytes": "41420078000000000000000000000000"}]})",
         "/LNBList/0/Name: the text differs from NameBytes up to its first NUL; change both or leave one out"},
        {"spectrum data of the wrong length", R"({"SpectList3": [{}, {"Data": "00ff"}]})",
         "/SpectList3/1/Data: expected 1200 hexadecimal digits, found 4 characters"},
        {"more LNBs than fit", R"({"LNBList": )" + Records(35) + "}", "/LNBList: 35 LNBs, at most 34 fit"},
        {"more channels than fit", R"({"ChannelsS": )" + Records(5001) + "}",
         "/ChannelsS: 5001 channels, at most 5000 fit"},
        {"more plans than there are", R"({"FreqPlansT": )" + Records(31) + "}",
         "/FreqPlansT: 31 plans, at most 30 fit"},
        {"more plan entries than fit", R"({"FreqPlansC": [{"Entries": )" + Records(151) + "}]}",
         "/FreqPlansC/0/Entries: 151 entries, at most 150 fit"},
        {"more spectrum slots than there are", R"({"SpectList1": )" + Records(9) + "}",
         "/SpectList1: 9 slots, at most 8 fit"},
    };
    // Each row gets a new Db6Runner. This way a file left behind by an earlier row cannot hide or
    // pass for a file written by this one.
    for (const Refusal& row : table) {
        SCOPED_TRACE(row.kind);
        Db6Runner db6;
        db6.Write("in.json", row.json);
        const auto r = db6.Run("import in.json out.db6");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "in.json: " + row.message + "\n"); // the file, then the reason
        EXPECT_EQ(r.out, "");
        // The directory must hold exactly in.json. Any other file, whether out.db6 or a temporary
        // file beside it, fails the row.
        EXPECT_EQ(db6.Files(), std::set<std::string>{"in.json"});
    }
}

// An existing out.db6 must keep its bytes and stay the only other file. A refused import must
// therefore not truncate or replace it before the input has been judged.
TEST(ImportCommand, RefusalLeavesAnExistingTargetAsItWas) {
    Db6Runner db6;
    db6.Write("in.json", R"({"SatList": [{"Orbit": 65536}]})");
    db6.Write("out.db6", "the user's database");
    EXPECT_EQ(db6.Run("import in.json out.db6").code, 1);
    EXPECT_EQ(db6.Read("out.db6"), "the user's database");
    EXPECT_EQ(db6.Files(), (std::set<std::string>{"in.json", "out.db6"}));
}

// The test builds references past the end of their lists. LNBCount is 1 but satellite 1 points at
// LNB 1; SatCount is 2 but a transponder points at satellite 2; TPCount is 40 and the channels
// point at 39, 40 and 5003. Only 40 and 5003 are past the end for the channels, so ChannelsS/0
// with 39 is expected to give no warning.
TEST(ImportCommand, StaleReferencesFromTheMeterMakeTheRoundTripWithTheSameWarnings) {
    auto db = NewDb();
    db->LNBCount = 1;
    db->SatCount = 2;
    db->SatList[1].LNBIndex = 1;
    db->TPCount = 40;
    db->TPList[0].SatIndex = 2;
    db->ChannelSCount = 3;
    db->ChannelsS[0].TPIndex = 39;
    db->ChannelsS[1].TPIndex = 40;
    db->ChannelsS[2].TPIndex = 5003;
    Db6Runner db6;
    // The serialized bytes are kept as `original`, so the file that comes back through export and
    // import can be compared byte for byte.
    const auto bytes = SerializeDatabase(*db);
    const std::string original(bytes.begin(), bytes.end());
    db6.Write("meter.db6", original);
    const std::string warnings = "warning: /SatList/1/LNBIndex: 1 is past the 1 LNB; kept as it is\n"
                                 "warning: /TPList/0/SatIndex: 2 is past the 2 satellites; kept as it is\n"
                                 "warning: /ChannelsS/1/TPIndex: 40 is past the 40 transponders; kept as it is\n"
                                 "warning: /ChannelsS/2/TPIndex: 5003 is past the 40 transponders; kept as it is\n";
    // The export must still succeed with exit 0 while writing the four warnings, in list order, to
    // standard error.
    const auto exported = db6.Run("export meter.db6 meter.json");
    EXPECT_EQ(exported.code, 0);
    EXPECT_EQ(exported.err, warnings);

    // Import takes what Load Database takes, warns the same way, and gives back the meter's file.
    const auto imported = db6.Run("import meter.json back.db6");
    // The import must print the same four warnings, exit 0 and recreate exactly the bytes of
    // meter.db6. The stale indices are therefore carried through JSON unchanged, not clamped or
    // dropped.
    EXPECT_EQ(imported.code, 0);
    EXPECT_EQ(imported.err, warnings);
    EXPECT_EQ(db6.Read("back.db6"), original);

    // Written by hand, a reference past the end is taken the same way.
    db6.Write("hand.json", R"({"TPList": [{"SatIndex": 0}]})");
    // The JSON has no SatList key, so there are 0 satellites and SatIndex 0 is already past the
    // end. The import still succeeds, and check reports OK on the result.
    const auto hand = db6.Run("import hand.json hand.db6");
    EXPECT_EQ(hand.code, 0);
    EXPECT_EQ(hand.err, "warning: /TPList/0/SatIndex: 0 is past the 0 satellites; kept as it is\n");
    EXPECT_EQ(db6.Run("check hand.db6").out, "OK\n");
}

// Twelve transponders point at satellites 0..11 while there are none. Ten warnings are printed one
// by one, and the remaining 12 - 10 = 2 are reported in one counting line.
TEST(ImportCommand, ManyStaleReferencesAreCountedAfterTheFirstTen) {
    Db6Runner db6;
    std::string json = R"({"TPList": [)";
    // The i ? "," : "" prefix puts a comma before every record but the first, so the array stays
    // valid JSON.
    for (int i = 0; i < 12; ++i)
        json += std::string(i ? "," : "") + R"({"SatIndex": )" + std::to_string(i) + "}";
    db6.Write("in.json", json + "]}");
    const auto r = db6.Run("import in.json out.db6");
    EXPECT_EQ(r.code, 0);
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "warning: /TPList/" + std::to_string(i) + "/SatIndex: " + std::to_string(i) +
                    " is past the 0 satellites; kept as it is\n";
    // The counting line comes after the ten detailed warnings and names only the number left over,
    // not their paths.
    EXPECT_EQ(r.err, expected + "warning: 2 more references past the end of their lists\n");
}

} // namespace

namespace {

// A read failure is recorded as a non-fatal failure naming the file. The fresh database is
// returned anyway, so the comparison that follows still runs.
std::unique_ptr<TDatabase> ReadBack(const Db6Runner& db6, const std::string& name) {
    auto db = NewDb();
    EXPECT_TRUE(ReadDatabase(db6.In(name).string(), *db).ok()) << name;
    return db;
}

// Turns the serialized bytes into the string that Db6Runner::Write takes.
std::string Image(const TDatabase& db) {
    const auto bytes = SerializeDatabase(db);
    return {bytes.begin(), bytes.end()};
}

} // namespace

// For each list, empty.db6 is the full store with only that list emptied. The list is exported as
// CSV from full.db6 and imported into empty.db6, and the result must equal the full store and
// print the expected "added" report.
TEST(ImportCsvCommand, WhatExportWritesImportsIntoAnEmptyListAsTheSameRecords) {
    const auto full = ShownStore();
    struct List {
        const char* name; // with the plan's number where it needs one
        void (*empty)(TDatabase&);
        const char* report;
    };
    // Plan number 3 on the command line is paired with index 2 of FreqPlansT and FreqPlansC in
    // these lambdas, so plan numbers count from 1.
    const List lists[] = {
        {"satellites", [](TDatabase& d) { d.SatCount = 0; }, "Satellites: 4 added\n"},
        {"transponders", [](TDatabase& d) { d.TPCount = 0; }, "Transponders: 5 added\n"},
        {"channels-s", [](TDatabase& d) { d.ChannelSCount = 0; }, "Satellite channels: 4 added\n"},
        {"plan-t 3", [](TDatabase& d) { d.FreqPlansT[2].EntryCount = 0; }, "Terrestrial plans: 3 added\n"},
        {"plan-c 3", [](TDatabase& d) { d.FreqPlansC[2].EntryCount = 0; }, "Cable plans: 3 added\n"},
        {"channels-t", [](TDatabase& d) { d.ChannelTCount = 0; }, "Terrestrial channels: 2 added\n"},
        {"channels-c", [](TDatabase& d) { d.ChannelCCount = 0; }, "Cable channels: 2 added\n"},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        Db6Runner db6;
        db6.Write("full.db6", Image(*full));
        auto empty = CopyDb(*full);
        list.empty(*empty);
        db6.Write("empty.db6", Image(*empty));
        const std::string name = list.name;
        // The name is split at its first space. "plan-t 3" gives kind "plan-t" and plan " 3", with
        // the space kept, so kind + plan rebuilds the argument. For "satellites", find returns
        // npos, plan is empty and substr(0, npos) yields the whole name.
        const std::string kind = name.substr(0, name.find(' '));
        const std::string plan = name.find(' ') == std::string::npos ? "" : name.substr(name.find(' '));
        // An ASSERT inside the loop ends the whole test, not just this list, if the export fails.
        ASSERT_EQ(db6.Run("export --csv " + name + " full.db6 list.csv").code, 0);
        const auto r = db6.Run("import --csv " + kind + plan + " list.csv empty.db6 out.db6");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, list.report);
        EXPECT_TRUE(SameDatabase(*ReadBack(db6, "out.db6"), *full));
    }
}

// Plan 3 of the terrestrial plans is emptied, then refilled from a file using semicolons, decimal
// commas and CRLF line ends. The last row gives frequency and bandwidth without "MHz", and the
// result must still equal the full store.
TEST(ImportCsvCommand, TakesSemicolonsAndDecimalCommasAndRefusesAWholeFileForOneBadCell) {
    const auto full = ShownStore();
    Db6Runner db6;
    auto empty = CopyDb(*full);
    empty->FreqPlansT[2].EntryCount = 0;
    db6.Write("empty.db6", Image(*empty));
    // As a spreadsheet program of a German locale saves it: semicolons, decimal commas, no BOM, no "No".
    db6.Write("plan.csv", "System;Channel;Frequency;BW / Audio Frequency\r\n"
                          "DVB-T/T2;CH21;474,00 MHz;5,0 MHz\r\n"
                          "ANALOG T;CH5;175,25 MHz;6,5 MHz\r\n"
                          "DVB-T/T2;CH60;786,01;6,0\r\n");
    const auto r = db6.Run("import --csv plan-t 3 plan.csv empty.db6 out.db6");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(SameDatabase(*ReadBack(db6, "out.db6"), *full));

    db6.Write("bad.csv", "Channel,SID\nA,1\nB,abc\n");
    // The snapshot is taken after bad.csv is written, so the comparison only catches files created
    // by the refused import.
    const auto files = db6.Files();
    const auto refused = db6.Run("import --csv channels-s bad.csv empty.db6 refused.db6");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "bad.csv: Line 3, column 2 (SID): \"abc\" is not a number.\nNothing was inserted.\n");
    EXPECT_EQ(db6.Files(), files);
    // The same file is also expected to be refused with exit 1 when named as the lnbs list.
    EXPECT_EQ(db6.Run("import --csv lnbs bad.csv empty.db6 refused.db6").code, 1);
}
