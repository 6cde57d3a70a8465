// The guarded read every reader of the program goes through: what is no file, or too large a file, is
// refused at once without blocking, without reading it into memory and without touching it.

#include "database/FileRead.h"
#include "FileNodes.h"
#include "FileTestSupport.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace db;

namespace {

constexpr TFileKind kKinds[] = {TFileKind::Database, TFileKind::Settings, TFileKind::Filter, TFileKind::Language,
                                TFileKind::Json,     TFileKind::Tuning,   TFileKind::Table};

// The message a guarded read gives for a node given as `path`.
std::string RefusalOf(TNodeKind kind, const std::string& path, std::size_t limit) {
    if (kind == TNodeKind::LinkLoop)
        return path + ": Too many levels of symbolic links";
    if (kind == TNodeKind::OverLimit)
        return path + " is larger than " + std::to_string(limit) + " bytes, the most a file of this kind may have";
    return path + " is not a regular file";
}

TEST(GuardedRead, RefusesWhatIsNoFileOrTooLargeAtOnceAndTouchesNothing) {
    const Watchdog watchdog(120); // a pipe that is waited on ends the run instead of hanging it
    for (const TFileKind kind : kKinds) {
        const std::size_t limit = FileSizeLimit(kind);
        for (const TNodeCase& node : AllNodeKinds()) {
            SCOPED_TRACE(std::string(node.what) + ", limit " + std::to_string(limit));
            TempDir dir;
            const std::string at = dir / "node";
            const std::optional<std::string> path = MakeNode(node.kind, at, limit);
            if (!path) {
                std::printf("note: no %s on this machine; not tested\n", node.what);
                continue;
            }
            const auto names = dir.Names();
            const auto state = NodeStateAt(*path);
            const auto targetState = NodeStateAt(at + ".target");

            const TPeakMemory peak;
            std::vector<std::uint8_t> out;
            const TDbStatus status = ReadFileGuarded(*path, kind, out);
            EXPECT_EQ(status.message, RefusalOf(node.kind, *path, limit));
            EXPECT_EQ(status.kind, TDbStatus::Kind::Io);
            EXPECT_TRUE(out.empty());
            if (peak.available()) {
                EXPECT_LT(peak.GrowthKiB(), 16u * 1024);
            }
            EXPECT_EQ(NodeStateAt(*path), state);
            EXPECT_EQ(NodeStateAt(at + ".target"), targetState);
            EXPECT_EQ(dir.Names(), names);
        }
    }
}

TEST(GuardedRead, ReadsUpToItsLimitAndTheDatabaseIgnoresWhatFollowsItsLastSection) {
    TempDir dir;
    const std::string path = dir / "f";
    Spit(path, std::vector<std::uint8_t>(1000, 7));
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(ReadFileGuarded(path, 1000, out).ok());
    EXPECT_EQ(out, std::vector<std::uint8_t>(1000, 7));
    EXPECT_EQ(ReadFileGuarded(path, 999, out).message,
              path + " is larger than 999 bytes, the most a file of this kind may have");
    EXPECT_TRUE(out.empty());

    // A full database padded as a device might pad it still loads; the limit only stops what no device
    // writes.
    const auto db = RandomDb(3).Make();
    std::vector<std::uint8_t> image = SerializeDatabase(*db);
    image.resize(FileSizeLimit(TFileKind::Database), 0xFF);
    Spit(path, image);
    auto back = NewDb();
    ASSERT_TRUE(ReadDatabase(path, *back).ok());
    EXPECT_TRUE(SameDatabase(*db, *back, false));
    image.push_back(0xFF);
    Spit(path, image);
    EXPECT_EQ(ReadDatabase(path, *back).ioCode, EFBIG);
}

TEST(GuardedRead, AStreamIsReadToItsEndAndRefusedAsSoonAsItPassesTheLimit) {
    const Watchdog watchdog(60);
    std::signal(SIGPIPE, SIG_IGN); // the writer of a refused stream finds it closed
    for (const std::size_t length : {std::size_t{0}, std::size_t{70000}, std::size_t{70001}, std::size_t{5000000}}) {
        SCOPED_TRACE(length);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The writer may never finish: a refused stream is not read to its end.
        std::thread writer([fd = fds[1], length] {
            const std::vector<char> chunk(4096, 'x');
            for (std::size_t done = 0; done < length;) {
                const ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), length - done));
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
        std::vector<std::uint8_t> out;
        const TDbStatus status = ReadStreamGuarded(fds[0], "standard input", 70000, out);
        ::close(fds[0]); // lets a writer still at work fail and end
        writer.join();
        if (length <= 70000) {
            EXPECT_TRUE(status.ok()) << status.message;
            EXPECT_EQ(out.size(), length);
        } else {
            EXPECT_EQ(status.message,
                      "standard input is larger than 70000 bytes, the most a file of this kind may have");
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(GuardedRead, TheDiskReadGivesTheFileEitherWay) {
    // On the temporary folder's file system, and on a memory one where direct reads are refused.
    TempDir disk;
    std::vector<std::string> folders = {disk.path()};
    if (::access("/dev/shm", W_OK) == 0)
        folders.push_back("/dev/shm");
    std::vector<std::uint8_t> data(602463);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        std::string path = folder + "/diskread.XXXXXX";
        const int fd = ::mkstemp(path.data());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ASSERT_EQ(::fsync(fd), 0);
        for (const bool direct : {true, false}) {
            std::vector<std::uint8_t> back;
            EXPECT_EQ(ReadFromDisk(fd, data.size() + 1, back, direct), 0);
            EXPECT_EQ(back, data);
            EXPECT_EQ(ReadFromDisk(fd, 5000, back, direct), 0);
            EXPECT_EQ(back, std::vector<std::uint8_t>(data.begin(), data.begin() + 5000));
        }
        ::close(fd);
        ::unlink(path.c_str());
    }
}

} // namespace
