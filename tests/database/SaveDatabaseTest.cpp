#include "SaveDatabase.h"
#include "DatabaseFile.h"
#include "TestStores.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A disk that stores one byte wrong and reports success: only reading back can tell.
ssize_t CorruptingWrite(int fd, const void* data, std::size_t size) {
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data),
                                   static_cast<const std::uint8_t*>(data) + size);
    copy.back() ^= 0x5A;
    return ::write(fd, copy.data(), copy.size());
}

// The first file written succeeds, every later one finds the disk full.
int g_writes = 0;
ssize_t FullAfterFirstFile(int fd, const void* data, std::size_t size) {
    if (g_writes++ > 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

struct SaveCase {
    const char* what;
    TFileOps ops;
    bool workDirMissing;
    bool targetDirMissing;
    const char* failsOn; // "", "work" or "target"
    std::string message;
};

} // namespace

TEST(SaveDatabase, WritesReadsBackAndCopiesOrSaysWhereItFailed) {
    const TFileOps system = TFileOps::System();
    const std::vector<SaveCase> cases = {
        {"both written", system, false, false, "", ""},
        {"working copy folder missing", system, true, false, "work", "File not found"},
        {"read back differs", {&CorruptingWrite, system.fsync}, false, false, "work", kReadBackMismatch},
        {"target folder missing", system, false, true, "target", "File not found"},
        {"disk full at the copy", {&FullAfterFirstFile, system.fsync}, false, false, "target", "Disk full"},
    };
    RandomDb rnd(21);
    auto db = rnd.Make();
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = fs::temp_directory_path() / ("savetest." + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "prog");
        fs::create_directories(dir / "out");
        const std::string work = (dir / (c.workDirMissing ? "gone" : "prog") / "DVB_ZTQ.db6").string();
        const std::string target = (dir / (c.targetDirMissing ? "gone" : "out") / "mine.db6").string();
        const std::vector<std::uint8_t> old = {1, 2, 3};
        if (!c.targetDirMissing)
            std::ofstream(target, std::ios::binary).write("\x01\x02\x03", 3);
        g_writes = 0;

        const TSaveResult r = SaveDatabase(*db, work, target, c.ops);
        const std::string failsOn = c.failsOn;
        EXPECT_EQ(r.ok(), failsOn.empty());
        EXPECT_EQ(r.status.message, c.message);
        EXPECT_EQ(r.path, failsOn == "work" ? work : failsOn == "target" ? target : "");
        if (failsOn.empty()) {
            EXPECT_EQ(Slurp(work), image);
            EXPECT_EQ(Slurp(target), image);
        } else if (!c.targetDirMissing) {
            EXPECT_EQ(Slurp(target), old); // the chosen file is never half replaced
        }
        if (failsOn == "target") {
            EXPECT_EQ(Slurp(work), image);
        }
        fs::remove_all(dir);
    }
}

TEST(SaveDatabase, TheWorkingCopyItselfIsAValidTarget) {
    const fs::path dir = fs::temp_directory_path() / ("savetest2." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string work = (dir / "DVB_ZTQ.db6").string();
    const std::string link = (dir / "link.db6").string();
    auto db = RandomDb(22).Make();
    ASSERT_TRUE(SaveDatabase(*db, work, work).ok());
    fs::create_symlink(work, link);
    ASSERT_TRUE(SaveDatabase(*db, work, link).ok());
    EXPECT_TRUE(fs::is_symlink(link)); // written through, not replaced
    EXPECT_EQ(Slurp(link), SerializeDatabase(*db));
    fs::remove_all(dir);
}

TEST(FileFormat, SerializeRefusesAShortBuffer) {
    auto db = RandomDb(23).Make();
    std::vector<std::uint8_t> out(DatabaseFileSize(*db) - 1, 0xEE);
    EXPECT_FALSE(SerializeDatabase(*db, out));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xEE; }));
    out.resize(out.size() + 1);
    EXPECT_TRUE(SerializeDatabase(*db, out));
}
