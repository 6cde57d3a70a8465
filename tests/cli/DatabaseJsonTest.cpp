/*
 * Checks the JSON form of a database both ways: ExportJson must write text that ImportJson turns
 * back into the same bytes. Export shows only records below each count, and it shows names as text
 * plus a hex NameBytes field where the text alone would lose bytes. Fields and records the text
 * leaves out come back as in an empty store, refused text leaves the target untouched, and
 * references that point past a list survive the round trip while StaleReferences names them by
 * JSON path.
 */
#include "interchange/DatabaseJson.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace db;
using namespace ix;

namespace {

using nlohmann::json;

// Imports into a fresh NewDb; a refusal is a non-fatal failure showing the message, and the store
// is returned anyway.
std::unique_ptr<TDatabase> Imported(const std::string& text) {
    auto db = NewDb();
    const TDbStatus status = ImportJson(text, *db);
    EXPECT_TRUE(status.ok()) << status.message;
    return db;
}

TEST(DatabaseJson, RandomStoresComeBackByteForByte) {
    // Random bytes everywhere: names with bytes >= 0x80, control characters, quotes, inner NULs followed
    // by more bytes, all 16 bytes used; every kept field and spectrum byte; stale slots beyond the counts.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        RandomDbOptions options;
        // Only the last seed asks for a full store.
        options.full = seed == 8;
        const auto db = RandomDb(seed).Make(options);
        const std::string text = ExportJson(*db);
        const auto back = Imported(text);
        // Both the binary form and a second export must match, so import loses nothing that export
        // wrote and exporting again gives the same text.
        EXPECT_EQ(SerializeDatabase(*back), SerializeDatabase(*db));
        EXPECT_EQ(ExportJson(*back), text);
    }
}

TEST(DatabaseJson, ExportShowsStoreFieldsNamesAsTextAndOnlyRecordsBelowTheCounts) {
    auto db = NewDb();
    db->LNBCount = 3;
    // The name holds byte 0xE9, a quote and control byte 0x01; export shows each byte as one
    // character, 0xE9 as "é".
    StrToName("Caf\xe9 \"1\"\x01", db->LNBList[0].Name);
    db->LNBList[0].LO1Freq = 9750;
    db->LNBList[1].Name = {'A', 'B', 0, 'x'}; // an old, longer name shows through after the NUL
    db->LNBList[2].Name.fill('Z');            // all 16 bytes used
    // Slot 3 is past LNBCount 3, so this name must not appear in the export.
    db->LNBList[3].Name = NameOf("beyond count");
    db->FreqPlansT[0].EntryCount = 1;
    db->FreqPlansT[0].Entries[0].EntrySpare = 7;
    db->FreqPlansC[0].EntryCount = 1;
    db->FreqPlansC[0].Entries[0].EntrySpare = 7;
    // PlanSpare exists on cable plans and is exported, unlike the cable entries' missing
    // EntrySpare.
    db->FreqPlansC[0].PlanSpare = 9;
    db->SettingsT.RfLevelAdj = -50;
    db->SettingsS.Opaque3[31] = 255;
    db->SpectList2[7].Data[599] = 0xAB;

    const json j = json::parse(ExportJson(*db));
    const json& lnbs = j["LNBList"];
    ASSERT_EQ(lnbs.size(), 3u);
    EXPECT_EQ(lnbs[0]["Name"], "Café \"1\"\x01");
    EXPECT_EQ(lnbs[0]["LO1Freq"], 9750);
    EXPECT_FALSE(lnbs[0].contains("NameBytes"));
    // After "AB" comes a NUL and then 'x', so the text alone would lose a byte and NameBytes gives
    // all 16 bytes in hex; a name whose bytes after the NUL are all zero, or one with no NUL at
    // all, has no NameBytes.
    EXPECT_EQ(lnbs[1]["Name"], "AB");
    EXPECT_EQ(lnbs[1]["NameBytes"], "41420078000000000000000000000000");
    EXPECT_EQ(lnbs[2]["Name"], "ZZZZZZZZZZZZZZZZ");
    EXPECT_FALSE(lnbs[2].contains("NameBytes"));
    // Ten keys: every field of the LNB record, with no extra key for a count or a position.
    EXPECT_EQ(lnbs[0].size(), 10u); // every field of the record, no count or position

    // The cable entries have no EntrySpare in the file, so none in the text either.
    EXPECT_EQ(j["FreqPlansT"][0]["Entries"][0]["EntrySpare"], 7);
    EXPECT_FALSE(j["FreqPlansC"][0]["Entries"][0].contains("EntrySpare"));
    EXPECT_EQ(j["FreqPlansC"][0]["PlanSpare"], 9);
    // All 30 terrestrial plans are written, and an empty one has an empty Entries array.
    EXPECT_EQ(j["FreqPlansT"].size(), 30u);
    EXPECT_EQ(j["FreqPlansT"][1]["Entries"], json::array());

    EXPECT_EQ(j["SettingsT"]["RfLevelAdj"], -50);
    // An opaque array is written as an array of numbers, 32 of them here.
    EXPECT_EQ(j["SettingsS"]["Opaque3"].size(), 32u);
    EXPECT_EQ(j["SettingsS"]["Opaque3"][31], 255);
    // All 8 spectrum slots appear; Data's 600 bytes are 1200 lowercase hex digits, so substr(1196)
    // covers the last two bytes, ending with 0xAB.
    EXPECT_EQ(j["SpectList2"].size(), 8u);
    const std::string data = j["SpectList2"][7]["Data"];
    EXPECT_EQ(data.size(), 1200u);
    EXPECT_EQ(data.substr(1196), "00ab");
    // SatCount is 0, so SatList is an empty array rather than missing.
    EXPECT_EQ(j["SatList"], json::array());
}

TEST(DatabaseJson, HandWrittenJsonWithAFewRecordsFillsTheRestLikeAnEmptyStore) {
    // A satellite needs an LNB to refer to (LNBIndex 0), a transponder a satellite, a channel a transponder.
    const auto db = Imported(R"({
        "LNBList": [{"Name": "UNIVERSAL"}],
        "SatList": [{"Name": "Astra 19.2E", "Orbit": 32960}],
        "TPList": [{"Frequency": 11494, "SymbolRate": 22000, "Polarity": 1, "Network": "ARD"}],
        "ChannelsS": [{"Name": "Das Erste HD", "SID": 10301, "AudioPID": 5102},
                      {"Name": "arte HD", "SID": 10302}],
        "FreqPlansC": [{"Name": "Kabel"}, {"Entries": [{"Name": "S21", "Frequency": 306000, "System": 1}]}]
    })");
    // Omitted fields are 0 and a count is its array's length, so the transponder's missing
    // SatIndex and the channels' missing TPIndex are 0 and point at the first record.
    auto expected = NewDb();
    expected->LNBCount = 1;
    expected->LNBList[0].Name = NameOf("UNIVERSAL");
    expected->SatCount = 1;
    expected->SatList[0].Name = NameOf("Astra 19.2E");
    expected->SatList[0].Orbit = 32960;
    expected->TPCount = 1;
    expected->TPList[0] = {0, NameOf("ARD"), 11494, 22000, 1};
    expected->ChannelSCount = 2;
    expected->ChannelsS[0].Name = NameOf("Das Erste HD");
    expected->ChannelsS[0].SID = 10301;
    expected->ChannelsS[0].AudioPID = 5102;
    expected->ChannelsS[1].Name = NameOf("arte HD");
    expected->ChannelsS[1].SID = 10302;
    // Cable plan 0 has a name and no entries; plan 1 has no name and one entry of three fields,
    // with no EntrySpare.
    expected->FreqPlansC[0].Name = NameOf("Kabel");
    expected->FreqPlansC[1].EntryCount = 1;
    expected->FreqPlansC[1].Entries[0] = {NameOf("S21"), 306000, 1};
    EXPECT_TRUE(SameDatabase(*db, *expected));

    // The whole text is optional: {} is the empty store.
    EXPECT_EQ(SerializeDatabase(*Imported("{}")), SerializeDatabase(*NewDb()));
}

TEST(DatabaseJson, NameBytesGiveTheWholeFieldAndMustAgreeWithTheText) {
    const auto db = Imported(R"({"LNBList": [
        {"NameBytes": "41420078000000000000000000000000"},
        {"Name": "AB", "NameBytes": "414200780000000000000000000000ff"},
        {"Name": "\u00e9\u00ff\u0001"}
    ]})");
    EXPECT_EQ(db->LNBList[0].Name, (TName{'A', 'B', 0, 'x'}));
    EXPECT_EQ(db->LNBList[1].Name[15], 0xFF);
    EXPECT_EQ(db->LNBList[2].Name, (TName{0xE9, 0xFF, 0x01}));
}

TEST(DatabaseJson, RefusedTextLeavesTheStoreAsItWas) {
    // A random store rather than an empty one, so any partial write would show.
    const auto db = RandomDb(5).Make();
    const auto before = CopyDb(*db);
    // The LNBList part is valid and comes first, yet none of it may reach the store; the message
    // gives the JSON path and the types found and expected.
    const TDbStatus status = ImportJson(R"({"LNBList": [{"Name": "ok"}], "SatList": 5})", *db);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message, "/SatList: expected an array, found an integer");
    EXPECT_TRUE(IdenticalStore(*db, *before));
}

TEST(DatabaseJson, StaleReferencesAreNamedAndMakeTheRoundTrip) {
    // Unset references stay 0 and are valid; the three set here each point past their list.
    auto db = NewDb();
    db->LNBCount = 1;
    db->SatCount = 2;
    db->SatList[1].LNBIndex = 1;
    db->TPCount = 1;
    db->TPList[0].SatIndex = 2;
    db->ChannelSCount = 3;
    db->ChannelsS[2].TPIndex = 7;
    // Paths and indices are 0-based, the count is the list's length, and the noun is singular for
    // one and plural otherwise.
    EXPECT_EQ(StaleReferences(*db), (std::vector<std::string>{
                                        "/SatList/1/LNBIndex: 1 is past the 1 LNB",
                                        "/TPList/0/SatIndex: 2 is past the 2 satellites",
                                        "/ChannelsS/2/TPIndex: 7 is past the 1 transponder",
                                    }));
    const std::string text = ExportJson(*db);
    // Export keeps the stale index as it is, and import accepts it back, so the store returns
    // identical.
    EXPECT_EQ(json::parse(text)["ChannelsS"][2]["TPIndex"], 7);
    auto back = NewDb();
    ASSERT_TRUE(ImportJson(text, *back).ok());
    EXPECT_TRUE(IdenticalStore(*back, *db));
}

} // namespace
