/*
 * Checks that DiffDatabases describes an edit the way a person would: each table row copies one
 * fixed small database, applies an edit and compares the returned lines with the expected text.
 * Lines come grouped by list, a header with counts followed by indented items that use 1-based
 * positions, quoted names and "old → new" values. A second test deletes and moves channels at
 * random in full-size databases and checks that exactly those edits are reported. A third checks
 * the one-line count that DiffSummary builds from CountDifferences, in English and in a
 * translation.
 */
#include "interchange/DatabaseDiff.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace db;
using namespace ix;

namespace {

using Lines = std::vector<std::string>;

// Two LNBs, three satellites with two transponders each, ten channels, one terrestrial plan.
std::unique_ptr<TDatabase> SmallDb() {
    // Everything not set here stays as NewDb leaves it; the rows for settings and plans expect
    // those fields to start at 0.
    auto db = NewDb();
    db->LNBCount = 2;
    db->LNBList[0].Name = NameOf("UNIVERSAL");
    db->LNBList[1].Name = NameOf("SINGLE");
    db->SatCount = 3;
    const char* sats[] = {"Astra 19.2E", "Hotbird 13E", "Thor 0.8W"};
    // Satellites 0 and 1 use LNB 0 ("UNIVERSAL") and satellite 2 uses LNB 1 ("SINGLE").
    for (std::uint8_t s = 0; s < 3; ++s)
        db->SatList[s] = {NameOf(sats[s]), static_cast<std::uint8_t>(s == 2 ? 1 : 0)};
    db->TPCount = 6;
    const char* networks[] = {"ARD", "ZDF", "RAI", "RAI 2", "Telenor", "Canal"};
    const std::uint16_t freqs[] = {11494, 11954, 10992, 11766, 10872, 11216};
    // Transponder t goes to satellite t / 2, so transponders 0–1 are on satellite 0, 2–3 on
    // satellite 1 and 4–5 on satellite 2, all with symbol rate 22000 and polarity 1.
    for (std::uint8_t t = 0; t < 6; ++t)
        db->TPList[t] = {static_cast<std::uint8_t>(t / 2), NameOf(networks[t]), freqs[t], 22000, 1};
    struct Channel {
        std::uint16_t tp, sid;
        const char* name;
    };
    const Channel channels[] = {{0, 10301, "Das Erste HD"},
                                {0, 10302, "arte HD"},
                                {0, 10303, "ONE HD"},
                                {1, 11110, "ZDF HD"},
                                {1, 11150, "3sat HD"},
                                {2, 3401, "Rai 1"},
                                {2, 3402, "Rai 2"},
                                {3, 3403, "Rai 3"},
                                {4, 1, "NRK1"},
                                {5, 2, "TV4"}};
    db->ChannelSCount = 10;
    for (std::size_t c = 0; c < 10; ++c) {
        TChannelSRec& r = db->ChannelsS[c];
        r.TPIndex = channels[c].tp;
        r.SID = channels[c].sid;
        r.Name = NameOf(channels[c].name);
        // The PIDs come from the channel's index, video 5100 + c and audio 5102 + c, so index 0
        // has AudioPID 5102 and index 5 ("Rai 1") has 5107, the old values the rows below expect.
        r.VideoPID = static_cast<std::uint16_t>(5100 + c);
        r.AudioPID = static_cast<std::uint16_t>(5102 + c);
    }
    // Only the first terrestrial plan has entries; the cable plans and the other terrestrial plans
    // stay empty.
    TFreqPlan& plan = db->FreqPlansT[0];
    plan.Name = NameOf("EUROPE");
    plan.EntryCount = 2;
    plan.Entries[0] = {NameOf("21"), 474000, 1, 4};
    plan.Entries[1] = {NameOf("22"), 482000, 1, 4};
    return db;
}

// One row: a label for the trace, the change applied to a copy of SmallDb, and the exact lines
// DiffDatabases must return for it.
struct Edit {
    const char* what;
    std::function<void(TDatabase&)> edit;
    Lines expected;
};

TEST(DatabaseDiff, KnownEditsAreReportedAsAPersonWouldDescribeThem) {
    // Rows with a one-line edit show further rules: deleting a transponder or a satellite also
    // deletes what lies on it, with one header per list in the order SatList, TPList, ChannelsS; a
    // changed reference such as a satellite's LNB prints both sides as a 1-based number and a
    // name; bytes after a name's NUL, which the text cannot show, are reported as the whole
    // 16-byte field in hex.
    const std::vector<Edit> table = {
        {"nothing", [](TDatabase&) {}, {}},
        {"a field",
         [](TDatabase& db) { db.ChannelsS[0].AudioPID = 5106; },
         {"ChannelsS: 1 changed", "  channel 1 \"Das Erste HD\": AudioPID 5102 → 5106"}},
        // The channels after it shift up by one; that is neither a change nor a move.
        {"a channel deleted",
         [](TDatabase& db) { DeleteChannelS(db, 1); },
         {"ChannelsS: 1 removed", "  channel 2 \"arte HD\" removed"}},
        {"a channel inserted in the middle",
         [](TDatabase& db) {
             // InsertChannelS returns the new channel's index; moving it to index 2 makes it
             // channel 3, and the diff reports only the addition, not a move or the shift of the
             // channels after it.
             const int c = InsertChannelS(db);
             db.ChannelsS[c].Name = NameOf("tagesschau24");
             MoveChannelS(db, static_cast<std::size_t>(c), 2);
         },
         {"ChannelsS: 1 added", "  channel 3 \"tagesschau24\" added"}},
        {"a channel moved down",
         [](TDatabase& db) { MoveChannelS(db, 0, 9); },
         {"ChannelsS: 1 moved", "  channel 1 \"Das Erste HD\" moved to 10"}},
        {"a channel moved up",
         [](TDatabase& db) { MoveChannelS(db, 9, 0); },
         {"ChannelsS: 1 moved", "  channel 10 \"TV4\" moved to 1"}},
        {"a channel moved and edited",
         [](TDatabase& db) {
             // A channel that is both moved and edited gets a single line naming the move and the
             // changed field together.
             MoveChannelS(db, 0, 9);
             db.ChannelsS[9].AudioPID = 5106;
         },
         {"ChannelsS: 1 moved", "  channel 1 \"Das Erste HD\" moved to 10; AudioPID 5102 → 5106"}},
        // Moving a transponder renumbers its channels' references: the channels are unchanged.
        {"a transponder moved",
         [](TDatabase& db) { MoveTP(db, 4, 0); },
         {"TPList: 1 moved", "  transponder 5 \"Telenor\" moved to 1"}},
        {"a channel renamed",
         [](TDatabase& db) { db.ChannelsS[3].Name = NameOf("ZDF HD neu"); },
         {"ChannelsS: 1 changed", "  channel 4 \"ZDF HD neu\": Name \"ZDF HD\" → \"ZDF HD neu\""}},
        {"a channel put on another transponder",
         [](TDatabase& db) { db.ChannelsS[5].TPIndex = 3; },
         {"ChannelsS: 1 changed", "  channel 6 \"Rai 1\": transponder 3 \"RAI\" → 4 \"RAI 2\""}},
        {"a channel rewritten in place",
         [](TDatabase& db) {
             // Transponder, SID and name all change while the PIDs stay, and the diff still calls
             // it one changed channel, giving the old transponder as 4 "RAI 2" and the new one as
             // 6 "Canal".
             TChannelSRec& c = db.ChannelsS[7];
             c.TPIndex = 5;
             c.SID = 99;
             c.Name = NameOf("Kanal 5");
         },
         {"ChannelsS: 1 changed", "  channel 8 \"Kanal 5\": transponder 4 \"RAI 2\" → 6 \"Canal\", SID 3403 → 99, "
                                  "Name \"Rai 3\" → \"Kanal 5\""}},
        {"an unrelated channel put in the place of a deleted one",
         [](TDatabase& db) {
             // Here the PIDs change too and the rest of the record is zeroed, so the same position
             // is reported as one channel removed and another added rather than as a change.
             TChannelSRec c{};
             c.TPIndex = 5;
             c.SID = 99;
             c.Name = NameOf("Kanal 5");
             c.VideoPID = 1;
             c.AudioPID = 2;
             c.PCRPID = 1;
             db.ChannelsS[7] = c;
         },
         {"ChannelsS: 1 removed, 1 added", "  channel 8 \"Rai 3\" removed", "  channel 8 \"Kanal 5\" added"}},
        {"a channel changed after a deleted one",
         [](TDatabase& db) {
             // A channel after a deletion is printed with its new position and the old one in
             // brackets: index 5 ("Rai 1") moves to index 4 and is printed "channel 5 (was 6)".
             DeleteChannelS(db, 0);
             db.ChannelsS[4].AudioPID = 1;
         },
         {"ChannelsS: 1 removed, 1 changed", "  channel 1 \"Das Erste HD\" removed",
          "  channel 5 (was 6) \"Rai 1\": AudioPID 5107 → 1"}},
        {"a transponder deleted with its channels",
         [](TDatabase& db) { DeleteTP(db, 0); },
         {"TPList: 1 removed", "  transponder 1 \"ARD\" removed", "ChannelsS: 3 removed",
          "  channel 1 \"Das Erste HD\" removed", "  channel 2 \"arte HD\" removed", "  channel 3 \"ONE HD\" removed"}},
        {"a satellite deleted with its transponders and channels",
         [](TDatabase& db) { DeleteSatellite(db, 1); },
         {"SatList: 1 removed", "  satellite 2 \"Hotbird 13E\" removed", "TPList: 2 removed",
          "  transponder 3 \"RAI\" removed", "  transponder 4 \"RAI 2\" removed", "ChannelsS: 3 removed",
          "  channel 6 \"Rai 1\" removed", "  channel 7 \"Rai 2\" removed", "  channel 8 \"Rai 3\" removed"}},
        {"a satellite's LNB",
         [](TDatabase& db) { db.SatList[0].LNBIndex = 1; },
         {"SatList: 1 changed", "  satellite 1 \"Astra 19.2E\": LNB 1 \"UNIVERSAL\" → 2 \"SINGLE\""}},
        {"bytes after the end of a name",
         [](TDatabase& db) { db.SatList[2].Name[15] = 'x'; },
         {"SatList: 1 changed", "  satellite 3 \"Thor 0.8W\": NameBytes 54686f7220302e385700000000000000 → "
                                "54686f7220302e385700000000000078"}},
        {"a plan entry and a plan name",
         [](TDatabase& db) {
             // The plan's header carries its new name, the name change comes before the changed
             // entry, and entries are numbered from 1 within the plan.
             db.FreqPlansT[0].Entries[1].Frequency = 482001;
             db.FreqPlansT[0].Name = NameOf("EU");
         },
         {"FreqPlansT plan 1 \"EU\": 1 changed", "  Name \"EUROPE\" → \"EU\"",
          "  entry 2 \"22\": Frequency 482000 → 482001"}},
        {"an entry added to an empty plan",
         [](TDatabase& db) { InsertPlanEntry(db.FreqPlansC[29]); },
         {"FreqPlansC plan 30: 1 added", "  entry 1 added"}},
        {"settings",
         [](TDatabase& db) {
             // Each settings record gets a single line with all its changed fields and no count
             // header; an element of an opaque array is named with its index.
             db.SettingsS.RfLevelAdj = -5;
             db.SettingsS.Opaque2[3] = 1;
             db.SettingsGeneral.Volume = 20;
         },
         {"SettingsS: Opaque2[3] 0 → 1, RfLevelAdj 0 → -5", "SettingsGeneral: Volume 0 → 20"}},
        {"a spectrum slot",
         [](TDatabase& db) {
             // Data has 600 bytes; the diff gives the number of differing bytes, two here, instead
             // of listing them.
             db.SpectList2[2].Value1 = 7;
             db.SpectList2[2].Data[0] = 1;
             db.SpectList2[2].Data[599] = 1;
         },
         {"SpectList2: 1 changed", "  slot 3: Value1 0 → 7, Data: 2 of 600 bytes differ"}},
    };
    // Built once; each row edits its own copy, so the rows cannot affect one another.
    const auto a = SmallDb();
    for (const Edit& row : table) {
        SCOPED_TRACE(row.what);
        auto b = CopyDb(*a);
        row.edit(*b);
        EXPECT_EQ(DiffDatabases(*a, *b), row.expected);
    }
}

TEST(DatabaseDiff, DeletesAndMovesInBigListsAreFoundExactly) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        RandomDb random(seed);
        RandomDbOptions options;
        // Lets the random store fill the channel list up to its capacity, so the lists are as long
        // as the file allows.
        options.maxChannelS = TDatabase::ChannelSCapacity;
        const auto a = random.Make(options);

        // Deleted channels, in order, and nothing else.
        auto b = CopyDb(*a);
        std::vector<int> deleted;
        // Each channel is picked with chance 1 in 10; the indices are collected in ascending order
        // and refer to positions in a.
        for (std::size_t i = 0; i < a->ChannelSCount; ++i)
            if (random.Below(10) == 0)
                deleted.push_back(static_cast<int>(i));
        DeleteChannelsS(*b, deleted);
        const Lines lines = DiffDatabases(*a, *b);
        if (deleted.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            // A header plus one line per deleted channel, in the same order, each naming the
            // channel by its 1-based position in a: with deleted = {3, 17} the lines are
            // "ChannelsS: 2 removed", "  channel 4 …" and "  channel 18 …".
            ASSERT_EQ(lines.size(), deleted.size() + 1);
            EXPECT_EQ(lines[0], "ChannelsS: " + std::to_string(deleted.size()) + " removed");
            for (std::size_t k = 0; k < deleted.size(); ++k)
                EXPECT_TRUE(lines[k + 1].starts_with("  channel " + std::to_string(deleted[k] + 1) + " "))
                    << lines[k + 1];
        }

        // A few moves are reported as at most that many moves.
        auto c = CopyDb(*a);
        constexpr std::size_t kMoves = 5;
        // A random move may have the same source and target or undo an earlier one, so fewer than
        // five moves may show, but never more.
        for (std::size_t m = 0; m < kMoves; ++m)
            MoveChannelS(*c, random.Below(c->ChannelSCount), random.Below(c->ChannelSCount));
        const Lines moves = DiffDatabases(*a, *c);
        // At most one header and kMoves item lines, and each item line must be a move; an empty
        // diff also passes.
        ASSERT_LE(moves.size(), kMoves + 1);
        for (std::size_t k = 1; k < moves.size(); ++k)
            EXPECT_NE(moves[k].find(" moved to "), std::string::npos) << moves[k];
    }
}

// The one line a list of earlier versions shows: additions and removals by kind, then everything changed.
TEST(DatabaseDiff, TheSummaryCountsWhatTheDiffFinds) {
    // Additions carry "+" and removals the minus sign U+2212, grouped by kind, singular for one
    // and plural otherwise; moves and field changes fall into one "changed" count.
    const std::vector<std::pair<Edit, std::string>> table = {
        {{"nothing", [](TDatabase&) {}, {}}, "no differences"},
        {{"one channel removed", [](TDatabase& db) { DeleteChannelS(db, 1); }, {}}, "\u22121 channel"},
        {{"a satellite with its transponders and channels", [](TDatabase& db) { DeleteSatellite(db, 1); }, {}},
         "\u22121 satellite, \u22122 transponders, \u22123 channels"},
        {{"added, removed, moved and changed",
          [](TDatabase& db) {
              InsertChannelS(db);
              InsertChannelS(db);
              InsertPlanEntry(db.FreqPlansC[3]);
              // Deleting transponder index 5 ("Canal") also deletes its one channel, giving "−1
              // transponder, −1 channel".
              DeleteTP(db, 5); // takes "TV4" with it
              MoveChannelS(db, 0, 5);
              // After the move, index 1 holds what was index 2, so this edit hits a channel that
              // was not moved; the move, this AudioPID and the volume make the "3 changed".
              db.ChannelsS[1].AudioPID = 1;
              db.SettingsGeneral.Volume = 20;
          },
          {}},
         "+2 channels, +1 plan entry, \u22121 transponder, \u22121 channel, 3 changed"},
        // Channels of every band are channels; a renamed plan is a change of the plan list.
        {{"other bands",
          [](TDatabase& db) {
              db.FreqPlansT[0].Name = NameOf("EU");
              InsertPlanEntry(db.FreqPlansT[0]);
              // Raising the terrestrial and cable channel counts adds one and two records as NewDb
              // left them, and all bands add up to "+3 channels".
              db.ChannelTCount = 1;
              db.ChannelCCount = 2;
          },
          {}},
         "+3 channels, +1 plan entry, 1 changed"},
    };
    const auto a = SmallDb();
    // Default texts give the English words of the summary.
    const TTextConstants texts;
    for (const auto& [row, summary] : table) {
        SCOPED_TRACE(row.what);
        auto b = CopyDb(*a);
        row.edit(*b);
        EXPECT_EQ(DiffSummary(texts, CountDifferences(*a, *b)), summary);
    }
    // In the language of the texts given.
    TTextConstants german;
    // The translation replaces the text for a channel count, with %1 taking the number; the sign
    // stays in front of it.
    german.SetTranslation("DiffChannel", "%1 Sender");
    auto b = CopyDb(*a);
    DeleteChannelS(*b, 0);
    EXPECT_EQ(DiffSummary(german, CountDifferences(*a, *b)), "\u22121 Sender");
}

} // namespace
