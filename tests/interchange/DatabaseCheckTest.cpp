/*
 * Tests the database checker on a small hand-built store. Base() holds nothing to find, and each
 * Case plants one kind of problem into it. The tests compare CheckDatabase's findings, FixAll's
 * outcome and FixFinding's outcome with what the case expects. Findings are cut down to Found
 * tuples for comparison, and PrintTo prints them when a comparison fails. OnlyTouched checks that
 * a fix changed nothing outside the lists it reports. Further tests cover a store edited after its
 * check, FixAll's record numbering across several fixers, limiting FixAll to chosen kinds, and the
 * wording of finding sentences.
 */
#include "interchange/DatabaseCheck.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/History.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace db;
using namespace ix;

namespace {

// Appends at TPCount, so the caller keeps the count within the list's capacity. Every transponder
// here is named "NET", so only satellite, frequency, polarity and symbol rate set them apart.
void AddTP(TDatabase& db, std::uint8_t sat, std::uint16_t mhz, std::uint8_t polarity, std::uint16_t symbolRate) {
    db.TPList[db.TPCount++] = {sat, NameOf("NET"), mhz, symbolRate, polarity};
}

// Starts from the default channel, so untouched fields are the same in every store built here. The
// video PID follows the SID: SID 101 gives 1101.
void AddChannel(TDatabase& db, std::uint16_t tp, std::uint16_t sid, const char* name) {
    TChannelSRec& c = db.ChannelsS[db.ChannelSCount++];
    c = DefaultChannelS();
    c.TPIndex = tp;
    c.SID = sid;
    c.Name = NameOf(name);
    c.VideoPID = static_cast<std::uint16_t>(sid + 1000);
}

// One helper serves the terrestrial and cable lists, which share the Name, Frequency and VideoPID
// fields. count is that list's own counter and is advanced here.
template <class R, std::size_t N, class Count>
void AddBandChannel(std::array<R, N>& list, Count& count, const char* name, std::uint32_t kHz,
                    std::uint16_t videoPid = 100) {
    R& c = list[count++];
    c.Name = NameOf(name);
    c.Frequency = kHz;
    c.VideoPID = videoPid;
}

void AddEntry(TFreqPlan& plan, const char* name, std::uint32_t kHz) {
    plan.Entries[plan.EntryCount++] = {NameOf(name), kHz, 1, 4, 0, 0};
}

// One LNB, two satellites, three transponders carrying four channels, a terrestrial plan and two channels of
// each band: nothing to find.
std::unique_ptr<TDatabase> Base() {
    auto db = NewDb();
    db->LNBCount = 1;
    db->LNBList[0].Name = NameOf("UNIVERSAL");
    db->SatCount = 2;
    db->SatList[0] = {NameOf("Astra 19.2E"), 0};
    db->SatList[1] = {NameOf("Hotbird 13E"), 0};
    // Transponders 0 and 1 are on the first satellite and 2 on the second. Channels 0 and 1 sit on
    // transponder 0, channel 2 on 1 and channel 3 on 2; the cases below rely on these indices.
    AddTP(*db, 0, 11494, 1, 22000);
    AddTP(*db, 0, 11523, 1, 22000);
    AddTP(*db, 1, 10719, 0, 27500);
    AddChannel(*db, 0, 101, "Das Erste");
    AddChannel(*db, 0, 102, "ZDF");
    AddChannel(*db, 1, 103, "arte");
    AddChannel(*db, 2, 104, "Rai 1");
    db->FreqPlansT[0].Name = NameOf("UHF");
    AddEntry(db->FreqPlansT[0], "CH21", 474000);
    AddEntry(db->FreqPlansT[0], "CH22", 482000);
    AddBandChannel(db->ChannelsT, db->ChannelTCount, "Das Erste", 474000);
    AddBandChannel(db->ChannelsT, db->ChannelTCount, "ZDF", 482000);
    AddBandChannel(db->ChannelsC, db->ChannelCCount, "RTL", 306000);
    AddBandChannel(db->ChannelsC, db->ChannelCCount, "VOX", 314000);
    return db;
}

// A transponder put in at `pos`, the channels following their transponders as the editor's move does.
void InsertTP(TDatabase& db, std::size_t pos, std::uint8_t sat, std::uint16_t mhz) {
    // The transponder is appended first, then moved from TPCount - 1 to pos, so the transponders
    // from pos onwards each shift one place up.
    AddTP(db, sat, mhz, 0, 27500);
    MoveTP(db, db.TPCount - 1u, pos);
}

// A finding cut down to the fields the cases compare. A finding that names no second record
// carries the defaults, LNBs and -1.
struct Found {
    TCheckKind kind;
    TListId list;
    int plan;
    int record;
    TListId otherList = TListId::LNBs;
    int other = -1;
    bool operator==(const Found&) const = default;
};

std::vector<Found> Summary(const std::vector<TFinding>& findings) {
    std::vector<Found> out;
    for (const TFinding& f : findings)
        out.push_back({f.kind, f.list, f.plan, f.record, f.otherList, f.other});
    return out;
}

// GoogleTest uses this to print a Found in a failed comparison: kind key, list key with plan,
// record, then the other record.
void PrintTo(const Found& f, std::ostream* os) {
    *os << "{" << KindInfo(f.kind).key << " " << ListKey(f.list, f.plan) << " #" << f.record << " -> "
        << ListKey(f.otherList) << " #" << f.other << "}";
}

// Whether a fix changed nothing but what it says it touched: what the editor's undo step will keep.
bool OnlyTouched(const TDatabase& before, const TDatabase& after, const TFixResult& fix) {
    // Each list the fix names becomes a whole-list Changed region, so a change outside those lists
    // fails the check.
    std::vector<TTouched> touched;
    for (const TListId list : fix.touched)
        touched.push_back(TTouched::Changed(list));
    return DiffersOnlyIn(before, after, RegionsOf(touched));
}

// Fixers may report lists in any order, so both sides are sorted before comparing.
std::vector<TListId> Sorted(std::vector<TListId> lists) {
    std::sort(lists.begin(), lists.end());
    return lists;
}

using K = TCheckKind;
using L = TListId;

// One planted problem. plant alters Base(), found is what CheckDatabase must report and in that
// order, and touched is the lists Fix all must name.
struct Case {
    const char* name;
    std::function<void(TDatabase&)> plant;
    std::vector<Found> found;
    // Applied to Base(): what "Fix all" leaves. Empty: the planted store as it was.
    std::function<void(TDatabase&)> fixed;
    std::vector<TListId> touched;
};

const std::vector<Case>& Cases() {
    // Built once and kept for the whole run, since both tests loop over the same cases.
    static const std::vector<Case> cases = {
        {"nothing to find", [](TDatabase&) {}, {}, {}, {}},
        {"transponder on no satellite, in the middle of the list, goes with its channel",
         [](TDatabase& db) {
             // Base() has two satellites, so satellite 7 does not exist. The Lost channel points
             // to the new transponder at position 1, and removing both must give Base() back, with
             // the other channels re-pointed.
             InsertTP(db, 1, 7, 12000);
             AddChannel(db, 1, 200, "Lost");
         },
         {{K::TransponderOnNoSatellite, L::Transponders, -1, 1, L::Satellites, 7}},
         [](TDatabase&) {},
         {L::Transponders, L::ChannelsS}},
        {"channel on no transponder",
         [](TDatabase& db) {
             // Transponder 3 is one past the three Base() has. Moving the channel to position 1
             // checks that both the finding and the fix use its new place.
             AddChannel(db, 3, 105, "Orphan");
             MoveChannelS(db, db.ChannelSCount - 1u, 1);
         },
         {{K::ChannelOnNoTransponder, L::ChannelsS, -1, 1, L::Transponders, 3}},
         [](TDatabase&) {},
         {L::ChannelsS}},
        {"satellite on no LNB is reported, not fixed",
         [](TDatabase& db) { db.SatList[1].LNBIndex = 1; },
         {{K::SatelliteOnNoLNB, L::Satellites, -1, 1, L::LNBs, 1}},
         {},
         {}},
        {"duplicate transponder: its channels move to the first, in their places",
         [](TDatabase& db) {
             // This transponder matches 0 in satellite, frequency and polarity but not in symbol
             // rate, and still counts as a duplicate. The fix returns ZDF to transponder 0 in its
             // old place, puts Extra there too and drops transponder 3.
             AddTP(db, 0, 11494, 1, 27500);
             db.ChannelsS[1].TPIndex = 3;
             AddChannel(db, 3, 105, "Extra");
         },
         {{K::DuplicateTransponder, L::Transponders, -1, 3, L::Transponders, 0}},
         [](TDatabase& db) { AddChannel(db, 0, 105, "Extra"); },
         {L::Transponders, L::ChannelsS}},
        {"merging transponders makes a duplicate channel, which goes next",
         [](TDatabase& db) {
             // This time the duplicate's channel has SID 101, which Das Erste already has on
             // transponder 0. Once it moves over it is itself a duplicate and is removed, leaving
             // Base().
             AddTP(db, 0, 11494, 1, 22000);
             AddChannel(db, 3, 101, "Das Erste");
         },
         {{K::DuplicateTransponder, L::Transponders, -1, 3, L::Transponders, 0}},
         [](TDatabase&) {},
         {L::Transponders, L::ChannelsS}},
        {"duplicate satellite channel; the same SID on another transponder is none",
         [](TDatabase& db) {
             // Channel 4 repeats channel 2's transponder and SID, while channel 5 shares only the
             // SID. That gives one finding and one removal.
             AddChannel(db, 1, 103, "arte copy");
             AddChannel(db, 2, 103, "other");
         },
         {{K::DuplicateChannelS, L::ChannelsS, -1, 4, L::ChannelsS, 2}},
         [](TDatabase& db) { AddChannel(db, 2, 103, "other"); },
         {L::ChannelsS}},
        {"duplicate terrestrial and cable channels: same frequency and name, up to the name's NUL",
         [](TDatabase& db) {
             // The new terrestrial Das Erste matches channel 0 in name and frequency although its
             // video PID differs; the one at 482000 matches nothing. The byte planted after the
             // RTL name's NUL must not make the names differ.
             AddBandChannel(db.ChannelsT, db.ChannelTCount, "Das Erste", 474000, 777);
             AddBandChannel(db.ChannelsT, db.ChannelTCount, "Das Erste", 482000);
             AddBandChannel(db.ChannelsC, db.ChannelCCount, "RTL", 306000);
             db.ChannelsC[2].Name[10] = 'x'; // an old longer name left behind the NUL
         },
         {{K::DuplicateChannelTC, L::ChannelsT, -1, 2, L::ChannelsT, 0},
          {K::DuplicateChannelTC, L::ChannelsC, -1, 2, L::ChannelsC, 0}},
         [](TDatabase& db) { AddBandChannel(db.ChannelsT, db.ChannelTCount, "Das Erste", 482000); },
         {L::ChannelsT, L::ChannelsC}},
        {"possible duplicates: 1 or 2 MHz apart on one satellite and polarity, same symbol rate",
         [](TDatabase& db) {
             // Transponder 3 at 11496 is 2 MHz from transponder 0. Transponder 4 at 11497 is 1 MHz
             // from 3 but 3 MHz from 0, so there are two findings. The last three differ in symbol
             // rate, polarity or satellite and give none.
             AddTP(db, 0, 11496, 1, 22000); // 2 MHz above transponder 1
             AddTP(db, 0, 11497, 1, 22000); // 3 above transponder 1, 1 above the one before
             AddTP(db, 0, 11495, 1, 27500); // another symbol rate
             AddTP(db, 0, 11495, 0, 22000); // another polarity
             AddTP(db, 1, 11495, 1, 22000); // another satellite
             // Each new transponder gets a channel, so no transponder-without-channels finding
             // joins the expected ones.
             for (std::uint16_t tp = 3; tp < 8; ++tp)
                 AddChannel(db, tp, static_cast<std::uint16_t>(300 + tp), "News");
         },
         {{K::PossibleDuplicateTransponder, L::Transponders, -1, 3, L::Transponders, 0},
          {K::PossibleDuplicateTransponder, L::Transponders, -1, 4, L::Transponders, 3}},
         {},
         {}},
        {"empty names",
         [](TDatabase& db) {
             // An empty entry name is a finding of the plan list, with plan index 0 and the entry
             // as record.
             db.SatList[1].Name = {};
             db.ChannelsS[3].Name = {};
             db.FreqPlansT[0].Entries[1].Name = {};
             db.ChannelsC[1].Name = {};
         },
         {{K::EmptyName, L::Satellites, -1, 1},
          {K::EmptyName, L::ChannelsS, -1, 3},
          {K::EmptyName, L::PlansT, 0, 1},
          {K::EmptyName, L::ChannelsC, -1, 1}},
         {},
         {}},
        {"plan entry at frequency 0",
         [](TDatabase& db) { AddEntry(db.FreqPlansC[4], "S21", 0); },
         {{K::ZeroFrequency, L::PlansC, 4, 0}},
         {},
         {}},
        {"satellite without transponders, transponder without channels",
         [](TDatabase& db) {
             // Satellite 2 has no transponders, and transponder 3 on satellite 1 has no channels.
             // Both are only reported.
             db.SatList[db.SatCount++] = {NameOf("Empty"), 0};
             AddTP(db, 1, 12000, 1, 27500);
         },
         {{K::SatelliteWithoutTransponders, L::Satellites, -1, 2},
          {K::TransponderWithoutChannels, L::Transponders, -1, 3}},
         {},
         {}},
        {"lists above 95 % of their capacity, and just at it",
         [](TDatabase& db) {
             // The counts straddle the threshold. 951 terrestrial channels and 143 entries in
             // cable plan 2 are reported; 950 cable channels and 142 entries in plan 3 are not.
             for (std::uint32_t i = db.ChannelTCount; i < 951; ++i)
                 AddBandChannel(db.ChannelsT, db.ChannelTCount, ("T" + std::to_string(i)).c_str(), 500000 + i);
             for (std::uint32_t i = db.ChannelCCount; i < 950; ++i)
                 AddBandChannel(db.ChannelsC, db.ChannelCCount, ("C" + std::to_string(i)).c_str(), 500000 + i);
             for (std::uint32_t i = 0; i < 143; ++i)
                 AddEntry(db.FreqPlansC[2], "E", 100000 + i);
             for (std::uint32_t i = 0; i < 142; ++i)
                 AddEntry(db.FreqPlansC[3], "E", 100000 + i);
         },
         {{K::ListNearlyFull, L::ChannelsT, -1, -1}, {K::ListNearlyFull, L::PlansC, 2, -1}},
         {},
         {}},
    };
    return cases;
}

std::unique_ptr<TDatabase> Planted(const Case& c) {
    auto db = Base();
    c.plant(*db);
    return db;
}

TEST(DatabaseCheck, FindsEachKindAndFixAllRepairsIt) {
    const TTextConstants texts;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto planted = Planted(c);
        const std::vector<TFinding> findings = CheckDatabase(*planted);
        EXPECT_EQ(Summary(findings), c.found);
        // No sentence may keep a % placeholder unfilled.
        for (const TFinding& f : findings)
            EXPECT_EQ(FindingText(f, texts).find('%'), std::string::npos) << FindingText(f, texts);

        auto db = CopyDb(*planted);
        const TFixResult fix = FixAll(*db);
        auto expected = Base();
        (c.fixed ? c.fixed : c.plant)(*expected);
        EXPECT_TRUE(SameDatabase(*db, *expected));
        EXPECT_EQ(Sorted(fix.touched), Sorted(c.touched));
        // Compared with the planted store, not Base(), since this checks what the fix itself
        // changed.
        EXPECT_TRUE(OnlyTouched(*planted, *db, fix));
        // Nothing is left for a second run, and no error but those that are only reported.
        EXPECT_TRUE(FixAll(*db).empty());
        // What may remain is information, or a kind with no fixer such as the satellite on no LNB.
        for (const TFinding& f : CheckDatabase(*db))
            EXPECT_TRUE(f.severity() == TSeverity::Information || KindInfo(f.kind).fix == nullptr);
    }
}

// Each finding is fixed alone on its own copy of the planted store. The fix is empty exactly when
// its kind has no fixer; otherwise it removes exactly one finding of that kind.
TEST(DatabaseCheck, FixFindingRepairsThatFindingOnly) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto planted = Planted(c);
        const std::vector<TFinding> findings = CheckDatabase(*planted);
        for (const TFinding& f : findings) {
            auto db = CopyDb(*planted);
            const TFixResult fix = FixFinding(*db, f);
            EXPECT_EQ(fix.empty(), KindInfo(f.kind).fix == nullptr);
            EXPECT_TRUE(OnlyTouched(*planted, *db, fix));
            const auto sameKind = [&f](const std::vector<TFinding>& all) {
                return std::count_if(all.begin(), all.end(), [&f](const TFinding& g) { return g.kind == f.kind; });
            };
            EXPECT_EQ(sameKind(CheckDatabase(*db)), sameKind(findings) - (fix.empty() ? 0 : 1));
        }
    }
}

// The finding was made while transponder 3 duplicated 0. Once its frequency moves 1 MHz,
// FixFinding must see that the record no longer matches and do nothing; the same holds once the
// transponder is deleted.
TEST(DatabaseCheck, FixFindingLeavesAStoreThatChangedSinceTheCheckAlone) {
    auto db = Base();
    AddTP(*db, 0, 11494, 1, 27500);
    AddChannel(*db, 3, 105, "Extra");
    const std::vector<TFinding> findings = CheckDatabase(*db);
    ASSERT_EQ(findings.size(), 1u);
    db->TPList[3].Frequency = 11495; // edited since: no longer the same transponder
    const auto before = CopyDb(*db);
    EXPECT_TRUE(FixFinding(*db, findings[0]).empty());
    EXPECT_TRUE(IdenticalStore(*db, *before));
    DeleteTP(*db, 3); // or gone altogether
    EXPECT_TRUE(FixFinding(*db, findings[0]).empty());
}

// "Fix all" runs several fixers one after the other; what it reports must name the records of the store
// it was given, as the check before it showed them, not the shifted positions each later fixer saw.
TEST(DatabaseCheck, FixAllNamesRecordsAsTheyWereBeforeIt) {
    // The positions before Fix all are: Lost at channel 0, the stray transponder at 1, and ZDF at
    // channel 2 on the duplicate transponder 4.
    auto db = Base();
    InsertTP(*db, 1, 9, 12000); // removed first: the transponders after it shift down
    AddChannel(*db, 1, 200, "Lost");
    MoveChannelS(*db, db->ChannelSCount - 1u, 0); // removed with it: the channels after it shift down
    AddTP(*db, 0, 11494, 1, 22000);               // transponder 5, a duplicate of transponder 1
    db->ChannelsS[2].TPIndex = 4;                 // "ZDF" now on the duplicate

    const TFixResult fix = FixAll(*db);
    using A = TFixAction::Kind;
    // Each action uses the store's original numbering. The duplicate is reported as transponder 4
    // although, after transponder 1 was removed, the duplicate fixer saw it at 3. The Moved action
    // carries channel 2's target, transponder 0.
    const std::vector<std::tuple<A, TCheckKind, TListId, int, int>> expected = {
        {A::Removed, K::TransponderOnNoSatellite, L::Transponders, 1, -1},
        {A::Removed, K::TransponderOnNoSatellite, L::ChannelsS, 0, -1},
        {A::Moved, K::DuplicateTransponder, L::ChannelsS, 2, 0},
        {A::Removed, K::DuplicateTransponder, L::Transponders, 4, -1},
    };
    std::vector<std::tuple<A, TCheckKind, TListId, int, int>> actions;
    for (const TFixAction& a : fix.actions)
        actions.emplace_back(a.kind, a.cause, a.list, a.record, a.target);
    EXPECT_EQ(actions, expected);
    // With both problems gone the store is Base() again, ZDF back in its place.
    EXPECT_TRUE(SameDatabase(*db, *Base()));
}

TEST(DatabaseCheck, FixAllRunsOnlyTheKindsAsked) {
    auto db = Base();
    // Transponder 9 does not exist, so this channel is an orphan at position 4, and the arte copy
    // at 5 duplicates channel 2. Only the duplicate kind is asked for, so the orphan stays.
    AddChannel(*db, 9, 105, "Orphan");
    AddChannel(*db, 1, 103, "arte copy");
    const TFixResult fix = FixAll(*db, {K::DuplicateChannelS});
    ASSERT_EQ(fix.actions.size(), 1u);
    EXPECT_EQ(fix.actions[0].cause, K::DuplicateChannelS);
    EXPECT_EQ(fix.actions[0].record, 5);
    EXPECT_EQ(Summary(CheckDatabase(*db)),
              (std::vector<Found>{{K::ChannelOnNoTransponder, L::ChannelsS, -1, 4, L::Transponders, 9}}));
}

// Grids number records from 1: transponder index 3 reads as 4 and channel index 5 as 6. A
// transponder is written as frequency-polarity-symbol rate, with polarity 1 shown as H.
TEST(DatabaseCheck, SentencesNameTheRecordsAsTheGridsNumberThem) {
    auto db = Base();
    AddTP(*db, 0, 11494, 1, 27500);
    AddChannel(*db, 3, 105, "Extra");
    AddChannel(*db, 0, 102, "ZDF 2");
    const TTextConstants texts;
    const std::vector<TFinding> findings = CheckDatabase(*db);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(FindingText(findings[0], texts),
              "Transponder 4 (11494-H-27500) repeats transponder 1 (11494-H-22000): same satellite, frequency and "
              "polarity");
    EXPECT_EQ(FindingText(findings[1], texts),
              "Channel 6 \"ZDF 2\" repeats channel 2 \"ZDF\": same transponder and SID 102");
    TTextConstants german;
    // A translation may use only some placeholders. Here %1 is the repeating channel and %3 the
    // one it repeats, and the names are left out.
    german.SetTranslation("CheckDuplicateChannelS", "Sender %1 wiederholt Sender %3");
    EXPECT_EQ(FindingText(findings[1], german), "Sender 6 wiederholt Sender 2");
}

} // namespace
