#pragma once

// A file seam that can fail any call of a write: a hook sees every call before it runs and may fail it with
// an errno, and a byte budget makes writes fall short and then find the disk full. Shared by the tests and
// the write fuzzer; one set of faults per process, as a plain function pointer cannot carry state.

#include "database/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace db;

enum class TCall { Open, Write, Fsync, Close, Fchmod, Fchown, Fsetxattr, Ftruncate, Link, Rename };

struct TFaults {
    // Returns 0 to let the call run, or the errno it fails with. `fd` is the descriptor the call works on
    // (for Open, Link and Rename the folder's); `path` is the name it works on, or null.
    std::function<int(TCall call, int fd, const char* path, int flags)> hook;
    std::size_t writeBudget = static_cast<std::size_t>(-1); // bytes written before the disk is full
    std::size_t writeChunk = static_cast<std::size_t>(-1);  // the most one write call takes
    std::size_t calls = 0;
    std::size_t written = 0;

    void Reset() { *this = TFaults{}; }
};

inline TFaults g_faults;

namespace faulty {

inline int Fault(TCall call, int fd, const char* path = nullptr, int flags = 0) {
    ++g_faults.calls;
    return g_faults.hook ? g_faults.hook(call, fd, path, flags) : 0;
}

inline ssize_t Write(int fd, const void* data, std::size_t size) {
    if (const int err = Fault(TCall::Write, fd)) {
        errno = err;
        return -1;
    }
    const std::size_t room = g_faults.writeBudget - g_faults.written;
    if (room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::write(fd, data, std::min({size, room, g_faults.writeChunk}));
    if (n > 0)
        g_faults.written += static_cast<std::size_t>(n);
    return n;
}

#define ZTQ_FAULTY(name, call, fdExpr, pathExpr, flagsExpr, params, args)                                              \
    inline int name params {                                                                                           \
        if (const int err = Fault(call, fdExpr, pathExpr, flagsExpr)) {                                                \
            errno = err;                                                                                               \
            return -1;                                                                                                 \
        }                                                                                                              \
        return TFileOps::System##name args;                                                                            \
    }

ZTQ_FAULTY(Fsync, TCall::Fsync, fd, nullptr, 0, (int fd), (fd))
ZTQ_FAULTY(Open, TCall::Open, dirFd, path, flags, (int dirFd, const char* path, int flags, mode_t mode),
           (dirFd, path, flags, mode))
ZTQ_FAULTY(Fchmod, TCall::Fchmod, fd, nullptr, 0, (int fd, mode_t mode), (fd, mode))
ZTQ_FAULTY(Fchown, TCall::Fchown, fd, nullptr, 0, (int fd, uid_t owner, gid_t group), (fd, owner, group))
ZTQ_FAULTY(Fsetxattr, TCall::Fsetxattr, fd, name, 0,
           (int fd, const char* name, const void* value, std::size_t size, int flags), (fd, name, value, size, flags))
ZTQ_FAULTY(Ftruncate, TCall::Ftruncate, fd, nullptr, 0, (int fd, off_t size), (fd, size))
ZTQ_FAULTY(Link, TCall::Link, toDirFd, to, flags,
           (int fromDirFd, const char* from, int toDirFd, const char* to, int flags),
           (fromDirFd, from, toDirFd, to, flags))
ZTQ_FAULTY(Rename, TCall::Rename, toDirFd, to, 0, (int fromDirFd, const char* from, int toDirFd, const char* to),
           (fromDirFd, from, toDirFd, to))
#undef ZTQ_FAULTY

// A failed close still releases the descriptor, as on Linux.
inline int Close(int fd) {
    if (const int err = Fault(TCall::Close, fd)) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return ::close(fd);
}

} // namespace faulty

inline TFileOps FaultyOps() {
    TFileOps ops;
    ops.write = &faulty::Write;
    ops.fsync = &faulty::Fsync;
    ops.open = &faulty::Open;
    ops.close = &faulty::Close;
    ops.fchmod = &faulty::Fchmod;
    ops.fchown = &faulty::Fchown;
    ops.fsetxattr = &faulty::Fsetxattr;
    ops.ftruncate = &faulty::Ftruncate;
    ops.link = &faulty::Link;
    ops.rename = &faulty::Rename;
    return ops;
}

// Whether a call creates a temporary file (named or not), as opposed to opening the folder or the target.
inline bool CreatesTemporary(TCall call, int flags) {
    return call == TCall::Open && ((flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT) != 0);
}

// Whether `fd` is the file or folder at `path`.
inline bool Is(int fd, const std::string& path) {
    struct stat a {};
    struct stat b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

inline bool IsFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}
