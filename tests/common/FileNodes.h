#pragma once

// Things a file name can stand for besides a file, for the tests of every reader and writer: pipes,
// devices, sockets, folders, links to each, a link loop, /dev/zero, a file far over a size limit. Plain
// C++, shared by the core tests and the Qt tests.

#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

enum class TNodeKind {
    Fifo,
    CharDevice, // the system's null device
    Socket,
    Folder,
    LinkToFifo,
    LinkToDevice,
    LinkToSocket,
    LinkToFolder,
    LinkLoop,
    DevZero,   // /dev/zero itself: endless bytes
    OverLimit, // a regular (sparse) file far larger than the limit
};

struct TNodeCase {
    const char* what;
    TNodeKind kind;
};

inline const std::vector<TNodeCase>& AllNodeKinds() {
    static const std::vector<TNodeCase> kinds = {
        {"pipe", TNodeKind::Fifo},
        {"character device", TNodeKind::CharDevice},
        {"socket", TNodeKind::Socket},
        {"folder", TNodeKind::Folder},
        {"link to a pipe", TNodeKind::LinkToFifo},
        {"link to a device", TNodeKind::LinkToDevice},
        {"link to a socket", TNodeKind::LinkToSocket},
        {"link to a folder", TNodeKind::LinkToFolder},
        {"link loop", TNodeKind::LinkLoop},
        {"/dev/zero", TNodeKind::DevZero},
        {"file over the limit", TNodeKind::OverLimit},
    };
    return kinds;
}

// How far over its limit the over-limit file is: a reader that ignored the limit would read all of it,
// which the memory check (TPeakMemory) sees.
inline constexpr std::size_t kOverLimitExtra = std::size_t{64} << 20;

// Makes the node at `path` (in a folder of the test's own) and returns the path a reader is to be given:
// `path` itself, or /dev/zero. Links point to a node beside them (PATH.target). nullopt where the machine
// does not allow the node.
inline std::optional<std::string> MakeNode(TNodeKind kind, const std::string& path, std::size_t limit) {
    const std::string target = path + ".target";
    const auto link = [&](bool made) -> std::optional<std::string> {
        if (!made || ::symlink(target.c_str(), path.c_str()) != 0)
            return std::nullopt;
        return path;
    };
    const auto socketAt = [](const std::string& at) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || at.size() >= sizeof addr.sun_path)
            return false;
        at.copy(addr.sun_path, at.size());
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd); // the socket file stays
        return bound;
    };
    switch (kind) {
    case TNodeKind::Fifo:
        return ::mkfifo(path.c_str(), 0666) == 0 ? std::optional(path) : std::nullopt;
    case TNodeKind::CharDevice:
        return ::symlink("/dev/null", path.c_str()) == 0 ? std::optional<std::string>("/dev/null") : std::nullopt;
    case TNodeKind::Socket:
        return socketAt(path) ? std::optional(path) : std::nullopt;
    case TNodeKind::Folder:
        return ::mkdir(path.c_str(), 0777) == 0 ? std::optional(path) : std::nullopt;
    case TNodeKind::LinkToFifo:
        return link(::mkfifo(target.c_str(), 0666) == 0);
    case TNodeKind::LinkToDevice:
        return ::symlink("/dev/null", path.c_str()) == 0 ? std::optional(path) : std::nullopt;
    case TNodeKind::LinkToSocket:
        return link(socketAt(target));
    case TNodeKind::LinkToFolder:
        return link(::mkdir(target.c_str(), 0777) == 0);
    case TNodeKind::LinkLoop:
        return ::symlink(path.c_str(), path.c_str()) == 0 ? std::optional(path) : std::nullopt;
    case TNodeKind::DevZero:
        return std::optional<std::string>("/dev/zero");
    case TNodeKind::OverLimit: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(limit + kOverLimitExtra)) == 0;
        if (fd >= 0)
            ::close(fd);
        return made ? std::optional(path) : std::nullopt;
    }
    }
    return std::nullopt;
}

// What must survive a refused read or write of a node: its kind, inode, device number, size and time of
// last change, seen without following a link.
struct TNodeState {
    mode_t type;
    ino_t ino;
    dev_t rdev;
    off_t size;
    long ctime;
    bool operator==(const TNodeState&) const = default;
};

inline std::optional<TNodeState> NodeStateAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return TNodeState{st.st_mode & S_IFMT, st.st_ino, st.st_rdev, st.st_size,
                      st.st_ctim.tv_sec * 1000000000L + st.st_ctim.tv_nsec};
}

// The peak of the process's resident memory from the start of a measurement: a reader that reads what it
// should refuse shows as growth. Linux lets a process reset its own peak (/proc/self/clear_refs).
class TPeakMemory {
public:
    TPeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = Field("VmRSS:");
        m_available = m_start > 0 && Field("VmHWM:") <= m_start + 1024;
    }
    // False where the peak cannot be reset; the growth is meaningless then.
    bool available() const { return m_available; }
    std::size_t GrowthKiB() const {
        const long peak = Field("VmHWM:");
        return peak > m_start ? static_cast<std::size_t>(peak - m_start) : 0;
    }

private:
    static long Field(const char* name) {
        std::ifstream status("/proc/self/status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == name && status >> value)
                return value;
            status.ignore(1 << 16, '\n');
        }
        return -1;
    }
    long m_start = 0;
    bool m_available = false;
};
