#include "database/FileRead.h"

#include "database/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <poll.h>
#include <sys/stat.h>

namespace db {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

} // namespace

int ReadFromStart(int fd, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    std::size_t got = 0;
    while (got < limit) {
        const std::size_t chunk = std::min<std::size_t>(limit - got, 1 << 16);
        out.resize(got + chunk);
        const ssize_t n = ::pread(fd, out.data() + got, chunk, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            out.clear();
            return err;
        }
        got += static_cast<std::size_t>(n);
        if (n == 0)
            break;
    }
    out.resize(got);
    return 0;
}

namespace {

// O_DIRECT wants buffers, offsets and lengths aligned to the device's logical block; a page satisfies every
// block size in use.
constexpr std::size_t kDirectAlign = 4096;
constexpr std::size_t kDirectChunk = kMiB;

// Reads through a second, uncached descriptor. `unsupported` is set when the file system has no such reads.
int ReadDirect(int fd, std::size_t limit, std::vector<std::uint8_t>& out, bool& unsupported) {
    unsupported = false;
    out.clear();
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const TUniqueFd direct(::open(self.c_str(), O_RDONLY | O_DIRECT | kGuardedOpenFlags));
    if (!direct.valid()) {
        unsupported = true;
        return errno;
    }
    void* raw = nullptr;
    if (::posix_memalign(&raw, kDirectAlign, kDirectChunk) != 0)
        return ENOMEM;
    const std::unique_ptr<void, decltype(&std::free)> buffer(raw, &std::free);
    off_t offset = 0;
    while (out.size() < limit) {
        const ssize_t n = ::pread(direct.get(), raw, kDirectChunk, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            unsupported = offset == 0 && errno == EINVAL; // opened, but the file system refuses the read
            out.clear();
            return errno;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(raw);
        out.insert(out.end(), bytes, bytes + std::min<std::size_t>(static_cast<std::size_t>(n), limit - out.size()));
        offset += n;
        // Only the end of the file cuts a direct read short of a whole block.
        if (n == 0 || static_cast<std::size_t>(n) % kDirectAlign != 0)
            break;
    }
    return 0;
}

} // namespace

TDbStatus ReadFileGuarded(const std::string& path, TFileKind kind, std::vector<std::uint8_t>& out) {
    return ReadFileGuarded(path, FileSizeLimit(kind), out);
}

TDbStatus ReadFileGuarded(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    try {
        // Looked at before opening: opening a device can have effects of its own, and a pipe is not opened
        // at all.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return TDbStatus::FromErrno(errno, path);
        if (!S_ISREG(st.st_mode))
            return TDbStatus::NotRegularFile(path);
        if (static_cast<std::uint64_t>(st.st_size) > limit)
            return TDbStatus::TooLarge(path, limit);
        const TUniqueFd fd(::open(path.c_str(), O_RDONLY | kGuardedOpenFlags));
        if (!fd.valid())
            return TDbStatus::FromErrno(errno, path);
        if (::fstat(fd.get(), &st) != 0)
            return TDbStatus::FromErrno(errno, path);
        if (!S_ISREG(st.st_mode)) // replaced between the two looks
            return TDbStatus::NotRegularFile(path);
        if (static_cast<std::uint64_t>(st.st_size) > limit)
            return TDbStatus::TooLarge(path, limit);
        // One byte more than allowed tells a file that grew past the limit from one that ends at it.
        if (const int err = ReadFromStart(fd.get(), limit + 1, out))
            return TDbStatus::FromErrno(err, path);
        if (out.size() > limit) {
            out = {};
            return TDbStatus::TooLarge(path, limit);
        }
        return TDbStatus::Ok();
    } catch (const std::bad_alloc&) {
        out = {};
        return TDbStatus::FromErrno(ENOMEM, path);
    }
}

TDbStatus ReadStreamGuarded(int fd, const std::string& name, std::size_t limit, std::vector<std::uint8_t>& out) {
    out = {};
    try {
        std::size_t got = 0;
        while (true) {
            if (got == out.size()) {
                if (got > limit) {
                    out = {};
                    return TDbStatus::TooLarge(name, limit);
                }
                out.resize(std::min(limit + 1, std::max<std::size_t>(2 * got, 1 << 16)));
            }
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // A stream left non-blocking by whoever started us: wait for it as a blocking read would.
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            if (n < 0) {
                const int err = errno;
                out = {};
                return TDbStatus::FromErrno(err, name);
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (got > limit) {
            out = {};
            return TDbStatus::TooLarge(name, limit);
        }
        out.resize(got);
        return TDbStatus::Ok();
    } catch (const std::bad_alloc&) {
        out = {};
        return TDbStatus::FromErrno(ENOMEM, name);
    }
}

int ReadFromDisk(int fd, std::size_t limit, std::vector<std::uint8_t>& out, bool tryDirect) {
    if (tryDirect) {
        bool unsupported = false;
        const int err = ReadDirect(fd, limit, out, unsupported);
        if (!unsupported)
            return err;
    }
    // Without direct reads: every page is clean after the fsync, so dropping them makes the next read go
    // to the device. (On a memory file system the pages are the storage and stay.)
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return ReadFromStart(fd, limit, out);
}

} // namespace db
