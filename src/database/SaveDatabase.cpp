#include "SaveDatabase.h"

#include "DatabaseFile.h"

#include <sys/stat.h>

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

TSaveResult SaveDatabase(const TDatabase& db, const std::string& workingCopy, const std::string& target,
                         const TFileOps& ops) {
    const std::vector<std::uint8_t> image = SerializeDatabase(db);
    if (TDbStatus s = WriteFileAtomic(workingCopy, image, ops); !s.ok())
        return {std::move(s), workingCopy};
    // A write that silently lost bytes is the worst thing an editor can do: read the file back and compare.
    std::vector<std::uint8_t> written;
    if (TDbStatus s = ReadFileBytes(workingCopy, image.size() + 1, written); !s.ok())
        return {std::move(s), workingCopy};
    if (written != image)
        return {TDbStatus::Format(kReadBackMismatch), workingCopy};
    // Choosing the working copy itself as the target is fine: it already holds the data.
    if (!SameFile(workingCopy, target)) {
        if (TDbStatus s = WriteFileAtomic(target, written, ops); !s.ok())
            return {std::move(s), target};
    }
    return {};
}
