#include "database/FileIo.h"

#include "database/FileRead.h"
#include "database/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace db {

ssize_t TFileOps::SystemWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int TFileOps::SystemFsync(int fd) {
    return ::fsync(fd);
}
int TFileOps::SystemOpen(int dirFd, const char* path, int flags, mode_t mode) {
    return ::openat(dirFd, path, flags, mode);
}
int TFileOps::SystemClose(int fd) {
    return ::close(fd);
}
int TFileOps::SystemFchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int TFileOps::SystemFchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}
int TFileOps::SystemFsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
    return ::fsetxattr(fd, name, value, size, flags);
}
int TFileOps::SystemFtruncate(int fd, off_t size) {
    return ::ftruncate(fd, size);
}
int TFileOps::SystemLink(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) {
    return ::linkat(fromDirFd, from, toDirFd, to, flags);
}
int TFileOps::SystemRename(int fromDirFd, const char* from, int toDirFd, const char* to) {
    return ::renameat(fromDirFd, from, toDirFd, to);
}

const TFileOps& TFileOps::System() {
    static const TFileOps ops;
    return ops;
}

TDbStatus ReadBackMismatch() {
    return TDbStatus::Make(TDbStatus::Kind::Io, EIO, {TextId::FileReadBackMismatch, {}, {}}, false);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

namespace {

constexpr int kOpenFlags = kGuardedOpenFlags;

using Fd = TUniqueFd;

TDbStatus Errno() {
    return TDbStatus::FromErrno(errno);
}

int WriteAll(int fd, std::span<const std::uint8_t> data, const TFileOps& ops) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ops.write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string TempName() {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 rng(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    std::string name = kTempPrefix;
    for (int i = 0; i < 6; ++i)
        name += chars[rng() % (sizeof chars - 1)];
    return name;
}

bool IsTempName(const char* name) {
    const std::size_t prefix = std::strlen(kTempPrefix);
    return std::strncmp(name, kTempPrefix, prefix) == 0 && std::strlen(name) == prefix + 6;
}

// Temporary files of ours left by a write that was killed. Only our own, regular and old enough that no
// running write can still be using them.
void RemoveStaleTemporaries(int dirFd) {
    Fd listing(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | kOpenFlags));
    if (!listing.valid())
        return;
    DIR* dir = ::fdopendir(listing.get());
    if (!dir)
        return;
    listing.release(); // owned by `dir` now
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (IsTempName(e->d_name) && ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime + kStaleTempSeconds < now)
            stale.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlinkat(dirFd, name.c_str(), 0);
}

TFileWrite HardLinked(nlink_t links) {
    return {TDbStatus::Make(TDbStatus::Kind::Io, kIoAccessDenied, {TextId::FileHardLinks, {std::to_string(links)}, {}},
                            false),
            TInPlaceReason::HardLinks};
}

std::string UserName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return found->gr_name;
    return std::to_string(gid);
}

// A file of another user in a folder with the sticky bit (/tmp, shared folders): only its owner, the
// folder's owner or root may replace it.
bool StickyRefuses(int dirFd, const struct stat& file) {
    struct stat dir {};
    const uid_t me = ::geteuid();
    return ::fstat(dirFd, &dir) == 0 && (dir.st_mode & S_ISVTX) && file.st_uid != me && dir.st_uid != me && me != 0;
}

// A replacement that cannot have the old file's owner or group: the file would silently change hands (a
// shared folder), so it is refused; writing it in place keeps both.
TFileWrite OwnerNotKept(int dirFd, const struct stat& old, bool groupOnly) {
    struct stat fresh {};
    fresh.st_uid = ::geteuid();
    fresh.st_gid = ::getegid();
    TMessage reason;
    if (StickyRefuses(dirFd, old))
        reason = {TextId::FileStickyFolder, {UserName(old.st_uid)}, {}};
    else if (!groupOnly)
        reason = {TextId::FileOwnerNotKept, {UserName(old.st_uid), UserName(fresh.st_uid)}, {}};
    else
        reason = {TextId::FileGroupNotKept, {GroupName(old.st_gid), GroupName(fresh.st_gid)}, {}};
    return {TDbStatus::Make(TDbStatus::Kind::Io, kIoAccessDenied, std::move(reason), false), TInPlaceReason::OwnerNotKept};
}

// What the target was found to be; `fd` is open for writing when it exists.
struct Target {
    bool exists = false;
    struct stat st {};
    Fd fd;
};

// The checks a target must pass, first before anything is written and again just before the rename: it is
// a regular file, not read-only, can be opened for writing and has no other names.
TFileWrite CheckTarget(int dirFd, const std::string& name, const std::string& shownPath, const TFileOps& ops,
                       Target& target) {
    target = Target{};
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {errno == ENOENT ? TDbStatus::Ok() : Errno()};
    target.exists = true;
    if (S_ISLNK(st.st_mode)) // a link still there after resolving: a loop or too long a chain
        return {TDbStatus::FromErrno(ELOOP)};
    if (!S_ISREG(st.st_mode))
        return {TDbStatus::NotRegularFile(shownPath)};
    // A file without any write permission is read-only to its owner's intent, even where the current user
    // (root) could write it anyway; refuse as a direct write on such a file would.
    if ((st.st_mode & 0222) == 0)
        return {TDbStatus::Io(kIoAccessDenied)};
    target.fd = Fd(ops.open(dirFd, name.c_str(), O_WRONLY | O_NOFOLLOW | kOpenFlags, 0));
    if (!target.fd.valid())
        return {Errno()};
    if (::fstat(target.fd.get(), &target.st) != 0)
        return {Errno()};
    if (!S_ISREG(target.st.st_mode))
        return {TDbStatus::NotRegularFile(shownPath)};
    if (target.st.st_nlink > 1)
        return HardLinked(target.st.st_nlink);
    return {};
}

// A temporary file refused by the target's folder, which the message names. When the target itself is there
// and writable, writing it in place would still work: say so.
TFileWrite TemporaryRefused(int err, const Target& target, const std::string& folder) {
    TFileWrite w{TDbStatus::FromErrno(err, folder)};
    const bool folderRefuses = err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT;
    if (target.exists && folderRefuses)
        w.inPlace = TInPlaceReason::FolderRefusesTemporary;
    return w;
}

bool UnnamedUnsupported(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

// Gives the new file the old one's owner and group. Only root may give a file away; another user may give
// it any group of his own. Where that is not enough, the write is refused (see OwnerNotKept).
TFileWrite CarryOwner(int fd, int dirFd, const struct stat& old, const TFileOps& ops) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return {Errno()};
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return {};
    if (ops.fchown(fd, old.st_uid, old.st_gid) == 0)
        return {};
    if (errno != EPERM)
        return {Errno()};
    if (now.st_uid != old.st_uid)
        return OwnerNotKept(dirFd, old, false);
    if (ops.fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0)
        return {};
    if (errno != EPERM)
        return {Errno()};
    return OwnerNotKept(dirFd, old, true);
}

// The names of a file's extended attributes; an empty list where the file system has none.
int AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : errno;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // ERANGE: an attribute was added meanwhile
            return errno;
    }
    for (std::size_t i = 0; i < buffer.size();) {
        const std::string name(buffer.data() + i);
        i += name.size() + 1;
        if (!name.empty())
            names.push_back(name);
    }
    return 0;
}

// The old file's extended attributes (ACLs, security labels, user attributes) onto the new one, and
// none besides: a folder's default ACL must not add to what the file had.
int CopyAttributes(int from, int to, const TFileOps& ops) {
    std::vector<std::string> names;
    if (const int err = AttributeNames(from, names))
        return err;
    std::vector<std::string> present;
    if (const int err = AttributeNames(to, present))
        return err;
    for (const std::string& name : present) {
        if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(to, name.c_str()) != 0 &&
            errno != ENODATA)
            return errno;
    }
    std::vector<char> value;
    for (const std::string& name : names) {
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return errno;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0)
            return errno == ENODATA ? 0 : errno;
        if (ops.fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return errno;
    }
    return 0;
}

// The temporary file of one write. Unnamed (O_TMPFILE) until it is linked; a named one is removed again
// by `Discard`, so that no failure leaves it behind.
struct Temporary {
    Fd fd;
    std::string name;
    int dirFd = -1;

    ~Temporary() { Discard(); }
    void Discard() {
        fd.reset();
        if (!name.empty())
            ::unlinkat(dirFd, name.c_str(), 0);
        name.clear();
    }
};

// Whether the file, as the device holds it, is exactly `data`. Called after an fsync.
TDbStatus Compare(int fd, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> back;
    if (const int err = ReadFromDisk(fd, data.size() + 1, back))
        return TDbStatus::FromErrno(err);
    if (!std::equal(back.begin(), back.end(), data.begin(), data.end()))
        return ReadBackMismatch();
    return TDbStatus::Ok();
}

// Creates the temporary file; 0 or the errno of the failure.
int CreateTemporary(int dirFd, bool unnamed, const TFileOps& ops, Temporary& temp) {
    temp.dirFd = dirFd;
    if (unnamed) {
        temp.fd = Fd(ops.open(dirFd, ".", O_TMPFILE | O_RDWR | kOpenFlags, 0600));
        return temp.fd.valid() ? 0 : errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName();
        temp.fd = Fd(ops.open(dirFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | kOpenFlags, 0600));
        if (temp.fd.valid()) {
            temp.name = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Gives the unnamed temporary file the name `to`. Linking through /proc needs no privilege; without /proc,
// AT_EMPTY_PATH is tried, which needs CAP_DAC_READ_SEARCH.
int LinkUnnamed(const Temporary& temp, const std::string& to, const TFileOps& ops) {
    const std::string self = "/proc/self/fd/" + std::to_string(temp.fd.get());
    if (ops.link(AT_FDCWD, self.c_str(), temp.dirFd, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    if (ops.link(temp.fd.get(), "", temp.dirFd, to.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

bool LinkUnsupported(int err) {
    return err == ENOENT || err == EPERM || err == EOPNOTSUPP;
}

// One attempt at replacing the target through a temporary file. `retryNamed` is set (and nothing is left
// behind) when unnamed temporary files turn out not to work here.
TFileWrite WriteThroughTemporary(int dirFd, const std::string& name, const std::string& shownPath,
                                 const std::string& folder, std::span<const std::uint8_t> data, const TFileOps& ops,
                                 const Target& before, mode_t newFileMode, bool unnamed, bool& retryNamed) {
    retryNamed = false;
    Temporary temp;
    if (const int err = CreateTemporary(dirFd, unnamed, ops, temp)) {
        retryNamed = unnamed && UnnamedUnsupported(err);
        return TemporaryRefused(err, before, folder);
    }
    // Before any data: a file that would change hands is refused at once.
    if (before.exists) {
        if (TFileWrite owner = CarryOwner(temp.fd.get(), dirFd, before.st, ops); !owner.ok())
            return owner;
    }
    if (const int err = WriteAll(temp.fd.get(), data, ops))
        return TemporaryRefused(err, before, folder);

    mode_t mode = newFileMode;
    if (before.exists)
        mode = before.st.st_mode & 07777;
    // After the owner: changing the owner clears the set-id bits.
    if (ops.fchmod(temp.fd.get(), mode) != 0)
        return {Errno()};
    if (before.exists) {
        if (const int err = CopyAttributes(before.fd.get(), temp.fd.get(), ops))
            return {TDbStatus::FromErrno(err)};
    }
    if (ops.fsync(temp.fd.get()) != 0)
        return {Errno()};
    // A disk that stores other bytes than it was given is caught before it can replace a good file.
    if (TDbStatus s = Compare(temp.fd.get(), data); !s.ok())
        return {s};

    bool published = false;
    if (temp.name.empty()) {
        // A new target gets the complete file under its own name in one step; an existing one is replaced by
        // a rename, so the file needs a name of its own first.
        int err = EEXIST;
        if (!before.exists) {
            err = LinkUnnamed(temp, name, ops);
            if (err == 0) {
                temp.name = name; // ours until the end: a failure below removes it again
                published = true;
            }
        }
        for (int attempt = 0; err == EEXIST && attempt < 100; ++attempt) {
            const std::string tempName = TempName();
            err = LinkUnnamed(temp, tempName, ops);
            if (err == 0)
                temp.name = tempName;
        }
        if (err != 0) {
            retryNamed = LinkUnsupported(err);
            return {TDbStatus::FromErrno(err)};
        }
    }
    if (ops.close(temp.fd.release()) != 0)
        return {Errno()};

    if (!published) {
        Target now;
        if (TFileWrite check = CheckTarget(dirFd, name, shownPath, ops, now); !check.ok())
            return check;
        if (ops.rename(dirFd, temp.name.c_str(), dirFd, name.c_str()) != 0) {
            if (errno == EPERM && StickyRefuses(dirFd, now.st))
                return OwnerNotKept(dirFd, now.st, false);
            return {Errno()};
        }
    }
    temp.name.clear(); // it is the target now
    // The rename itself must survive a power cut; a failure here leaves a complete file, but say so.
    if (ops.fsync(dirFd) != 0)
        return {TDbStatus::FromErrno(errno, folder)};
    return {};
}

} // namespace

std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            return current;
        target.resize(static_cast<std::size_t>(n));
        current = (!target.empty() && target[0] == '/') ? target : DirectoryOf(current) + "/" + target;
    }
    return current;
}

namespace {

TFileWrite Replace(const std::string& path, std::span<const std::uint8_t> data, const TFileOps& ops,
                   mode_t newFileMode) {
    if (path.empty())
        return {TDbStatus::Io(kIoFileNotFound)};
    const std::string target = ResolveLinks(path);
    const std::string name = FileNameOf(target);
    if (name.empty() || name == "." || name == "..")
        return {TDbStatus::NotRegularFile(path)};
    const std::string folder = DirectoryOf(target);
    Fd dir(ops.open(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags, 0));
    if (!dir.valid())
        return {TDbStatus::FromErrno(errno, folder)};

    Target before;
    TFileWrite w = CheckTarget(dir.get(), name, path, ops, before);
    if (w.ok()) {
        RemoveStaleTemporaries(dir.get());
        bool retryNamed = false;
        w = WriteThroughTemporary(dir.get(), name, path, folder, data, ops, before, newFileMode, true, retryNamed);
        if (retryNamed)
            w = WriteThroughTemporary(dir.get(), name, path, folder, data, ops, before, newFileMode, false,
                                      retryNamed);
    }
    w.status = w.status.At(path);
    return w;
}

} // namespace

TFileWrite ReplaceFile(const std::string& path, std::span<const std::uint8_t> data, const TFileOps& ops) {
    return Replace(path, data, ops, 0666 & ~CurrentUmask());
}

TDbStatus WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, const TFileOps& ops) {
    return ReplaceFile(path, data, ops).status;
}

namespace {

int MakeFolders(const std::string& folder) {
    if (folder.empty())
        return ENOENT;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::string parent = DirectoryOf(folder);
    if (parent != folder && parent != ".")
        if (const int err = MakeFolders(parent))
            return err;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// "NAME.YYYYMMDD-HHMMSS.bak", with a counter when that exists; the name is shortened so that the whole
// stays within the 255 bytes a file name may have, without cutting a UTF-8 character in two.
std::string BackupPath(const std::string& folder, std::string name) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    constexpr std::size_t kKeep = 200;
    if (name.size() > kKeep) {
        std::size_t cut = kKeep;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    const std::string base = folder + "/" + name + "." + stamp;
    std::string path = base + ".bak";
    struct stat st {};
    for (int n = 2; ::lstat(path.c_str(), &st) == 0; ++n)
        path = base + "-" + std::to_string(n) + ".bak";
    return path;
}

constexpr off_t kInPlaceLimit = off_t{256} << 20;

} // namespace

namespace {

// The reason of a status without the path it names: the backup's message names the backup itself.
TMessage ReasonOf(const TDbStatus& s) {
    if (s.text && s.text->id == TextId::FileReason && !s.text->nested.empty())
        return s.text->nested.front();
    if (s.text)
        return *s.text;
    return {TextId::IoErrorNumber, {std::to_string(s.ioCode)}, {}};
}

TDbStatus InPlace(const std::string& path, std::span<const std::uint8_t> data, const std::string& backupFolder,
                  std::string& backupPath, const TFileOps& ops) {
    const std::string target = ResolveLinks(path);
    const std::string name = FileNameOf(target);
    if (name.empty() || name == "." || name == "..")
        return TDbStatus::NotRegularFile(path);
    const std::string folder = DirectoryOf(target);
    Fd dir(ops.open(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags, 0));
    if (!dir.valid())
        return TDbStatus::FromErrno(errno, folder);
    struct stat st {};
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Errno();
    if (!S_ISREG(st.st_mode))
        return TDbStatus::NotRegularFile(path);
    if ((st.st_mode & 0222) == 0)
        return TDbStatus::Io(kIoAccessDenied);
    Fd fd(ops.open(dir.get(), name.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags, 0));
    if (!fd.valid())
        return Errno();
    if (::fstat(fd.get(), &st) != 0)
        return Errno();
    if (!S_ISREG(st.st_mode))
        return TDbStatus::NotRegularFile(path);
    // The backup is held in memory on its way; a database file is far smaller than this.
    if (st.st_size > kInPlaceLimit)
        return TDbStatus::Make(TDbStatus::Kind::Io, EFBIG, {TextId::FileTooLargeForBackup, {}, {}}, false);

    std::vector<std::uint8_t> old;
    if (const int err = ReadFromStart(fd.get(), SIZE_MAX, old))
        return TDbStatus::FromErrno(err);

    // The backup is complete and read back before a single byte of the file is touched.
    const auto backupFailed = [&](const TDbStatus& s) {
        return TDbStatus::Make(s.kind, s.ioCode, {TextId::FileBackupFailed, {backupPath}, {ReasonOf(s)}}, true);
    };
    if (const int err = MakeFolders(backupFolder)) {
        backupPath = backupFolder;
        return backupFailed(TDbStatus::FromErrno(err));
    }
    backupPath = BackupPath(backupFolder, name);
    // Private, whoever may read the file itself: the backup folder is the user's own.
    if (TDbStatus s = Replace(backupPath, old, ops, 0600).status; !s.ok())
        return backupFailed(s);
    std::vector<std::uint8_t> check;
    if (TDbStatus s = ReadFileGuarded(backupPath, old.size(), check); !s.ok())
        return backupFailed(s);
    if (check != old)
        return backupFailed(ReadBackMismatch());

    // The descriptor's offset is still 0: everything above read with pread.
    TDbStatus status;
    if (const int err = WriteAll(fd.get(), data, ops))
        status = TDbStatus::FromErrno(err);
    else if (ops.ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0 || ops.fsync(fd.get()) != 0)
        status = Errno();
    else
        status = Compare(fd.get(), data);
    if (!status.ok()) {
        // Put the old contents back; they fit, as they were there before. The backup stays either way.
        bool restored = true;
        for (std::size_t done = 0; restored && done < old.size();) {
            const ssize_t n = ::pwrite(fd.get(), old.data() + done, old.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            restored = n > 0;
            done += restored ? static_cast<std::size_t>(n) : 0;
        }
        restored = restored && ::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0 && ::fsync(fd.get()) == 0;
        const TextId text = restored ? TextId::FileInPlaceRestored : TextId::FileInPlaceNotRestored;
        return TDbStatus::Make(status.kind, status.ioCode, {text, {path, backupPath}, {ReasonOf(status)}}, true);
    }
    if (ops.close(fd.release()) != 0)
        return Errno();
    return TDbStatus::Ok();
}

} // namespace

TDbStatus WriteFileInPlace(const std::string& path, std::span<const std::uint8_t> data, const std::string& backupFolder,
                           std::string& backupPath, const TFileOps& ops) {
    backupPath.clear();
    if (path.empty())
        return TDbStatus::Io(kIoFileNotFound);
    return InPlace(path, data, backupFolder, backupPath, ops).At(path);
}

} // namespace db
