#include "FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const TFileOps& TFileOps::System() {
    static const TFileOps ops{&::write, &::fsync};
    return ops;
}

namespace {

class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the result: a close can be the first place a delayed write error shows.
    int close() {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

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

} // namespace

TDbStatus ReadFileBytes(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return TDbStatus::FromErrno(errno);
    out.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd.get(), out.data() + got, limit - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            out.clear();
            return TDbStatus::FromErrno(err);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return TDbStatus::Ok();
}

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

TDbStatus WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, const TFileOps& ops) {
    if (path.empty())
        return TDbStatus::Io(kIoFileNotFound);
    const std::string target = ResolveLinks(path);

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return TDbStatus::Io(kIoAccessDenied);
        // A file without any write permission is read-only to its owner's intent, even where the
        // current user (root) could write it anyway; refuse as a direct write on such a file would.
        if ((st.st_mode & 0222) == 0)
            return TDbStatus::Io(kIoAccessDenied);
        Fd probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (probe.get() < 0)
            return TDbStatus::FromErrno(errno);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return TDbStatus::FromErrno(errno);
    }

    std::string temp = DirectoryOf(target) + "/." + FileNameOf(target) + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return TDbStatus::FromErrno(errno);

    const auto fail = [&temp](int err) {
        ::unlink(temp.c_str());
        return TDbStatus::FromErrno(err);
    };

    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ops.write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd.get(), mode) != 0)
        return fail(errno);
    if (ops.fsync(fd.get()) != 0)
        return fail(errno);
    if (fd.close() != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(errno);

    // Make the rename itself durable; a failure here leaves a complete file either way.
    Fd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return TDbStatus::Ok();
}
