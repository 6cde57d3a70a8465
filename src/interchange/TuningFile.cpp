#include "interchange/TuningFile.h"

#include "database/DbStatus.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ix {

namespace {

TTuningFile Failed(TextId reason, std::vector<std::string> args = {}) {
    TTuningFile f;
    f.error = TReadError{0, reason, std::move(args)};
    return f;
}

TTuningFile FailedErrno(int err) {
    return Failed(TextId::TuningCannotRead, {TDbStatus::FromErrno(err).message});
}

} // namespace

TTuningFile ReadTuningFile(const std::string& path, std::size_t limit) {
    struct stat st {};
    // Looked at before opening too: opening a device can have effects of its own.
    if (::stat(path.c_str(), &st) != 0)
        return FailedErrno(errno);
    if (!S_ISREG(st.st_mode))
        return Failed(TextId::TuningNotRegularFile);
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one; the type check below then
    // refuses it. Regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return FailedErrno(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return FailedErrno(errno);
    if (!S_ISREG(st.st_mode))
        return Failed(TextId::TuningNotRegularFile);
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        return Failed(TextId::TuningFileTooLarge, {std::to_string(st.st_size), std::to_string(limit)});
    TTuningFile f;
    f.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (true) {
        // A file that grew since fstat is read up to the limit and refused beyond it.
        if (done == f.bytes.size()) {
            if (done > limit)
                return Failed(TextId::TuningFileTooLarge, {std::to_string(done), std::to_string(limit)});
            f.bytes.resize(std::min(limit + 1, std::max<std::size_t>(done * 2, 4096)));
        }
        const ssize_t n = ::read(fd, f.bytes.data() + done, f.bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailedErrno(errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done > limit)
        return Failed(TextId::TuningFileTooLarge, {std::to_string(done), std::to_string(limit)});
    f.bytes.resize(done);
    return f;
}

} // namespace ix
