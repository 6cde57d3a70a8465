#pragma once

// The immutable flag (chattr +i), which even root must respect: the tests' way to a folder that takes no
// new file while the files in it stay writable, as a read-only folder is for an ordinary user.

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

// Sets or clears the flag; false where the file system or the process's capabilities do not allow it.
inline bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Keeps a path immutable for its lifetime, so that the temporary folder can be removed afterwards.
class ImmutableGuard {
public:
    explicit ImmutableGuard(std::string path)
        : m_path(std::move(path))
        , m_set(SetImmutable(m_path, true)) {}
    ~ImmutableGuard() {
        if (m_set)
            SetImmutable(m_path, false);
    }
    ImmutableGuard(const ImmutableGuard&) = delete;
    ImmutableGuard& operator=(const ImmutableGuard&) = delete;
    bool set() const { return m_set; }

private:
    std::string m_path;
    bool m_set;
};
