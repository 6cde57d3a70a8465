#pragma once

// A file descriptor that is closed when it goes out of scope.

#include <fcntl.h>
#include <unistd.h>

namespace db {

class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int fd)
        : m_fd(fd) {}
    ~TUniqueFd() { reset(); }
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    TUniqueFd(TUniqueFd&& other) noexcept
        : m_fd(other.release()) {}
    TUniqueFd& operator=(TUniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Every open of ours: nothing waits for the other end of a pipe, a terminal never becomes the controlling
// one, and no descriptor leaks into a program started later.
inline constexpr int kGuardedOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace db
