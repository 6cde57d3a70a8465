#include "interchange/sheets/SheetInternal.h"

#include "database/FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace ix {

using namespace db;

using namespace SheetDetail;

TSheetResult TSheetResult::Failure(const std::string& path, const std::string& reason) {
    return {false, "Could not write \"" + path + "\": " + reason + "."};
}

namespace {

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A temporary file beside the target that is removed again unless it was renamed over the target. It has
// the short name of the database writer's temporaries: a target name of the full 255 bytes still fits, and
// one left by a killed export is swept like theirs.
class TTempFile {
public:
    explicit TTempFile(const std::string& target)
        : m_path(DirectoryOf(target) + "/" + kTempPrefix + "XXXXXX") {
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
    }
    ~TTempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed && m_fd != kNeverOpened)
            ::unlink(m_path.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }

    // Gives the file its mode, makes it durable and renames it over `target`. errno tells why not.
    bool Commit(const std::string& target, mode_t mode) {
        if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
            return false;
        // A close can be the first place a delayed write error shows.
        const int rc = ::close(m_fd);
        m_fd = kClosed;
        if (rc != 0 || ::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_committed = true;
        // Make the rename itself durable; a failure here leaves a complete file either way.
        const int dir = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

private:
    static constexpr int kNeverOpened = -1;
    static constexpr int kClosed = -2;
    std::string m_path;
    int m_fd = kNeverOpened;
    bool m_committed = false;
};

void AppendCsvRow(std::string& out, const std::vector<std::string>& texts, std::size_t columns, char separator) {
    const char quoted[] = {separator, '"', '\r', '\n', '\0'};
    for (std::size_t c = 0; c < columns; ++c) {
        if (c > 0)
            out += separator;
        if (c >= texts.size())
            continue;
        const std::string text = CleanUtf8(texts[c]);
        if (text.find_first_of(quoted) == std::string::npos) {
            out += text;
            continue;
        }
        out += '"';
        for (const char ch : text) {
            if (ch == '"')
                out += '"';
            out += ch;
        }
        out += '"';
    }
    out += "\r\n";
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The CSV text of the whole sheet; the header line is left out when there is no header.
template <class Sink>
void ProduceCsv(const TSheet& sheet, bool byteOrderMark, Sink&& sink) {
    const std::size_t columns = ColumnCount(sheet);
    std::string chunk;
    if (byteOrderMark)
        chunk += kUtf8Bom;
    if (!sheet.header.empty())
        AppendCsvRow(chunk, sheet.header, columns, sheet.csvSeparator);
    for (const auto& row : sheet.rows) {
        AppendCsvRow(chunk, row, columns, sheet.csvSeparator);
        if (chunk.size() >= 64 * 1024) {
            sink(chunk);
            chunk.clear();
        }
    }
    sink(chunk);
}

} // namespace

bool WriteCsv(std::ostream& out, const TSheet& sheet, bool byteOrderMark) {
    ProduceCsv(sheet, byteOrderMark, [&out](const std::string& chunk) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    });
    return out.good();
}

TSheetResult WriteSheet(const std::string& path, const TSheet& sheet, TSheetFormat format) {
    if (path.empty())
        return TSheetResult::Failure(path, "no file name was given");

    // A sheet the format cannot hold is refused before anything touches the disk.
    std::string reason;
    if (format == TSheetFormat::Xls)
        reason = CheckLimits(sheet, 65536, 256, "an .xls");
    else if (format == TSheetFormat::Xlsx)
        reason = CheckLimits(sheet, 1048576, 16384, "an .xlsx");
    if (!reason.empty())
        return TSheetResult::Failure(path, reason);

    const std::string target = ResolveLinks(path);
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return TSheetResult::Failure(path, std::strerror(EISDIR));
        if (!S_ISREG(st.st_mode))
            return TSheetResult::Failure(path, "it is not a regular file");
        // A file without any write permission is read-only by its owner's intent, even where the current
        // user (root) could replace it anyway.
        if ((st.st_mode & 0222) == 0)
            return TSheetResult::Failure(path, std::strerror(EACCES));
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0)
            return TSheetResult::Failure(path, std::strerror(errno));
        ::close(probe);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return TSheetResult::Failure(path, std::strerror(errno));
    }

    TTempFile temp(target);
    if (!temp.IsOpen())
        return TSheetResult::Failure(path, std::strerror(errno));

    switch (format) {
    case TSheetFormat::Xls: {
        std::vector<std::uint8_t> bytes;
        if (!EncodeXls(sheet, bytes, reason))
            return TSheetResult::Failure(path, reason);
        if (!WriteAll(temp.Fd(), bytes.data(), bytes.size()))
            return TSheetResult::Failure(path, std::strerror(errno));
        break;
    }
    case TSheetFormat::Csv: {
        int error = 0;
        ProduceCsv(sheet, true, [&](const std::string& chunk) {
            if (error == 0 && !WriteAll(temp.Fd(), chunk.data(), chunk.size()))
                error = errno;
        });
        if (error != 0)
            return TSheetResult::Failure(path, std::strerror(error));
        break;
    }
    case TSheetFormat::Xlsx:
        // The library writes the file by name; the temporary file's descriptor stays open for the flush.
        reason = WriteXlsxFile(temp.Path(), sheet);
        if (!reason.empty())
            return TSheetResult::Failure(path, reason);
        break;
    }

    if (!temp.Commit(target, mode))
        return TSheetResult::Failure(path, std::strerror(errno));
    return TSheetResult::Success();
}

} // namespace ix
