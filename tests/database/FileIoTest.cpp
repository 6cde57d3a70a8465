/*
 * Tests the database file layer from end to end. WriteDatabase must write exactly
 * SerializeDatabase's bytes, and ReadDatabase must rebuild an equal store. Each failure comes back
 * as an I/O status whose code and message follow TDbStatus::FromErrno. Write failures are injected
 * through TFileOps, a pair of write and fsync functions, and each one must leave the old target in
 * place and add no other file to the folder. Other tests cover file modes, the umask, symbolic
 * links and read-only targets.
 */
#include "FileTestSupport.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

using namespace db;

namespace fs = std::filesystem;

namespace {

// FailingWrite reports this errno; ENOSPC maps to code 101, "Disk full", which the tests expect to
// be reported against the folder.
int g_failErrno = ENOSPC;
ssize_t FailingWrite(int, const void*, std::size_t) {
    errno = g_failErrno;
    return -1;
}
// Accepts nothing and sets no errno; the expected message shows that WriteDatabase reports this
// lack of progress as a full disk.
ssize_t StuckWrite(int, const void*, std::size_t) {
    return 0;
}
ssize_t HalfWrite(int fd, const void* data, std::size_t size) {
    // Accept half of the first call, then report a full disk: a partial file must never replace the old.
    static bool first = true;
    if (first) {
        first = false;
        return ::write(fd, data, size / 2);
    }
    // Re-arms the flag, so the next WriteDatabase call again gets one half write before the
    // failure.
    first = true;
    errno = ENOSPC;
    return -1;
}
// EIO has no code of its own, so it keeps its system number and words and is reported against the
// target file rather than the folder.
int FailingFsync(int) {
    errno = EIO;
    return -1;
}

TEST(DatabaseFiles, WriteThenReadGivesTheSameStore) {
    TempDir dir;
    RandomDb rnd(21);
    auto db = rnd.Make();
    ASSERT_TRUE(WriteDatabase(dir / "a.db6", *db).ok());
    EXPECT_EQ(Slurp(dir / "a.db6"), SerializeDatabase(*db));
    auto back = NewDb();
    ASSERT_TRUE(ReadDatabase(dir / "a.db6", *back).ok());
    EXPECT_TRUE(SameDatabase(*db, *back, false));
    // Only a.db6 is left, so no temporary file stays beside the target after a successful write.
    EXPECT_EQ(dir.FileCount(), 1u);
}

TEST(DatabaseFiles, ReadErrorsHaveTheirNumbersAndLeaveTheStoreAlone) {
    TempDir dir;
    Spit(dir / "plain", {1, 2, 3});
    // A single byte is too short for a database; reading it gives code 100, "Read beyond end of
    // file".
    Spit(dir / "short", {0xA0});
    fs::create_directory(dir / "folder");
    // The link points at its own name, so resolving it fails with ELOOP.
    fs::create_symlink("loop.db6", dir / "loop.db6");
    struct Case {
        std::string path;
        int code;
        std::string text; // after the path and ": "
    };
    // Every message names the file and says why in words.
    const std::vector<Case> cases = {
        {dir / "missing.db6", 2, "File not found"},
        {dir / "plain/inside.db6", 3, "Not a directory"},
        {dir / std::string(300, 'n'), 3, "File name too long"},
        {dir / "loop.db6", ELOOP, "Too many levels of symbolic links"},
        {dir / "short", 100, "Read beyond end of file"},
    };
    for (const Case& c : cases) {
        RandomDb rnd(5);
        auto db = rnd.Make();
        // This snapshot is compared after the failed read, because a read that fails must not
        // change the store.
        auto before = CopyDb(*db);
        const TDbStatus status = ReadDatabase(c.path, *db);
        EXPECT_EQ(status.kind, TDbStatus::Kind::Io) << c.path;
        EXPECT_EQ(status.ioCode, c.code) << c.path;
        EXPECT_EQ(status.message, c.path + ": " + c.text) << c.path;
        EXPECT_TRUE(IdenticalStore(*db, *before)) << c.path;
    }
}

// Several errnos share one code: EACCES, EPERM and EROFS all give 5, and ENOSPC and EDQUOT both
// give 101.
TEST(DatabaseFiles, ErrnoMapping) {
    const std::vector<std::pair<int, int>> cases = {
        {ENOENT, 2}, {ENAMETOOLONG, 3}, {ENOTDIR, 3},  {EMFILE, 4},   {ENFILE, 4}, {EACCES, 5},
        {EPERM, 5},  {EROFS, 5},        {ENOSPC, 101}, {EDQUOT, 101}, {EIO, EIO},  {EISDIR, EISDIR},
    };
    for (const auto& [err, code] : cases)
        EXPECT_EQ(TDbStatus::FromErrno(err).ioCode, code) << err;
    // A system error outside the named ones keeps its own number and has its own words, even where the
    // number collides with one of the named errors (EIO is 5, which is not "File access denied").
    EXPECT_EQ(TDbStatus::FromErrno(EIO).message, "Input/output error");
    EXPECT_EQ(TDbStatus::FromErrno(EROFS).message, "Read-only file system");
    EXPECT_EQ(TDbStatus::FromErrno(ELOOP, "/a/b").message, "/a/b: Too many levels of symbolic links");
    // EHWPOISON has no words of its own, so the message is "I/O error " followed by its number.
    EXPECT_EQ(TDbStatus::FromErrno(EHWPOISON).message, "I/O error " + std::to_string(EHWPOISON));
    EXPECT_EQ(IoErrorText(4), "Too many open files");
    EXPECT_EQ(IoErrorText(101), "Disk full");
    // 13 is not one of the named codes, so it gets the generic text.
    EXPECT_EQ(IoErrorText(13), "I/O error 13");
}

TEST(DatabaseFiles, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string target = dir / "keep.db6";
    const std::vector<std::uint8_t> old = {0xA0, 0x24, 'o', 'l', 'd'};
    Spit(target, old);
    RandomDb rnd(8);
    auto db = rnd.Make();

    struct Case {
        TFileOps ops;
        std::string message;
    };
    // A full disk is the folder's; a failed flush the file's.
    const std::vector<Case> cases = {
        {{&FailingWrite, &::fsync}, dir.path() + ": Disk full"},
        {{&StuckWrite, &::fsync}, dir.path() + ": Disk full"},
        {{&HalfWrite, &::fsync}, dir.path() + ": Disk full"},
        {{&::write, &FailingFsync}, target + ": Input/output error"},
    };
    // Each case writes to the same target, so each one must leave exactly the old bytes and the
    // single file.
    for (const Case& c : cases) {
        const TDbStatus status = WriteDatabase(target, *db, c.ops);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(Slurp(target), old);
        EXPECT_EQ(dir.FileCount(), 1u);
    }
}

TEST(DatabaseFiles, ReadOnlyTargetsAndFoldersAreRefused) {
    TempDir dir;
    const std::string target = dir / "ro.db6";
    Spit(target, {1, 2, 3});
    ::chmod(target.c_str(), 0444);
    auto db = NewDb();
    const TDbStatus status = WriteDatabase(target, *db);
    EXPECT_EQ(status.ioCode, 5);
    EXPECT_EQ(status.message, target + ": File access denied");
    EXPECT_EQ(Slurp(target), (std::vector<std::uint8_t>{1, 2, 3}));

    // A read-only file can still be loaded.
    ASSERT_TRUE(WriteDatabase(dir / "src.db6", *db).ok());
    ::chmod((dir / "src.db6").c_str(), 0444);
    EXPECT_TRUE(ReadDatabase(dir / "src.db6", *db).ok());

    fs::create_directory(dir / "sub");
    // A folder given as the target is refused with code 5, and a path whose parent folder is
    // missing gives 2.
    EXPECT_EQ(WriteDatabase(dir / "sub", *db).ioCode, 5);
    EXPECT_EQ(WriteDatabase(dir / "nowhere/x.db6", *db).ioCode, 2);
}

TEST(DatabaseFiles, PermissionsAndLinksAreKept) {
    TempDir dir;
    auto db = NewDb();
    const std::string target = dir / "perm.db6";
    Spit(target, {0});
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteDatabase(target, *db).ok());
    EXPECT_EQ(ModeOf(target), 0640u);

    // With umask 022, a newly created file is expected to end up with mode 0644.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteDatabase(dir / "new.db6", *db).ok());
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir / "new.db6"), 0644u);

    fs::create_directory(dir / "real");
    Spit(dir / "real/data.db6", {0});
    fs::create_symlink("real/data.db6", dir / "link.db6");
    // Writing through the link replaces the file it points to, and the link itself stays a link.
    ASSERT_TRUE(WriteDatabase(dir / "link.db6", *db).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.db6"));
    EXPECT_EQ(Slurp(dir / "real/data.db6").size(), kEmptyDatabaseFileSize);

    // A dangling link gets its target created.
    fs::create_symlink("real/later.db6", dir / "dangling.db6");
    ASSERT_TRUE(WriteDatabase(dir / "dangling.db6", *db).ok());
    EXPECT_EQ(Slurp(dir / "real/later.db6").size(), kEmptyDatabaseFileSize);
}

} // namespace
