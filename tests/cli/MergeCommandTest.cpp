// db6 merge and order as commands: what they print, what they write, and that a refusal or a file that
// cannot be read leaves nothing behind.

#include "Db6Runner.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/SampleDatabase.h"
#include "interchange/DatabaseDiff.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

using namespace db;
using namespace ix;

namespace {

// A new database filled by BuildSampleDatabase.
std::unique_ptr<TDatabase> Sample() {
    auto db = NewDb();
    BuildSampleDatabase(*db);
    return db;
}

// The ASSERT only returns from this helper, so the calling test goes on after a write failure.
void Put(const Db6Runner& db6, const std::string& name, const TDatabase& db) {
    ASSERT_TRUE(WriteDatabase(db6.In(name).string(), db).ok());
}

// A failed read is recorded without stopping, and the fresh database is still returned.
std::unique_ptr<TDatabase> Get(const Db6Runner& db6, const std::string& name) {
    auto db = NewDb();
    EXPECT_TRUE(ReadDatabase(db6.In(name).string(), *db).ok());
    return db;
}

// The example with three satellites and a terrestrial plan removed and a channel renamed.
std::unique_ptr<TDatabase> Trimmed(const TDatabase& sample) {
    // The satellites are deleted from the highest index down, so each index still names the same
    // satellite of the sample whatever a deletion does to the records after it. Terrestrial plan 0
    // becomes a default TFreqPlan.
    auto db = CopyDb(sample);
    DeleteSatellite(*db, 7);
    DeleteSatellite(*db, 4);
    DeleteSatellite(*db, 0);
    db->FreqPlansT[0] = TFreqPlan{};
    db->ChannelsS[0].Name = NameOf("Mine");
    return db;
}

// file.db6 is the trimmed sample and other.db6 is the full sample. The merge must restore the
// counts of the sample while leaving the trimmed records first and unchanged.
TEST(MergeCommand, BringsBackWhatTheFileLacksAndKeepsItsOwnRecords) {
    Db6Runner db6;
    const auto sample = Sample();
    const auto trimmed = Trimmed(*sample);
    Put(db6, "file.db6", *trimmed);
    Put(db6, "other.db6", *sample);

    const auto r = db6.Run("merge file.db6 other.db6 out.db6");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The three deleted satellites come back, along with as many transponders and satellite
    // channels as the trimming removed. The emptied terrestrial plan is restored as plan 1.
    EXPECT_EQ(r.out, "Satellites: 3 added\n"
                     "Transponders: " +
                         std::to_string(sample->TPCount - trimmed->TPCount) + " added\n" +
                         "Satellite channels: " + std::to_string(sample->ChannelSCount - trimmed->ChannelSCount) +
                         " added\n" + "Terrestrial plans: \"EUROPE UHF\" added as plan 1 with 49 entries\n");
    const auto out = Get(db6, "out.db6");
    EXPECT_EQ(out->SatCount, sample->SatCount);
    EXPECT_EQ(out->TPCount, sample->TPCount);
    EXPECT_EQ(out->ChannelSCount, sample->ChannelSCount);
    // The file's records first, unchanged, its renamed channel among them; then the satellites it lacked.
    EXPECT_TRUE(std::equal(trimmed->ChannelsS.begin(), trimmed->ChannelsS.begin() + trimmed->ChannelSCount,
                           out->ChannelsS.begin()));
    EXPECT_EQ(NameToStr(out->ChannelsS[0].Name), "Mine");
    // The sample has 8 satellites and the trimmed file keeps 5, at indices 0..4. The three it
    // lacked are appended at 5, 6 and 7 in the sample's order: 0, 4, 7.
    EXPECT_EQ(out->SatList[5].Name, sample->SatList[0].Name);
    EXPECT_EQ(out->SatList[6].Name, sample->SatList[4].Name);
    EXPECT_EQ(out->SatList[7].Name, sample->SatList[7].Name);

    // Merging again brings nothing; --only limits what comes.
    const auto again = db6.Run("merge out.db6 other.db6 again.db6");
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "Nothing to add: this database holds every record of the other.\n");
    // --only is given twice, once after the file names. The output names only the terrestrial
    // plan, the one plan the trimmed file lacks.
    const auto plans = db6.Run("merge --only plans-t file.db6 other.db6 plans.db6 --only plans-c");
    EXPECT_EQ(plans.code, 0);
    EXPECT_EQ(plans.out, "Terrestrial plans: \"EUROPE UHF\" added as plan 1 with 49 entries\n");
}

// Every case runs in a fresh directory holding the same files. Each must exit with its code, print
// exactly its message, leave standard output empty and leave the file set unchanged.
TEST(MergeCommand, RefusalsAndTroubleWriteNothing) {
    struct Case {
        const char* what;
        std::string args;
        int code;
        std::string err;
    };
    const std::vector<Case> table = {
        {"too many cable channels", "merge full.db6 other.db6 out.db6", 1,
         "Cable channels: this needs room for 1010, the list holds at most 1000. Nothing was changed.\n"},
        {"an unknown list", "merge --only lnbs file.db6 other.db6 out.db6", 1,
         "db6: unknown list 'lnbs' for --only; see db6 --help\n"},
        {"order has no plans to put in order", "order --only plans-t file.db6 other.db6 out.db6", 1,
         "db6: unknown list 'plans-t' for --only; see db6 --help\n"},
        {"FILE missing", "merge missing.db6 other.db6 out.db6", 2, "missing.db6: File not found\n"},
        {"OTHER not a database", "merge file.db6 text.db6 out.db6", 2, "text.db6: File Error, wrong file type.\n"},
        {"REFERENCE missing", "order file.db6 missing.db6 out.db6", 2, "missing.db6: File not found\n"},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.what);
        Db6Runner db6;
        auto full = NewDb();
        // The cable channel list is filled to capacity. Merging the sample's 10 cable channels
        // would then need 1000 + 10 = 1010 places, which the message reports.
        full->ChannelCCount = TDatabase::ChannelCCapacity;
        Put(db6, "full.db6", *full);
        Put(db6, "file.db6", *NewDb());
        Put(db6, "other.db6", *Sample());
        db6.Write("text.db6", "hello");
        const auto before = db6.Files();
        const auto r = db6.Run(row.args);
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(db6.Files(), before);
    }
    Db6Runner db6;
    // The wrong number of file names (two for merge, four for order) gives exit status 2.
    EXPECT_EQ(db6.Run("merge a.db6 b.db6").code, 2);
    EXPECT_EQ(db6.Run("order a.db6 b.db6 c.db6 d.db6").code, 2);
}

// The reference has its satellites reversed, cable channel 0 moved to position 9, and satellite
// channel 0 deleted. Ordering the unchanged sample by it must then reproduce the reference apart
// from that one channel.
TEST(OrderCommand, PutsTheFileInTheReferencesOrder) {
    Db6Runner db6;
    const auto sample = Sample();
    auto reference = CopyDb(*sample);
    std::vector<std::size_t> reversed(reference->SatCount);
    // Filling through reverse iterators writes 0 into the last slot and counts up towards the
    // front. For 8 satellites this gives 7, 6, ..., 0.
    std::iota(reversed.rbegin(), reversed.rend(), std::size_t{0});
    ReorderSatellites(*reference, reversed);
    MoveChannelC(*reference, 0, 9);
    DeleteChannelS(*reference, 0);
    Put(db6, "file.db6", *sample);
    Put(db6, "reference.db6", *reference);

    const auto r = db6.Run("order file.db6 reference.db6 out.db6");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Satellites: 8 of 8 moved\n"
                     "Transponders: 0 of " +
                         std::to_string(sample->TPCount) + " moved\n" + "Satellite channels: " +
                         std::to_string(sample->ChannelSCount) + " of " + std::to_string(sample->ChannelSCount) +
                         " moved; 1 that the other database lacks follow in their own order\n" +
                         "Terrestrial channels: 0 of 12 moved\n" + "Cable channels: 10 of 10 moved\n");
    // With the one channel the reference lacks at the end, the file is the reference.
    const auto out = Get(db6, "out.db6");
    // The channel the reference lacks ends up last. Once it is deleted, DiffDatabases must find no
    // difference at all.
    EXPECT_EQ(out->ChannelsS[out->ChannelSCount - 1], sample->ChannelsS[0]);
    DeleteChannelS(*out, out->ChannelSCount - 1u);
    EXPECT_EQ(DiffDatabases(*reference, *out), std::vector<std::string>{});
}

} // namespace
