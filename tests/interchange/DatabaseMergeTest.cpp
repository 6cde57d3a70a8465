// Merging, copying chosen records and ordering one database like another, on the identities that match
// records across files.

#include "interchange/DatabaseMerge.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/SampleDatabase.h"
#include "interchange/DatabaseDiff.h"
#include "interchange/Identity.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

using namespace db;
using namespace ix;

namespace {

using Lines = std::vector<std::string>;

// Built by BuildSampleDatabase on an empty store, so each caller gets a fresh sample.
std::unique_ptr<TDatabase> Sample() {
    auto db = NewDb();
    BuildSampleDatabase(*db);
    return db;
}

// Two LNBs, two satellites (Astra 19.2E on the universal LNB, Intelsat 27.5W on the C-band one), three
// transponders, four channels, a plan and a channel of each band.
std::unique_ptr<TDatabase> Other() {
    auto db = NewDb();
    db->LNBCount = 2;
    db->LNBList[0] = {NameOf("UNIVERSAL"), 11700, 9750, 10600};
    db->LNBList[1] = {NameOf("C-BAND"), 0, 5150};
    db->SatCount = 2;
    // Orbits are tenths of a degree plus a side: 192 east and 275 west.
    db->SatList[0] = {NameOf("Astra 19.2E"), 0, 2, 0, 6, MakeOrbit(192, true)};
    db->SatList[1] = {NameOf("Intelsat"), 1, 0, 0, 2, MakeOrbit(275, false)};
    db->TPCount = 3;
    // Transponders 0 and 1 are Astra's and 2 is Intelsat's. Channel A is on 0, B and D are on 1,
    // and C is on 2.
    db->TPList[0] = {0, NameOf("ARD"), 11494, 22000, 1};
    db->TPList[1] = {0, NameOf("ZDF"), 11954, 27500, 1};
    db->TPList[2] = {1, NameOf("IS"), 4000, 27500, 0};
    db->ChannelSCount = 4;
    db->ChannelsS[0] = {{101}, 0, 1, NameOf("A")};
    db->ChannelsS[1] = {{102}, 1, 2, NameOf("B")};
    db->ChannelsS[2] = {{103}, 2, 3, NameOf("C")};
    db->ChannelsS[3] = {{104}, 1, 4, NameOf("D")};
    db->FreqPlansT[0].Name = NameOf("UHF");
    db->FreqPlansT[0].EntryCount = 1;
    db->FreqPlansT[0].Entries[0] = {NameOf("CH21"), 474000, 1, 4};
    db->ChannelTCount = 1;
    db->ChannelsT[0].Frequency = 474000;
    db->ChannelsT[0].Name = NameOf("Regional");
    db->ChannelCCount = 1;
    db->ChannelsC[0].Frequency = 306000;
    db->ChannelsC[0].Name = NameOf("Cable One");
    return db;
}

// What Other() shares with it: the universal LNB, Astra renamed, ARD 1 MHz off, channel A.
std::unique_ptr<TDatabase> File() {
    // ARD at 11495 is 1 MHz from Other's 11494, within the 2 MHz a transponder match allows, so
    // channel 101 on it is Other's channel A.
    auto db = NewDb();
    db->LNBCount = 1;
    db->LNBList[0] = {NameOf("UNIVERSAL"), 11700, 9750, 10600};
    db->SatCount = 1;
    db->SatList[0] = {NameOf("ASTRA 1"), 0, 2, 0, 6, MakeOrbit(192, true)};
    db->TPCount = 1;
    db->TPList[0] = {0, NameOf("ARD"), 11495, 22000, 1};
    db->ChannelSCount = 1;
    db->ChannelsS[0] = {{101}, 0, 1, NameOf("A mine")};
    return db;
}

// Each satellite channel as "name frequency orbit": where its references lead.
Lines ChannelsWhere(const TDatabase& db) {
    // Follows each channel through its transponder, satellite and LNB with at(), so a reference
    // past an array ends the test with an exception. Western orbits print negative, for example
    // -275.
    Lines out;
    for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
        const TChannelSRec& ch = db.ChannelsS[c];
        const TTPRec& tp = db.TPList.at(ch.TPIndex);
        const TSATRec& sat = db.SatList.at(tp.SatIndex);
        const TLNBRec& lnb = db.LNBList.at(sat.LNBIndex);
        out.push_back(NameToStr(ch.Name) + " " + std::to_string(tp.Frequency) + " " +
                      std::to_string(OrbitKey(sat.Orbit)) + " " + NameToStr(lnb.Name));
    }
    return out;
}

std::array<int, kListCount> Counts(std::initializer_list<std::pair<TListId, int>> counts) {
    // Lists not named stay at zero, which is how a report counts lists that got nothing.
    std::array<int, kListCount> out{};
    for (const auto& [list, n] : counts)
        out[static_cast<std::size_t>(list)] = n;
    return out;
}

// Each list in a random order (plans stay), references following.
void Shuffle(TDatabase& db, std::uint32_t seed) {
    // A seeded std::mt19937 gives each seed the same orders on every run.
    std::mt19937 rng(seed);
    const std::pair<TListId, std::size_t> lists[] = {{TListId::Satellites, db.SatCount},
                                                     {TListId::Transponders, db.TPCount},
                                                     {TListId::ChannelsS, db.ChannelSCount},
                                                     {TListId::ChannelsT, db.ChannelTCount},
                                                     {TListId::ChannelsC, db.ChannelCCount}};
    for (const auto& [list, count] : lists) {
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::shuffle(order.begin(), order.end(), rng);
        ReorderList(db, list, -1, order);
    }
}

TEST(Identity, MatchesRecordsByWhatTheyAre) {
    struct Case {
        const char* what;
        std::function<void(TDatabase&)> edit; // on the copy
        TListId list;
        std::size_t record;
        bool same;
    };
    // The rows set out the identities. Satellites match by orbit, not name. LNBs match by name and
    // frequencies, up to the name's NUL. Transponders match by satellite, polarity and a frequency
    // within 2 MHz. Satellite channels match by SID and transponder, not name. Terrestrial and
    // cable channels match by name and frequency, not PIDs. Plans match by name, not by entries or
    // slot.
    const std::vector<Case> table = {
        {"satellite renamed", [](TDatabase& db) { db.SatList[0].Name = NameOf("X"); }, TListId::Satellites, 0, true},
        {"satellite elsewhere", [](TDatabase& db) { db.SatList[0].Orbit = MakeOrbit(193, true); }, TListId::Satellites,
         0, false},
        {"LNB oscillator", [](TDatabase& db) { db.LNBList[0].LO2Freq = 10700; }, TListId::LNBs, 0, false},
        {"LNB switch frequency", [](TDatabase& db) { db.LNBList[0].SwitchFreq = 11800; }, TListId::LNBs, 0, false},
        {"LNB renamed", [](TDatabase& db) { db.LNBList[0].Name = NameOf("UNI"); }, TListId::LNBs, 0, false},
        {"LNB bytes after the name", [](TDatabase& db) { db.LNBList[0].Name[15] = 'x'; }, TListId::LNBs, 0, true},
        {"transponder 2 MHz off", [](TDatabase& db) { db.TPList[1].Frequency = 11956; }, TListId::Transponders, 1,
         true},
        {"transponder 3 MHz off", [](TDatabase& db) { db.TPList[1].Frequency = 11957; }, TListId::Transponders, 1,
         false},
        {"transponder polarity", [](TDatabase& db) { db.TPList[1].Polarity = 0; }, TListId::Transponders, 1, false},
        {"transponder on another satellite", [](TDatabase& db) { db.TPList[1].SatIndex = 1; }, TListId::Transponders, 1,
         false},
        {"transponder's satellite elsewhere", [](TDatabase& db) { db.SatList[0].Orbit = 1; }, TListId::Transponders, 1,
         false},
        {"channel renamed", [](TDatabase& db) { db.ChannelsS[3].Name = NameOf("X"); }, TListId::ChannelsS, 3, true},
        {"channel SID", [](TDatabase& db) { db.ChannelsS[3].SID = 5; }, TListId::ChannelsS, 3, false},
        {"channel's transponder retuned by 1 MHz", [](TDatabase& db) { db.TPList[1].Frequency = 11955; },
         TListId::ChannelsS, 3, true},
        {"channel on another transponder", [](TDatabase& db) { db.ChannelsS[3].TPIndex = 0; }, TListId::ChannelsS, 3,
         false},
        {"terrestrial channel renamed", [](TDatabase& db) { db.ChannelsT[0].Name = NameOf("X"); }, TListId::ChannelsT,
         0, false},
        {"terrestrial channel's PIDs", [](TDatabase& db) { db.ChannelsT[0].VideoPID = 9; }, TListId::ChannelsT, 0,
         true},
        {"cable channel's frequency", [](TDatabase& db) { db.ChannelsC[0].Frequency = 314000; }, TListId::ChannelsC, 0,
         false},
        {"plan renamed", [](TDatabase& db) { db.FreqPlansT[0].Name = NameOf("X"); }, TListId::PlansT, 0, false},
        {"plan's entries", [](TDatabase& db) { db.FreqPlansT[0].EntryCount = 0; }, TListId::PlansT, 0, true},
        {"plan moved to another slot", [](TDatabase& db) { std::swap(db.FreqPlansT[0], db.FreqPlansT[7]); },
         TListId::PlansT, 0, true},
    };
    const auto a = Other();
    for (const Case& row : table) {
        SCOPED_TRACE(row.what);
        auto b = CopyDb(*a);
        row.edit(*b);
        const TDatabaseMatch m = MatchDatabases(*a, *b);
        // A record matches when aToB gives it a position in b; at() fails the test on a record
        // past the list.
        EXPECT_EQ(m[row.list].aToB.at(row.record) >= 0, row.same);
    }
    // 180 W and 180 E are one place.
    auto west = CopyDb(*a);
    west->SatList[1].Orbit = MakeOrbit(1800, false);
    auto east = CopyDb(*a);
    east->SatList[1].Orbit = MakeOrbit(1800, true);
    EXPECT_EQ(MatchDatabases(*west, *east)[TListId::Satellites].aToB[1], 1);
}

TEST(Identity, RecordsLackingAreTheOtherFilesRowsToMark) {
    // One flag per record of the second store, true where the first has nothing matching it.
    // Renamed Astra, ARD 1 MHz off and channel 101 are found; the C-band LNB, Intelsat and the
    // rest are not.
    const TLacking lacking = RecordsLacking(*File(), *Other());
    EXPECT_EQ(lacking[TListId::LNBs], (std::vector<bool>{false, true}));
    EXPECT_EQ(lacking[TListId::Satellites], (std::vector<bool>{false, true}));
    EXPECT_EQ(lacking[TListId::Transponders], (std::vector<bool>{false, true, true}));
    EXPECT_EQ(lacking[TListId::ChannelsS], (std::vector<bool>{false, true, true, true}));
    std::vector<bool> plans(TDatabase::PlanCount, false); // empty slots are no plans to mark
    plans[0] = true;
    EXPECT_EQ(lacking[TListId::PlansT], plans);
    EXPECT_EQ(lacking[TListId::PlansC], std::vector<bool>(TDatabase::PlanCount, false));
    // File holds no terrestrial channels, so Regional has nothing to match.
    EXPECT_EQ(lacking[TListId::ChannelsT], std::vector<bool>{true});
}

TEST(MergeDatabases, BringsBackWhatWasRemovedAndKeepsTheFilesOwnRecords) {
    const auto original = Sample();
    auto file = CopyDb(*original);
    // Satellites go highest index first, and slot 1 of the terrestrial plans is emptied. The merge
    // then has satellites, their transponders and channels, and a plan to bring back.
    DeleteSatellite(*file, 6);
    DeleteSatellite(*file, 3);
    DeleteSatellite(*file, 1);
    file->FreqPlansT[1] = TFreqPlan{};
    file->ChannelsS[5].Name = NameOf("Renamed");
    const auto before = CopyDb(*file);

    const TDatabaseMergeResult result = MergeDatabases(*file, *original);
    ASSERT_TRUE(result.ok());
    // No LNB is added, so every LNB the returning satellites use is still in the file.
    EXPECT_EQ(result.report.added, Counts({{TListId::Satellites, 3},
                                           {TListId::Transponders, original->TPCount - before->TPCount},
                                           {TListId::ChannelsS, original->ChannelSCount - before->ChannelSCount},
                                           {TListId::PlansT, 1}}));
    ASSERT_EQ(result.report.plans.size(), 1u);
    // The emptied plan goes back into slot 1 with its 8 entries.
    EXPECT_EQ(result.report.plans[0].to, 1);
    EXPECT_EQ(result.report.plans[0].entries, 8);

    // The file's own records are where they were, as they were.
    EXPECT_TRUE(std::equal(before->SatList.begin(), before->SatList.begin() + before->SatCount, file->SatList.begin()));
    EXPECT_TRUE(std::equal(before->TPList.begin(), before->TPList.begin() + before->TPCount, file->TPList.begin()));
    EXPECT_TRUE(std::equal(before->ChannelsS.begin(), before->ChannelsS.begin() + before->ChannelSCount,
                           file->ChannelsS.begin()));
    // In the original's order the file is the original, but for its renamed channel.
    OrderLike(*file, *original);
    EXPECT_EQ(DiffDatabases(*original, *file),
              (Lines{"ChannelsS: 1 changed", "  channel 6 \"Renamed\": Name \"" +
                                                 NameToStr(original->ChannelsS[5].Name) + "\" → \"Renamed\""}));
}

TEST(MergeDatabases, RecordsBringWhatTheyReferTo) {
    struct Case {
        const char* what;
        std::vector<TRecordSelection> chosen;
        bool withContents;
        std::array<int, kListCount> added;
        Lines channels; // of the file afterwards
    };
    // The file's one channel as ChannelsWhere shows it; each case adds lines after it.
    const Lines kFile = {"A mine 11495 192 UNIVERSAL"};
    const auto plus = [&](Lines more) {
        Lines out = kFile;
        out.insert(out.end(), more.begin(), more.end());
        return out;
    };
    // Channel C needs the Intelsat satellite, its C-band LNB and its transponder, so four lists
    // grow. Channel D finds Astra already there and brings only its transponder. Channel A is
    // already present as "A mine". A satellite alone brings its LNB; with contents, Astra brings
    // the ZDF transponder with B and D, since ARD is matched. Positions -1 and 4 and a settings
    // list bring nothing and are no error.
    const std::vector<Case> table = {
        {"a channel of a satellite the file lacks",
         {{TListId::ChannelsS, {2}}},
         false,
         Counts({{TListId::LNBs, 1}, {TListId::Satellites, 1}, {TListId::Transponders, 1}, {TListId::ChannelsS, 1}}),
         plus({"C 4000 -275 C-BAND"})},
        {"a channel of a transponder the file lacks",
         {{TListId::ChannelsS, {3}}},
         false,
         Counts({{TListId::Transponders, 1}, {TListId::ChannelsS, 1}}),
         plus({"D 11954 192 UNIVERSAL"})},
        {"a channel the file has on its transponder 1 MHz off", {{TListId::ChannelsS, {0}}}, false, {}, kFile},
        {"a satellite brings its LNB, not its transponders",
         {{TListId::Satellites, {1}}},
         false,
         Counts({{TListId::LNBs, 1}, {TListId::Satellites, 1}}),
         kFile},
        {"a satellite with its contents",
         {{TListId::Satellites, {0}}},
         true,
         Counts({{TListId::Transponders, 1}, {TListId::ChannelsS, 2}}),
         plus({"B 11954 192 UNIVERSAL", "D 11954 192 UNIVERSAL"})},
        {"positions outside the lists", {{TListId::ChannelsS, {-1, 4}}, {TListId::Settings, {0}}}, false, {}, kFile},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.what);
        auto file = File();
        // Only the contents flag is given; the other option keeps its default.
        const TDatabaseMergeResult result = CopyRecords(*file, *Other(), row.chosen, {row.withContents});
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.report.added, row.added);
        EXPECT_EQ(ChannelsWhere(*file), row.channels);
    }
}

TEST(MergeDatabases, OnlyLimitsWhichListsAreMerged) {
    struct Case {
        std::vector<TListId> only;
        std::array<int, kListCount> added;
    };
    // A full merge brings the C-band LNB, Intelsat, two transponders, three channels, the UHF plan
    // and one channel of each band. A single list still brings what its records refer to, so
    // transponders bring their LNB and satellite too. Terrestrial lists need nothing else, and
    // Other has no cable plan to bring.
    const std::vector<Case> table = {
        {{},
         Counts({{TListId::LNBs, 1},
                 {TListId::Satellites, 1},
                 {TListId::Transponders, 2},
                 {TListId::ChannelsS, 3},
                 {TListId::PlansT, 1},
                 {TListId::ChannelsT, 1},
                 {TListId::ChannelsC, 1}})},
        {{TListId::Satellites}, Counts({{TListId::LNBs, 1}, {TListId::Satellites, 1}})},
        {{TListId::Transponders}, Counts({{TListId::LNBs, 1}, {TListId::Satellites, 1}, {TListId::Transponders, 2}})},
        {{TListId::ChannelsT, TListId::PlansT}, Counts({{TListId::PlansT, 1}, {TListId::ChannelsT, 1}})},
        {{TListId::PlansC}, {}},
    };
    for (const Case& row : table) {
        // The rows differ in how many lists they ask for, which names each trace.
        SCOPED_TRACE(testing::PrintToString(row.only.size()) + " lists");
        auto file = File();
        const TDatabaseMergeResult result = MergeDatabases(*file, *Other(), {row.only});
        EXPECT_EQ(result.report.added, row.added);
    }
}

TEST(MergeDatabases, RefusesAllWhenAListWouldOverflowAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(TDatabase&)> fill; // the file, nearly full
        TListId list;
        std::size_t needed;
        std::size_t capacity;
    };
    // Each row fills one of File's lists to capacity. needed is the capacity plus what Other would
    // add to that list: 5000 channels plus B, C and D make 5003.
    const std::vector<Case> table = {
        {"LNBs",
         [](TDatabase& db) {
             // Each filler LNB gets a different second field so that none repeats another, and the
             // name X matches neither of Other's LNBs.
             for (std::size_t l = db.LNBCount; l < TDatabase::LNBCapacity; ++l)
                 db.LNBList[l] = {NameOf("X"), static_cast<std::uint16_t>(l)};
             db.LNBCount = TDatabase::LNBCapacity;
         },
         TListId::LNBs, 35, 34},
        {"satellites",
         [](TDatabase& db) {
             for (std::size_t s = db.SatCount; s < TDatabase::SatCapacity; ++s)
                 db.SatList[s].Orbit = MakeOrbit(static_cast<std::int64_t>(s), true);
             db.SatCount = TDatabase::SatCapacity;
         },
         TListId::Satellites, 249, 248},
        {"transponders",
         [](TDatabase& db) {
             for (std::size_t t = db.TPCount; t < TDatabase::TPCapacity; ++t)
                 db.TPList[t] = {1, {}, static_cast<std::uint16_t>(3000 + t), 0, 0};
             db.TPCount = TDatabase::TPCapacity;
         },
         TListId::Transponders, 5002, 5000},
        {"satellite channels",
         [](TDatabase& db) {
             for (std::size_t c = db.ChannelSCount; c < TDatabase::ChannelSCapacity; ++c)
                 db.ChannelsS[c].SID = static_cast<std::uint16_t>(1000 + c);
             db.ChannelSCount = TDatabase::ChannelSCapacity;
         },
         TListId::ChannelsS, 5003, 5000},
        {"terrestrial plans",
         [](TDatabase& db) {
             // Naming every slot leaves no empty plan slot, so UHF would need a 31st.
             for (std::size_t p = 0; p < TDatabase::PlanCount; ++p)
                 db.FreqPlansT[p].Name = NameOf(("P" + std::to_string(p)).c_str());
         },
         TListId::PlansT, 31, 30},
        {"cable channels",
         [](TDatabase& db) {
             // File has no cable channels, so the filling starts at slot 0.
             for (std::size_t c = 0; c < TDatabase::ChannelCCapacity; ++c)
                 db.ChannelsC[c].Frequency = static_cast<std::uint32_t>(c);
             db.ChannelCCount = TDatabase::ChannelCCapacity;
         },
         TListId::ChannelsC, 1001, 1000},
    };
    const TTextConstants texts;
    for (const Case& row : table) {
        SCOPED_TRACE(row.what);
        auto file = File();
        row.fill(*file);
        const auto before = CopyDb(*file);
        const TDatabaseMergeResult result = MergeDatabases(*file, *Other());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.refusal->list, row.list);
        EXPECT_EQ(result.refusal->needed, row.needed);
        EXPECT_EQ(result.refusal->capacity, row.capacity);
        // A refusal returns no touched regions and leaves the file identical to before.
        EXPECT_TRUE(result.touched.empty());
        EXPECT_TRUE(IdenticalStore(*file, *before));
    }
    // The refusal's list name, need and capacity are filled into one sentence.
    EXPECT_EQ(RefusalText(texts, {TListId::ChannelsS, 5003, 5000}),
              "Satellite channels: this needs room for 5003, the list holds at most 5000. Nothing was changed.");
}

TEST(MergeDatabases, LeavesOutRecordsReferringPastTheEndAndReportsEveryList) {
    auto file = NewDb();
    // Merging into an empty store takes everything FixtureStore offers. Its records whose
    // references lead past the end of their lists are counted per list and left out.
    const TDatabaseMergeResult result = MergeDatabases(*file, *FixtureStore());
    ASSERT_TRUE(result.ok());
    const char* const pastTheEnd = " left out, as they refer to records past the end of their lists";
    // Plan lines number slots from 1, so the unnamed plan reported as plan 2 lands in slot 1, as
    // the last check shows.
    EXPECT_EQ(MergeReportLines(TTextConstants(), result.report),
              (Lines{"LNBs: 1 added", "Satellites: 1 added", std::string("Satellites: 1") + pastTheEnd,
                     "Transponders: 1 added", std::string("Transponders: 2") + pastTheEnd,
                     "Satellite channels: 1 added", std::string("Satellite channels: 2") + pastTheEnd,
                     "Terrestrial plans: \"UHF\" added as plan 1 with 2 entries",
                     "Terrestrial plans: \"\" added as plan 2 with 1 entries", "Terrestrial channels: 1 added",
                     "Cable plans: \"CABLE\" added as plan 1 with 1 entries", "Cable channels: 1 added"}));
    // Only Das Erste HD has references that all lead somewhere, so it is the one satellite channel
    // taken.
    EXPECT_EQ(ChannelsWhere(*file), Lines{"Das Erste HD 11747 192 UNIVERSAL"});
    EXPECT_EQ(file->FreqPlansT[1].Entries[0], FixtureStore()->FreqPlansT[3].Entries[0]);
}

TEST(MergeDatabases, PlansTakeTheFirstEmptySlots) {
    auto file = File();
    // Slot 0 is named, and slot 1 has an entry but no name; both count as in use, so Other's UHF
    // and SECOND fill slots 2 and 3.
    file->FreqPlansT[0].Name = NameOf("MINE");
    file->FreqPlansT[1].EntryCount = 1; // unnamed but in use
    auto other = Other();
    other->FreqPlansT[5].Name = NameOf("SECOND");
    const TDatabaseMergeResult result = MergeDatabases(*file, *other, {{TListId::PlansT}});
    ASSERT_EQ(result.report.plans.size(), 2u);
    EXPECT_EQ(NameToStr(file->FreqPlansT[2].Name), "UHF");
    EXPECT_EQ(file->FreqPlansT[2].EntryCount, 1);
    EXPECT_EQ(NameToStr(file->FreqPlansT[3].Name), "SECOND");
    EXPECT_EQ(NameToStr(file->FreqPlansT[0].Name), "MINE");
    // Each plan is its own touched region, so two plans give two entries, the second naming slot
    // 3.
    ASSERT_EQ(result.touched.size(), 2u);
    EXPECT_EQ(result.touched[1].list, TListId::PlansT);
    EXPECT_EQ(result.touched[1].plan, 3);
}

TEST(MergeDatabases, DryRunDecidesTheSameAndChangesNothing) {
    auto file = File();
    const auto before = CopyDb(*file);
    // The second option asks for a dry run: the same decisions, counts and touched regions, with
    // the file left alone.
    const TDatabaseMergeResult preview = MergeDatabases(*file, *Other(), {{}, true});
    EXPECT_TRUE(IdenticalStore(*file, *before));
    const TDatabaseMergeResult done = MergeDatabases(*file, *Other());
    EXPECT_EQ(preview.report.added, done.report.added);
    EXPECT_EQ(preview.touched.size(), done.touched.size());
    EXPECT_EQ(done.touched.size(), 7u); // LNBs, satellites, transponders, channels, one plan, T and C channels
}

TEST(MergeDatabases, ADatabaseMergedWithItselfGetsNothing) {
    auto file = Sample();
    const auto before = CopyDb(*file);
    // Every record matches itself, so nothing is added, nothing is touched and the report is the
    // single nothing-to-add line.
    const TDatabaseMergeResult result = MergeDatabases(*file, *before);
    EXPECT_TRUE(IdenticalStore(*file, *before));
    EXPECT_TRUE(result.touched.empty());
    EXPECT_EQ(MergeReportLines(TTextConstants(), result.report),
              Lines{"Nothing to add: this database holds every record of the other."});
}

TEST(OrderLike, ReproducesAShuffledCopysOrderInEveryList) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        auto file = Sample();
        auto shuffled = CopyDb(*file);
        // Shuffle reorders every list it covers, so OrderLike must move each ordered list, and
        // every record has its counterpart.
        Shuffle(*shuffled, seed);
        const TOrderResult result = OrderLike(*file, *shuffled);
        EXPECT_TRUE(SameDatabase(*file, *shuffled));
        EXPECT_EQ(result.touched.size(), kOrderedLists.size());
        for (const TOrderReport& r : result.lists)
            EXPECT_EQ(r.lacking, 0);
    }
}

TEST(OrderLike, RecordsTheReferenceLacksComeLastInTheirOwnOrder) {
    const auto original = Sample();
    auto reference = CopyDb(*original);
    DeleteSatellite(*reference, 2); // Astra 28.2E with its transponders and channels
    const int gone[] = {1, 4};
    // Terrestrial channels 1 and 4 go too; the shuffle then hides the order of what remains.
    DeleteChannelsT(*reference, gone);
    Shuffle(*reference, 9);

    auto file = CopyDb(*original);
    const TOrderResult result = OrderLike(*file, *reference);
    const std::size_t tps = static_cast<std::size_t>(original->TPCount - reference->TPCount);
    const std::size_t channels = static_cast<std::size_t>(original->ChannelSCount - reference->ChannelSCount);
    // lacking counts the file's records the reference has no match for: one satellite, its
    // transponders, and the two terrestrial channels in the fourth report.
    EXPECT_EQ(result.lists[0].lacking, 1);
    EXPECT_EQ(result.lists[1].lacking, static_cast<int>(tps));
    EXPECT_EQ(result.lists[3].lacking, 2);

    // At the end, in the original's order: the satellite, its transponders, their channels, the T channels.
    EXPECT_EQ(file->SatList[file->SatCount - 1], original->SatList[2]);
    // The expected tail is the deleted satellite's transponders in the original's order, with
    // their satellite index rewritten to the satellite's new last place.
    std::vector<TTPRec> tail;
    for (std::size_t t = 0; t < original->TPCount; ++t) {
        if (original->TPList[t].SatIndex == 2) {
            tail.push_back(original->TPList[t]);
            tail.back().SatIndex = static_cast<std::uint8_t>(file->SatCount - 1);
        }
    }
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), file->TPList.begin() + (file->TPCount - tps)));
    EXPECT_EQ(file->ChannelsT[file->ChannelTCount - 2], original->ChannelsT[1]);
    EXPECT_EQ(file->ChannelsT[file->ChannelTCount - 1], original->ChannelsT[4]);
    // The trailing satellite channels must refer into the trailing transponders, which the
    // reference lacked.
    for (std::size_t c = file->ChannelSCount - channels; c < file->ChannelSCount; ++c)
        EXPECT_GE(file->ChannelsS[c].TPIndex, file->TPCount - tps);

    // Without them the file is the reference.
    DeleteSatellite(*file, file->SatCount - 1u);
    // The two trailing terrestrial channels are taken before deletion changes ChannelTCount.
    const int tailT[] = {file->ChannelTCount - 2, file->ChannelTCount - 1};
    DeleteChannelsT(*file, tailT);
    EXPECT_TRUE(SameDatabase(*file, *reference));
}

TEST(OrderLike, OrdersOnlyTheListsAskedFor) {
    auto file = Sample();
    auto reference = CopyDb(*file);
    Shuffle(*reference, 4);
    auto expected = CopyDb(*file);
    // Only the terrestrial channel list follows the reference; every other list keeps the file's
    // order.
    expected->ChannelsT = reference->ChannelsT;
    const TListId only[] = {TListId::ChannelsT};
    const TOrderResult result = OrderLike(*file, *reference, only);
    EXPECT_TRUE(SameDatabase(*file, *expected));
    ASSERT_EQ(result.lists.size(), 1u);
    // The report line gives how many of the 12 terrestrial channels moved, and there is a single
    // report because only one list was asked for.
    EXPECT_EQ(OrderReportLines(TTextConstants(), result),
              Lines{"Terrestrial channels: " + std::to_string(result.lists[0].moved) + " of 12 moved"});
}

} // namespace
