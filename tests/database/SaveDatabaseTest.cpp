/*
 * Tests for SaveDatabase, which writes one database image to a chosen file and to a working copy,
 * reads each back to compare, and reports failures per file. When the chosen file cannot be
 * replaced, the result carries an in-place reason, and a second call with `inPlace` and a backup
 * folder writes over it after a backup. Faults come either from TFileOps function pointers
 * (CorruptingWrite, FullAfterFirstFile, sharing `g_writes`) or from the global `g_faults` hook
 * behind FaultyOps, which is keyed on the call kind, descriptor and flags. Each case builds fresh
 * folders and then checks the messages, both files' bytes and that no stray file is left behind.
 */
#include "database/SaveDatabase.h"
#include "FaultyFileOps.h"
#include "FileTestSupport.h"
#include "Immutable.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace db;

namespace fs = std::filesystem;

namespace {

// A disk that stores one byte wrong and reports success: only reading back can tell.
ssize_t CorruptingWrite(int fd, const void* data, std::size_t size) {
    // The bytes are copied so the caller's buffer stays intact. The full size is then passed on,
    // so the write reports complete success.
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data),
                                   static_cast<const std::uint8_t*>(data) + size);
    // XOR with 0x5A always changes the byte, so the read-back comparison must fail.
    copy.back() ^= 0x5A;
    return ::write(fd, copy.data(), copy.size());
}

// The first file written succeeds, every later one finds the disk full.
int g_writes = 0;
ssize_t FullAfterFirstFile(int fd, const void* data, std::size_t size) {
    // The count is of write calls since the last reset (see the reset before each save), not of
    // files. The first call passes through, and every later one fails with ENOSPC.
    if (g_writes++ > 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

// A missing folder is simulated by placing that file under a `gone` folder that is never created.
struct SaveCase {
    const char* what;
    TFileOps ops;
    bool workDirMissing;
    bool targetDirMissing;
    std::string targetMessage; // empty: the chosen file is saved; {x} stands for the path x (below)
    std::string workMessage;   // empty: the working copy is updated
    // The in-place reason SaveDatabase should report. It is None when the failure is not about
    // replacing the file.
    TInPlaceReason offer = TInPlaceReason::None;
};

// The message with {name} replaced by the path of that name.
std::string Expand(std::string message, const std::vector<std::pair<std::string, std::string>>& paths) {
    // Every occurrence of each name is replaced, with the two braces included in the cut. Example:
    // "{gone}: File not found" becomes ".../savetest.42/gone: File not found".
    for (const auto& [name, path] : paths) {
        for (std::size_t at; (at = message.find("{" + name + "}")) != std::string::npos;)
            message.replace(at, name.size() + 2, path);
    }
    return message;
}

} // namespace

TEST(SaveDatabase, WritesAndComparesBothFilesAndSaysWhatFailed) {
    const TFileOps system = TFileOps::System();
    const std::vector<SaveCase> cases = {
        {"both written", system, false, false, "", ""},
        // The working copy is a convenience: without it the chosen file is still saved.
        {"working copy folder missing", system, true, false, "", "{gone}: File not found"},
        {"read back differs",
         {&CorruptingWrite, system.fsync},
         false,
         false,
         "{target}: The file on disk does not match the data written",
         "{work}: The file on disk does not match the data written"},
        {"target folder missing", system, false, true, "{gone}: File not found", ""},
        // Room for one copy, not for a second beside the chosen file: writing that in place would still fit.
        {"disk full at the second file",
         {&FullAfterFirstFile, system.fsync},
         false,
         false,
         "{out}: Disk full",
         "",
         TInPlaceReason::FolderRefusesTemporary},
    };
    // A fixed seed makes every case save the same store, so one expected image serves them all.
    RandomDb rnd(21);
    auto db = rnd.Make();
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id keeps parallel test runs apart. Removing the folder first clears anything
        // left by an earlier run.
        const fs::path dir = fs::temp_directory_path() / ("savetest." + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "prog");
        fs::create_directories(dir / "out");
        const std::string work = (dir / (c.workDirMissing ? "gone" : "prog") / "DVB_ZTQ.db6").string();
        const std::string target = (dir / (c.targetDirMissing ? "gone" : "out") / "mine.db6").string();
        const std::vector<std::uint8_t> old = {1, 2, 3};
        // The target starts as bytes 1,2,3, so a failed case can prove that it was left exactly as
        // it was.
        if (!c.targetDirMissing)
            std::ofstream(target, std::ios::binary).write("\x01\x02\x03", 3);
        g_writes = 0;

        const TSaveResult r = SaveDatabase(*db, work, target, c.ops);
        const std::vector<std::pair<std::string, std::string>> paths = {
            {"gone", (dir / "gone").string()}, {"out", (dir / "out").string()}, {"work", work}, {"target", target}};
        // Success depends on the target alone. A working-copy failure is reported only in
        // `workingCopy`.
        EXPECT_EQ(r.ok(), c.targetMessage.empty());
        EXPECT_EQ(r.status.message, Expand(c.targetMessage, paths));
        // The result names the target's path only when the target is what failed.
        EXPECT_EQ(r.path, c.targetMessage.empty() ? "" : target);
        EXPECT_EQ(r.inPlaceOffer, c.offer);
        EXPECT_EQ(r.workingCopy.message, Expand(c.workMessage, paths));
        if (c.targetMessage.empty()) {
            EXPECT_EQ(Slurp(target), image);
        } else if (!c.targetDirMissing) {
            EXPECT_EQ(Slurp(target), old); // the chosen file is never half replaced, nor by wrong bytes
        }
        if (c.workMessage.empty()) {
            EXPECT_EQ(Slurp(work), image);
        }
        // No temporary file anywhere.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), {}), c.targetDirMissing ? 0 : 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "prog"), {}), c.workMessage.empty() ? 1 : 0);
        fs::remove_all(dir);
    }
}

// The target may be the working copy itself, or a symlink to it. Both saves must succeed.
TEST(SaveDatabase, TheWorkingCopyItselfIsAValidTarget) {
    const fs::path dir = fs::temp_directory_path() / ("savetest2." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string work = (dir / "DVB_ZTQ.db6").string();
    const std::string link = (dir / "link.db6").string();
    auto db = RandomDb(22).Make();
    ASSERT_TRUE(SaveDatabase(*db, work, work).ok());
    fs::create_symlink(work, link);
    ASSERT_TRUE(SaveDatabase(*db, work, link).ok());
    // The symlink still exists, so the save wrote through the link rather than putting a new file
    // in its place.
    EXPECT_TRUE(fs::is_symlink(link)); // written through, not replaced
    EXPECT_EQ(Slurp(link), SerializeDatabase(*db));
    fs::remove_all(dir);
}

TEST(FileFormat, SerializeRefusesAShortBuffer) {
    auto db = RandomDb(23).Make();
    // The buffer is one byte short of DatabaseFileSize. Serializing must fail and leave every 0xEE
    // filler byte unchanged; at the exact size it succeeds.
    std::vector<std::uint8_t> out(DatabaseFileSize(*db) - 1, 0xEE);
    EXPECT_FALSE(SerializeDatabase(*db, out));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xEE; }));
    out.resize(out.size() + 1);
    EXPECT_TRUE(SerializeDatabase(*db, out));
}

namespace {

// The folder of the file `fd` is open on; an unnamed temporary file shows as "FOLDER/#INODE (deleted)".
std::string FolderOf(int fd) {
    // readlink does not add a NUL, so the string is cut to the returned length. On failure (-1) it
    // becomes empty.
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link.data(), link.size());
    link.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return link.substr(0, link.rfind('/'));
}

// Each way the chosen file's folder or the file itself refuses a normal replace.
enum class Refusal { NoNewFile, RoomForOneCopy, MoreNames, ImmutableFolder };

} // namespace

TEST(SaveDatabase, AFileThatCannotBeReplacedIsOfferedAnInPlaceWriteAfterABackup) {
    struct Case {
        const char* what;
        Refusal refusal;
        std::string message;
        TInPlaceReason offer;
    };
    const std::vector<Case> cases = {
        {"the folder takes no new file", Refusal::NoNewFile, "{out}: File access denied",
         TInPlaceReason::FolderRefusesTemporary},
        {"room for one copy, not two", Refusal::RoomForOneCopy, "{out}: Disk full",
         TInPlaceReason::FolderRefusesTemporary},
        {"the file has another name", Refusal::MoreNames,
         "{target}: The file has 2 names (hard links); replacing it would separate them", TInPlaceReason::HardLinks},
        {"an immutable folder", Refusal::ImmutableFolder, "{out}: Operation not permitted",
         TInPlaceReason::FolderRefusesTemporary},
    };
    const auto db = RandomDb(31).Make();
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "prog");
        fs::create_directory(dir / "out");
        const std::string out = dir / "out";
        const std::string work = dir / "prog/DVB_ZTQ.db6";
        const std::string target = dir / "out/mine.db6";
        const std::vector<std::uint8_t> old(30000, 0x5A); // longer than the new file: in place must cut it
        Spit(target, old);
        g_faults.Reset();
        if (c.refusal == Refusal::NoNewFile) {
            // The hook returns an errno to inject, or 0 to let the call run. Here, only the
            // creation of a temporary file in `out` is refused.
            g_faults.hook = [&](TCall call, int fd, const char*, int flags) {
                return CreatesTemporary(call, flags) && Is(fd, out) ? EACCES : 0;
            };
        } else if (c.refusal == Refusal::RoomForOneCopy) {
            // Writes to any file in `out` other than the target fail. Writing the target in place
            // still fits.
            g_faults.hook = [&](TCall call, int fd, const char*, int) {
                return call == TCall::Write && FolderOf(fd) == out && !Is(fd, target) ? ENOSPC : 0;
            };
        } else if (c.refusal == Refusal::MoreNames) {
            // A second hard link gives the target two names, which a replace would split apart.
            ASSERT_EQ(::link(target.c_str(), (dir / "out/other.db6").c_str()), 0);
        }
        const ImmutableGuard immutable(c.refusal == Refusal::ImmutableFolder ? out : "");
        // Where the immutable flag cannot be set, that case is skipped instead of failing.
        if (c.refusal == Refusal::ImmutableFolder && !immutable.set()) {
            std::printf("note: no immutable flag on this machine; not tested\n");
            continue;
        }
        // A snapshot of `out`'s entries, used to prove that neither save adds or leaves a file
        // there.
        const std::vector<std::string> names = dir.Names("out");

        TSaveResult r = SaveDatabase(*db, work, target, FaultyOps());
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.status.message, Expand(c.message, {{"out", out}, {"target", target}}));
        EXPECT_EQ(r.inPlaceOffer, c.offer);
        EXPECT_EQ(r.path, target);
        // The working copy is in `prog`, which none of the hooks target, so it is written even
        // when the target is refused.
        EXPECT_TRUE(r.workingCopy.ok());
        EXPECT_EQ(Slurp(target), old);
        EXPECT_EQ(dir.Names("out"), names);

        // The user agreed.
        TSaveOptions options;
        options.backupFolder = dir / "data/backups"; // created on the way
        options.inPlace = true;
        // The same save is repeated with consent. It must now succeed through the same faulty
        // operations.
        r = SaveDatabase(*db, work, target, FaultyOps(), options);
        EXPECT_TRUE(r.ok()) << r.status.message;
        EXPECT_EQ(Slurp(target), image);
        EXPECT_EQ(Slurp(work), image);
        // `rfind` at position 0 is a prefix test: the backup is named after the target inside the
        // backup folder.
        EXPECT_EQ(r.backupPath.rfind(options.backupFolder + "/mine.db6.", 0), 0u) << r.backupPath;
        EXPECT_EQ(Slurp(r.backupPath), old);
        EXPECT_EQ(dir.Names("out"), names);
        if (c.refusal == Refusal::MoreNames) {
            // The other link sees the new bytes, so the in-place write changed the same file and
            // did not make a new one.
            EXPECT_EQ(Slurp(dir / "out/other.db6"), image); // still one file
        }
        g_faults.Reset();
    }
}

// Each of write, truncate and fsync on the target fails in turn. The target must come back as it
// was, and the backup must stay.
TEST(SaveDatabase, AFailedInPlaceWritePutsTheFileBackAndKeepsTheBackup) {
    const auto db = RandomDb(32).Make();
    const std::vector<std::uint8_t> old(30000, 0x5A);
    struct Case {
        const char* what;
        TCall failing;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"write", TCall::Write, ": Input/output error. The file was put back as it was; a backup copy is kept at "},
        {"truncate", TCall::Ftruncate,
         ": Input/output error. The file was put back as it was; a backup copy is kept at "},
        {"flush", TCall::Fsync, ": Input/output error. The file was put back as it was; a backup copy is kept at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir / "mine.db6";
        Spit(target, old);
        g_faults.Reset();
        // Only calls on the target fail, so the backup and the working copy are still written.
        g_faults.hook = [&](TCall call, int fd, const char*, int) {
            return call == c.failing && Is(fd, target) ? EIO : 0;
        };
        // Aggregate order: backup folder first, then in-place consent.
        TSaveOptions options{dir / "backups", true};
        const TSaveResult r = SaveDatabase(*db, dir / "work.db6", target, FaultyOps(), options);
        g_faults.Reset();
        // The message is the target path, the error text, the backup path and a final period.
        EXPECT_EQ(r.status.message, target + c.message + r.backupPath + ".");
        EXPECT_EQ(Slurp(target), old);
        EXPECT_EQ(Slurp(r.backupPath), old);
    }

    // Without a backup, nothing is written in place.
    TempDir dir;
    const std::string target = dir / "mine.db6";
    Spit(target, old);
    // A plain file stands where the backup folder's parent should be. The backup therefore cannot
    // be written, and the save must stop before touching the target.
    Spit(dir / "not-a-folder", {1});
    const TSaveResult r =
        SaveDatabase(*db, dir / "work.db6", target, TFileOps::System(), {dir / "not-a-folder/b", true});
    EXPECT_EQ(r.status.message,
              "The backup copy " + dir / "not-a-folder/b" + " could not be written: Not a directory");
    EXPECT_EQ(Slurp(target), old);
}
