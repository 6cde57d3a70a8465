// What a save must survive beyond a failing write: files that are no files, saves killed half-way, folders
// renamed or flushed in vain, targets changed during the write, long names, and what belongs to a file
// besides its bytes (owner, attributes, other names).

#include "FaultyFileOps.h"
#include "FileTestSupport.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/SaveDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace db;

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// What must survive a refused read or write of a node: its kind, its inode and its device number.
struct Node {
    mode_t type;
    ino_t ino;
    dev_t rdev;
    bool operator==(const Node&) const = default;
};

std::optional<Node> NodeAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Node{st.st_mode & S_IFMT, st.st_ino, st.st_rdev};
}

enum class NodeKind { Pipe, Device, Socket, Folder, LinkToPipe };

// False where this machine does not allow the node (a device node needs CAP_MKNOD).
bool MakeNode(NodeKind kind, const std::string& path) {
    switch (kind) {
    case NodeKind::Pipe:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case NodeKind::Device: // the system's null device, under another name
        return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    case NodeKind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || path.size() >= sizeof addr.sun_path)
            return false;
        path.copy(addr.sun_path, path.size());
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd); // the socket file stays
        return bound;
    }
    case NodeKind::Folder:
        return ::mkdir(path.c_str(), 0777) == 0;
    case NodeKind::LinkToPipe:
        return ::mkfifo((path + ".fifo").c_str(), 0666) == 0 && ::symlink((path + ".fifo").c_str(), path.c_str()) == 0;
    }
    return false;
}

TEST(NonRegularFiles, AreRefusedOnLoadAndSaveAndLeftAsTheyWere) {
    const Watchdog watchdog(30);
    const std::vector<std::pair<const char*, NodeKind>> kinds = {
        {"pipe", NodeKind::Pipe},     {"device node", NodeKind::Device},        {"socket", NodeKind::Socket},
        {"folder", NodeKind::Folder}, {"link to a pipe", NodeKind::LinkToPipe},
    };
    const auto db = RandomDb(3).Make();
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    for (const auto& [what, kind] : kinds) {
        SCOPED_TRACE(what);
        TempDir dir;
        const std::string node = dir / "node.db6";
        if (!MakeNode(kind, node)) {
            std::printf("note: no %s on this machine (%s); not tested\n", what, std::strerror(errno));
            continue;
        }
        const auto before = NodeAt(node);
        const auto pipeBefore = NodeAt(node + ".fifo");
        const std::string message = node + " is not a regular file";

        auto store = CopyDb(*db);
        store->SatCount = 0;
        const auto unchanged = CopyDb(*store);
        const TDbStatus read = ReadDatabase(node, *store);
        EXPECT_EQ(read.message, message);
        EXPECT_EQ(read.ioCode, kIoAccessDenied);
        EXPECT_TRUE(IdenticalStore(*store, *unchanged));

        const TDbStatus written = WriteDatabase(node, *db);
        EXPECT_EQ(written.message, message);
        EXPECT_EQ(written.ioCode, kIoAccessDenied);

        // As the chosen file of a save: refused, the working copy is written.
        TSaveResult saved = SaveDatabase(*db, dir / "work.db6", node);
        EXPECT_EQ(saved.status.message, message);
        EXPECT_EQ(saved.path, node);
        EXPECT_EQ(Slurp(dir / "work.db6"), image);

        // As the working copy: the chosen file is saved all the same, and the user learns why the working
        // copy was not.
        saved = SaveDatabase(*db, node, dir / "chosen.db6");
        EXPECT_TRUE(saved.ok()) << saved.status.message;
        EXPECT_EQ(saved.workingCopy.message, message);
        EXPECT_EQ(Slurp(dir / "chosen.db6"), image);

        EXPECT_EQ(NodeAt(node), before);
        EXPECT_EQ(NodeAt(node + ".fifo"), pipeBefore);
        const std::size_t nodes = kind == NodeKind::LinkToPipe ? 2 : 1;
        EXPECT_EQ(dir.FileCount(), nodes + 2); // no temporary file beside them
    }
}

// Runs `save` in a child that is killed when it has written `killAfter` bytes of its file.
void KilledMidWrite(const std::function<void()>& save, std::size_t killAfter, bool named) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        g_faults.Reset();
        g_faults.writeBudget = killAfter;
        g_faults.hook = [named](TCall call, int, const char*, int flags) {
            if (named && call == TCall::Open && (flags & O_TMPFILE) == O_TMPFILE)
                return EOPNOTSUPP;
            if (call == TCall::Write && g_faults.written == g_faults.writeBudget)
                ::raise(SIGKILL);
            return 0;
        };
        save();
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

void Backdate(const std::string& path, int seconds) {
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(TemporaryFiles, AKilledSaveLeavesNoTemporaryOrOneTheNextSaveRemoves) {
    TempDir dir;
    const std::string target = dir / "keep.db6";
    const std::vector<std::uint8_t> old = {0xA0, 0x24, 'o', 'l', 'd'};
    Spit(target, old);
    RandomDbOptions full;
    full.full = true;
    const auto db = RandomDb(4).Make(full);
    const auto save = [&] { WriteDatabase(target, *db, FaultyOps()); };

    // An unnamed temporary file vanishes with the process.
    KilledMidWrite(save, kFullDatabaseFileSize / 2, false);
    EXPECT_EQ(dir.Names(), Names{"keep.db6"});
    EXPECT_EQ(Slurp(target), old);

    // Where the file system has none, the temporary file has a short name of its own.
    KilledMidWrite(save, kFullDatabaseFileSize / 2, true);
    Names names = dir.Names();
    ASSERT_EQ(names.size(), 2u);
    const std::string leftover = names[0];
    EXPECT_EQ(leftover.rfind(kTempPrefix, 0), 0u);
    EXPECT_EQ(leftover.size(), std::strlen(kTempPrefix) + 6);
    EXPECT_EQ(Slurp(target), old);

    // Within the minute it may still be another save's own; after that the next save removes it. Names
    // that only look alike stay.
    ASSERT_TRUE(WriteDatabase(target, *db).ok());
    EXPECT_EQ(dir.Names().size(), 2u);
    const std::string alike = std::string(kTempPrefix) + "1234567";
    Spit(dir / alike, old);
    Backdate(dir / leftover, 2 * kStaleTempSeconds);
    Backdate(dir / alike, 2 * kStaleTempSeconds);
    ASSERT_TRUE(WriteDatabase(target, *db).ok());
    EXPECT_EQ(dir.Names(), (Names{alike, "keep.db6"}));
    EXPECT_EQ(Slurp(target), SerializeDatabase(*db));
}

TEST(TemporaryFiles, AFailureAtAnyCallLeavesTheOldOrTheNewFileAndNoTemporary) {
    const auto db = RandomDb(5).Make();
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    const std::vector<std::uint8_t> old = {0xA0, 0x24, 'o', 'l', 'd'};
    for (const bool exists : {true, false}) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(exists ? "replacing" : "creating") + (named ? ", named temporary" : ""));
            TempDir dir;
            const std::string target = dir / "t.db6";
            const auto refuseUnnamed = [named](TCall call, int flags) {
                return named && call == TCall::Open && (flags & O_TMPFILE) == O_TMPFILE;
            };
            // Count the calls of a write that succeeds, then fail each of them in turn.
            std::size_t refusal = 0; // the call that finds no unnamed temporary files
            if (exists)
                Spit(target, old);
            g_faults.Reset();
            g_faults.hook = [&](TCall call, int, const char*, int flags) {
                if (!refuseUnnamed(call, flags))
                    return 0;
                refusal = g_faults.calls;
                return EOPNOTSUPP;
            };
            ASSERT_TRUE(WriteDatabase(target, *db, FaultyOps()).ok());
            const std::size_t calls = g_faults.calls;
            EXPECT_GE(calls, 8u);
            for (std::size_t failing = 1; failing <= calls; ++failing) {
                if (failing == refusal)
                    continue;
                SCOPED_TRACE("call " + std::to_string(failing));
                fs::remove(target);
                if (exists)
                    Spit(target, old);
                g_faults.Reset();
                g_faults.hook = [&](TCall call, int, const char*, int flags) {
                    if (refuseUnnamed(call, flags))
                        return EOPNOTSUPP;
                    return g_faults.calls == failing ? EIO : 0;
                };
                const TDbStatus status = WriteDatabase(target, *db, FaultyOps());
                // Every failure is reported, none is ignored.
                EXPECT_FALSE(status.ok());
                const Names names = dir.Names();
                if (names.empty()) {
                    EXPECT_FALSE(exists);
                } else {
                    EXPECT_EQ(names, Names{"t.db6"});
                    const auto now = Slurp(target);
                    EXPECT_TRUE(now == image || (exists && now == old));
                }
            }
        }
    }
    g_faults.Reset();
}

TEST(TemporaryFiles, AFolderRenamedDuringTheSaveKeepsFileAndTemporaryTogether) {
    TempDir dir;
    fs::create_directory(dir / "a");
    const std::string target = dir / "a/x.db6";
    Spit(target, {1, 2, 3});
    const auto db = RandomDb(6).Make();
    g_faults.Reset();
    g_faults.hook = [&](TCall call, int, const char*, int) {
        if (call == TCall::Write && !fs::exists(dir / "b"))
            fs::rename(dir / "a", dir / "b");
        return 0;
    };
    EXPECT_TRUE(WriteDatabase(target, *db, FaultyOps()).ok());
    g_faults.Reset();
    EXPECT_EQ(dir.Names(), Names{"b"});
    EXPECT_EQ(dir.Names("b"), Names{"x.db6"});
    EXPECT_EQ(Slurp(dir / "b/x.db6"), SerializeDatabase(*db));
}

TEST(TemporaryFiles, AFailedFolderFlushIsReported) {
    const auto db = RandomDb(7).Make();
    for (const bool exists : {true, false}) {
        TempDir dir;
        const std::string target = dir / "x.db6";
        if (exists)
            Spit(target, {1});
        g_faults.Reset();
        g_faults.hook = [](TCall call, int fd, const char*, int) {
            return call == TCall::Fsync && IsFolder(fd) ? EIO : 0;
        };
        const TDbStatus status = WriteDatabase(target, *db, FaultyOps());
        g_faults.Reset();
        EXPECT_EQ(status.message, dir.path() + ": Input/output error");
        // The file itself is complete; only its place in the folder may not survive a power cut.
        EXPECT_EQ(Slurp(target), SerializeDatabase(*db));
        EXPECT_EQ(dir.Names(), Names{"x.db6"});
    }
}

TEST(TemporaryFiles, ATargetChangedDuringTheWriteIsCheckedAgainBeforeTheRename) {
    const Watchdog watchdog(30);
    struct Case {
        const char* what;
        std::function<void(const std::string& target)> change;
        std::string message; // "%" stands for the target's path
    };
    const std::vector<Case> cases = {
        {"made read-only", [](const std::string& t) { ::chmod(t.c_str(), 0444); }, "%: File access denied"},
        {"replaced by a pipe",
         [](const std::string& t) {
             ::unlink(t.c_str());
             ::mkfifo(t.c_str(), 0644);
         },
         "% is not a regular file"},
        {"given a second name", [](const std::string& t) { ::link(t.c_str(), (t + ".2").c_str()); },
         "%: The file has 2 names (hard links); replacing it would separate them"},
    };
    const auto db = RandomDb(8).Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir / "x.db6";
        Spit(target, {1, 2, 3});
        bool changed = false;
        g_faults.Reset();
        g_faults.hook = [&](TCall call, int, const char*, int) {
            if (call == TCall::Write && !changed) {
                c.change(target);
                changed = true;
            }
            return 0;
        };
        const TDbStatus status = WriteDatabase(target, *db, FaultyOps());
        g_faults.Reset();
        std::string message = c.message;
        if (message[0] == '%')
            message.replace(0, 1, target);
        EXPECT_EQ(status.message, message);
        const auto node = NodeAt(target);
        ASSERT_TRUE(node);
        if (node->type == S_IFREG)
            EXPECT_EQ(Slurp(target), (std::vector<std::uint8_t>{1, 2, 3}));
        else
            EXPECT_EQ(node->type, static_cast<mode_t>(S_IFIFO));
        EXPECT_LE(dir.FileCount(), 2u);
    }
}

TEST(TemporaryFiles, NamesOfFullLengthCanBeSaved) {
    TempDir dir;
    const auto db = RandomDb(9).Make();
    const std::string longest = dir / (std::string(251, 'n') + ".db6"); // 255 bytes, the most a name may have
    ASSERT_TRUE(WriteDatabase(longest, *db).ok());
    ASSERT_TRUE(WriteDatabase(longest, *db).ok());
    // Also where the temporary file needs a name.
    g_faults.Reset();
    g_faults.hook = [](TCall call, int, const char*, int flags) {
        return call == TCall::Open && (flags & O_TMPFILE) == O_TMPFILE ? EOPNOTSUPP : 0;
    };
    EXPECT_TRUE(WriteDatabase(longest, *db, FaultyOps()).ok());
    g_faults.Reset();
    auto back = NewDb();
    EXPECT_TRUE(ReadDatabase(longest, *back).ok());
    EXPECT_TRUE(SameDatabase(*db, *back, false));
    EXPECT_EQ(dir.FileCount(), 1u);
    const std::string tooLong = dir / (std::string(252, 'n') + ".db6");
    EXPECT_EQ(WriteDatabase(tooLong, *db).message, tooLong + ": File name too long");
}

// A POSIX ACL as the kernel stores it: version 2, then (tag, permissions, id) entries in tag order.
std::vector<std::uint8_t> Acl(std::uint32_t namedUser) {
    std::vector<std::uint8_t> acl = {2, 0, 0, 0};
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        for (int i = 0; i < 2; ++i)
            acl.push_back(static_cast<std::uint8_t>(tag >> (8 * i)));
        for (int i = 0; i < 2; ++i)
            acl.push_back(static_cast<std::uint8_t>(perm >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            acl.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
    };
    entry(0x01, 6, 0xFFFFFFFF); // owner rw
    entry(0x02, 4, namedUser);  // one more user r
    entry(0x04, 4, 0xFFFFFFFF); // group r
    entry(0x10, 4, 0xFFFFFFFF); // mask r
    entry(0x20, 0, 0xFFFFFFFF); // others nothing
    return acl;
}

std::optional<std::vector<std::uint8_t>> Attribute(const std::string& path, const char* name) {
    std::vector<std::uint8_t> value(4096);
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

TEST(KeepWhatBelongsToTheFile, OwnerGroupModeAndAttributes) {
    TempDir dir;
    const auto db = RandomDb(10).Make();
    const std::string target = dir / "x.db6";
    Spit(target, {1});
    const bool root = ::geteuid() == 0;
    ::chmod(target.c_str(), root ? 02640 : 0640); // set-id bits survive only where the owner can be kept
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    }
    const std::vector<std::uint8_t> label = {'m', 'e', 't', 'e', 'r'};
    const std::vector<std::uint8_t> acl = Acl(4321);
    const bool attributes = ::setxattr(target.c_str(), "user.origin", label.data(), label.size(), 0) == 0 &&
                            ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    if (!attributes)
        std::printf("note: no extended attributes or ACLs here (%s); not tested\n", std::strerror(errno));
    struct stat before {};
    ::stat(target.c_str(), &before);

    // Both ways of writing keep them.
    ASSERT_TRUE(WriteDatabase(target, *db).ok());
    std::string backup;
    ASSERT_TRUE(WriteFileInPlace(target, SerializeDatabase(*db), dir / "backup", backup).ok());
    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 8765u);
    }
    if (attributes) {
        EXPECT_EQ(Attribute(target, "user.origin"), label);
        EXPECT_EQ(Attribute(target, "system.posix_acl_access"), acl);
    }
    EXPECT_EQ(Slurp(target), SerializeDatabase(*db));
    // The backup copy is the user's and private, whoever may read the file itself.
    EXPECT_EQ(ModeOf(backup), 0600u);
    EXPECT_EQ(Slurp(backup), SerializeDatabase(*db)); // what the file held before the second write

    // A folder's default ACL does not add itself to a replaced file that had none.
    const std::string plain = dir / "sub/plain.db6";
    fs::create_directory(dir / "sub");
    Spit(plain, {1});
    ::chmod(plain.c_str(), 0604);
    if (attributes && ::setxattr((dir / "sub").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0) {
        ASSERT_TRUE(WriteDatabase(plain, *db).ok());
        EXPECT_FALSE(Attribute(plain, "system.posix_acl_access"));
        EXPECT_EQ(ModeOf(plain), 0604u);
    }
}

// Another user for the cases of files that belong to someone else; no account is needed for it.
constexpr uid_t kOtherUser = 41234;

std::string NameOfUser(uid_t uid) {
    const passwd* p = ::getpwuid(uid);
    return p ? p->pw_name : std::to_string(uid);
}

std::string NameOfGroup(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? g->gr_name : std::to_string(gid);
}

// Runs `body` in a child process as kOtherUser (its group too, no other groups) and returns what it
// returned; nullopt where this process cannot become another user.
std::optional<std::string> AsOtherUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0)
        return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
            ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
            std::_Exit(2);
        const std::string result = body();
        const bool sent = ::write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        std::_Exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

std::string InPlaceName(TInPlaceReason r) {
    return r == TInPlaceReason::OwnerNotKept ? "owner not kept" : std::to_string(static_cast<int>(r));
}

TEST(KeepWhatBelongsToTheFile, AnotherUsersFileKeepsItsOwnerOrIsRefusedUnchanged) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t fileOwner;
        gid_t fileGroup;
        std::string reason; // after "PATH: "
    };
    const std::string me = NameOfUser(kOtherUser);
    const std::vector<Case> cases = {
        {"a shared folder", 0777, 0, 0,
         "The file belongs to " + NameOfUser(0) + "; a new file written in its place would belong to " + me},
        {"a sticky folder", 01777, 0, 0,
         "The file belongs to " + NameOfUser(0) +
             ", and its folder lets only the owner of a file replace it (sticky bit)"},
        {"a group the writer is not in", 0777, kOtherUser, 0,
         "The file belongs to the group " + NameOfGroup(0) +
             "; a new file written in its place would belong to the group " + NameOfGroup(kOtherUser)},
    };
    const auto db = RandomDb(12).Make();
    const std::vector<std::uint8_t> image = SerializeDatabase(*db);
    const std::vector<std::uint8_t> old = {0xA0, 0x24, 'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        const std::string target = dir / "shared.db6";
        Spit(target, old);
        ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);

        // Replacing would give the file away: refused, the file as it was, nothing left beside it.
        const std::optional<std::string> refused = AsOtherUser([&] {
            const TFileWrite w = ReplaceFile(target, image);
            const TSaveResult saved = SaveDatabase(*db, dir / "work.db6", target);
            return w.status.message + "|" + InPlaceName(w.inPlace) + "|" + InPlaceName(saved.inPlaceOffer);
        });
        ASSERT_TRUE(refused) << "could not act as user " << kOtherUser;
        EXPECT_EQ(*refused, target + ": " + c.reason + "|owner not kept|owner not kept");
        EXPECT_EQ(Slurp(target), old);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.fileOwner);
        EXPECT_EQ(st.st_gid, c.fileGroup);
        EXPECT_EQ(dir.Names(), (Names{"shared.db6", "work.db6"}));

        // Written in place after a backup copy: the file keeps its owner, group and mode.
        const std::optional<std::string> written = AsOtherUser([&] {
            std::string backup;
            const TDbStatus s = WriteFileInPlace(target, image, dir / "backups", backup);
            return s.message + "|" + backup;
        });
        ASSERT_TRUE(written);
        const std::string backup = written->substr(written->find('|') + 1);
        EXPECT_EQ(written->substr(0, written->find('|')), "");
        EXPECT_EQ(Slurp(target), image);
        EXPECT_EQ(Slurp(backup), old);
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.fileOwner);
        EXPECT_EQ(st.st_gid, c.fileGroup);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
    }
}

TEST(KeepWhatBelongsToTheFile, AFileWithMoreNamesIsNotSplit) {
    TempDir dir;
    const auto db = RandomDb(11).Make();
    const std::string target = dir / "x.db6";
    const std::string other = dir / "other-name.db6";
    Spit(target, {1, 2, 3});
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    const TFileWrite w = ReplaceFile(target, SerializeDatabase(*db));
    EXPECT_EQ(w.status.message, target + ": The file has 2 names (hard links); replacing it would separate them");
    EXPECT_EQ(w.inPlace, TInPlaceReason::HardLinks);
    EXPECT_EQ(Slurp(other), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Slurp(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(dir.FileCount(), 2u);
}

} // namespace
