#include "database/Recovery.h"
#include "FileTestSupport.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "database/Versions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/time.h>

using namespace db;

namespace {

std::vector<std::uint8_t> ImageOf(const TDatabase& db) {
    return SerializeDatabase(db);
}

// Sets a file's modification time `seconds` away from now, so that tests need not sleep to order files.
void Age(const std::string& path, int seconds) {
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec += seconds;
    times[1] = times[0];
    ::utimes(path.c_str(), times);
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// An editor that dies with unsaved changes: its writer ends without cleaning up, as after kill -9 the
// kernel lets go of its lock and leaves the files.
TRecoveryPaths Crash(const std::string& folder, const TDatabase& db, const std::string& original) {
    TRecoveryWriter writer(folder);
    writer.Write(db, original);
    writer.Wait();
    return writer.Paths();
}

TEST(Versions, FileNamesAreMadeSafe) {
    const std::pair<std::string, std::string> table[] = {
        {"plain.db6", "plain.db6"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {".hidden", "_hidden"},
        {"..", "_."},
        {"", "_"},
        {std::string("tab\there\x7f"), "tab_here_"},
    };
    for (const auto& [name, safe] : table)
        EXPECT_EQ(SafeFileName(name), safe) << name;
    // Cut at 200 bytes, never inside a character: "ä" is two bytes, the 100th would end at byte 200.
    std::string umlauts = "x";
    for (int i = 0; i < 150; ++i)
        umlauts += "\xc3\xa4";
    EXPECT_EQ(SafeFileName(umlauts).size(), 199u);
}

TEST(Versions, TheReplacedBytesAreKeptAndOnlyTheNewestStay) {
    TempDir dir;
    const std::string root = dir / "versions";
    const std::string file = dir / "my.db6";
    EXPECT_TRUE(KeepVersion(root, file, 3).path.empty()) << "a file not there yet has nothing to keep";

    std::vector<std::vector<std::uint8_t>> contents;
    for (std::uint8_t n = 0; n < 5; ++n) {
        contents.push_back({n, n, n});
        Spit(file, contents.back());
        const TKeptVersion kept = KeepVersion(root, file, 3);
        ASSERT_TRUE(kept.ok()) << kept.status.message;
        EXPECT_EQ(Slurp(kept.path), contents.back());
        Age(kept.path, -100 + n); // kept in this order, a second apart
        // Saving the same bytes again keeps nothing new.
        EXPECT_TRUE(KeepVersion(root, file, 3).path.empty());
    }
    const std::vector<TVersion> versions = ListVersions(root, file);
    ASSERT_EQ(versions.size(), 3u);
    for (std::size_t v = 0; v < 3; ++v) {
        EXPECT_EQ(Slurp(versions[v].path), contents[4 - v]) << "newest first";
        EXPECT_EQ(versions[v].size, 3u);
    }
    EXPECT_EQ(VersionFolder(root, file), root + "/my.db6");
    EXPECT_TRUE(KeepVersion(root, file, 0).path.empty()) << "keeping none is keeping none";
}

TEST(Versions, AFolderThatCannotBeMadeIsReportedWithItsPath) {
    TempDir dir;
    const std::string file = dir / "my.db6";
    Spit(file, {1, 2, 3});
    Spit(dir / "blocked", {0}); // a file where the versions folder should go
    const TKeptVersion kept = KeepVersion(dir / "blocked", file, 20);
    EXPECT_FALSE(kept.ok());
    EXPECT_EQ(kept.path, dir / "blocked/my.db6");
}

// Opening an earlier version is one step that leaves nothing of the store it replaces, byte for byte.
TEST(Versions, ReplacingTheStoreLeavesNothingOfTheFormerOne) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        RandomDb rnd(seed);
        const std::shared_ptr<TDatabase> version = rnd.Make();
        rnd.Fill(version->SpectList2[3]);
        auto db = rnd.Make();
        ReplaceStoreEdit(version).mutate(*db);
        EXPECT_EQ(ImageOf(*db), ImageOf(*version)) << seed;
    }
}

TEST(Recovery, TwoEditorsKeepTheirChangesApartAndARunningOneIsNeverTaken) {
    TempDir dir;
    const std::string folder = dir / "recovery";
    const auto a = FixtureStore();
    auto b = CopyDb(*a);
    DeleteChannelS(*b, 0);

    TRecoveryWriter first(folder, "100-1");
    TRecoveryWriter second(folder, "200-1");
    first.Write(*a, "/data/a.db6");
    second.Write(*b, "/data/b.db6");
    first.Wait();
    second.Wait();
    EXPECT_EQ(Slurp(first.Paths().database), ImageOf(*a));
    EXPECT_EQ(Slurp(second.Paths().database), ImageOf(*b));
    EXPECT_TRUE(FindRecoveryOrphans(folder).empty()) << "both editors are running";

    // The first ends cleanly: its slot goes. The second dies: its changes are found, with their file.
    first.Close();
    first.Wait();
    const TRecoveryPaths dead = Crash(folder, *b, "/data/b2.db6");
    std::vector<TRecoveryOrphan> orphans = FindRecoveryOrphans(folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].paths.database, dead.database);
    EXPECT_EQ(orphans[0].original, "/data/b2.db6");
    EXPECT_FALSE(Exists(first.Paths().lock));
    EXPECT_FALSE(Exists(first.Paths().database));
    // Whoever looks at an orphan holds its lock: a second editor starting now does not offer it too.
    EXPECT_TRUE(FindRecoveryOrphans(folder).empty());
    orphans.clear();
    EXPECT_EQ(FindRecoveryOrphans(folder).size(), 1u);
}

TEST(Recovery, RemovingAfterAWriteLeavesNoDatabaseAndNothingIsWrittenWithoutAJob) {
    TempDir dir;
    const std::string folder = dir / "recovery";
    const auto db = FixtureStore();
    TRecoveryWriter writer(folder);
    writer.Remove();
    writer.Wait();
    EXPECT_FALSE(Exists(folder)) << "nothing on disk before the first change";
    writer.Write(*db, "/data/a.db6");
    writer.Wait();
    EXPECT_EQ(writer.Writes(), 1u);
    writer.Remove();
    writer.Wait();
    EXPECT_EQ(writer.Writes(), 1u);
    EXPECT_FALSE(Exists(writer.Paths().database));
    EXPECT_FALSE(Exists(writer.Paths().file));
    EXPECT_TRUE(Exists(writer.Paths().lock)) << "the slot stays this editor's while it runs";
}

TEST(Recovery, OrphansAreJudgedAgainstTheFileTheyBelongTo) {
    TempDir dir;
    const std::string folder = dir / "recovery";
    const std::string original = dir / "my.db6";
    const auto saved = FixtureStore();
    auto edited = CopyDb(*saved);
    DeleteChannelS(*edited, 0);
    Spit(original, ImageOf(*saved));
    Age(original, -60);

    struct Case {
        const char* what;
        const TDatabase& kept;
        int fileAge; // seconds from now
        TRecoveryVerdict verdict;
    };
    const Case table[] = {
        {"newer and different", *edited, -60, TRecoveryVerdict::Offer},
        {"what the file holds", *saved, -60, TRecoveryVerdict::SameAsFile},
        {"saved after it", *edited, +60, TRecoveryVerdict::OlderThanFile},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const TRecoveryPaths paths = Crash(folder, c.kept, original);
        Age(original, c.fileAge);
        std::vector<TRecoveryOrphan> orphans = FindRecoveryOrphans(folder);
        ASSERT_EQ(orphans.size(), 1u);
        const TRecoveryJudgement judged = JudgeRecoveryOrphan(orphans[0]);
        EXPECT_EQ(judged.verdict, c.verdict);
        if (c.verdict == TRecoveryVerdict::Offer) {
            ASSERT_TRUE(judged.store);
            EXPECT_EQ(ImageOf(*judged.store), ImageOf(*edited));
        }
        orphans[0].Discard();
        EXPECT_FALSE(Exists(paths.database));
    }

    // A file of the original's name that has gone: the changes are all there is.
    const TRecoveryPaths gone = Crash(folder, *edited, dir / "gone.db6");
    std::vector<TRecoveryOrphan> orphans = FindRecoveryOrphans(folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(JudgeRecoveryOrphan(orphans[0]).verdict, TRecoveryVerdict::Offer);
    // Moved aside, it is a database of its own.
    ASSERT_TRUE(orphans[0].MoveDatabase(dir / "recovered.db6").ok());
    EXPECT_EQ(Slurp(dir / "recovered.db6"), ImageOf(*edited));
    EXPECT_FALSE(Exists(gone.file));
    EXPECT_FALSE(Exists(gone.lock));
}

TEST(Recovery, ACorruptOrphanIsReportedAndLeftInPlace) {
    TempDir dir;
    const std::string folder = dir / "recovery";
    const auto db = FixtureStore();
    const TRecoveryPaths paths = Crash(folder, *db, dir / "my.db6");
    Spit(paths.database, {1, 2, 3});
    {
        std::vector<TRecoveryOrphan> orphans = FindRecoveryOrphans(folder);
        ASSERT_EQ(orphans.size(), 1u);
        const TRecoveryJudgement judged = JudgeRecoveryOrphan(orphans[0]);
        EXPECT_EQ(judged.verdict, TRecoveryVerdict::Unreadable);
        EXPECT_FALSE(judged.problem.ok());
    }
    EXPECT_EQ(Slurp(paths.database), (std::vector<std::uint8_t>{1, 2, 3}));
    // A side file that is not ours says nothing about where the changes belong.
    Spit(paths.database, ImageOf(*db));
    Spit(paths.file, {'x'});
    std::vector<TRecoveryOrphan> orphans = FindRecoveryOrphans(folder);
    ASSERT_EQ(orphans.size(), 1u);
    const TRecoveryJudgement judged = JudgeRecoveryOrphan(orphans[0]);
    EXPECT_EQ(judged.verdict, TRecoveryVerdict::Unreadable);
    EXPECT_NE(judged.problem.message.find(paths.file), std::string::npos);
}

} // namespace
