#include "database/SaveDatabase.h"

#include "database/DatabaseFile.h"
#include "database/FileRead.h"
#include "database/UniqueFd.h"

#include <cerrno>

#include <sys/stat.h>

namespace db {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

namespace {

// A write that silently lost bytes is the worst thing an editor can do: every file is read back and compared.
TFileWrite WriteAndCompare(const std::string& path, const std::vector<std::uint8_t>& image, const TFileOps& ops,
                           const TSaveOptions* inPlace, std::string* backupPath) {
    TFileWrite w;
    if (inPlace)
        w.status = WriteFileInPlace(path, image, inPlace->backupFolder, *backupPath, ops);
    else
        w = ReplaceFile(path, image, ops);
    if (!w.ok())
        return w;
    // Read again by its name, as the next Load will find it, and from the device rather than the cache.
    const TUniqueFd fd(::open(path.c_str(), O_RDONLY | kGuardedOpenFlags));
    if (!fd.valid())
        return {TDbStatus::FromErrno(errno, path)};
    std::vector<std::uint8_t> written;
    if (const int err = ReadFromDisk(fd.get(), image.size() + 1, written))
        return {TDbStatus::FromErrno(err, path)};
    if (written != image)
        return {ReadBackMismatch().At(path)};
    return {};
}

} // namespace

TSaveResult SaveDatabase(const TDatabase& db, const std::string& workingCopy, const std::string& target,
                         const TFileOps& ops, const TSaveOptions& options) {
    const std::vector<std::uint8_t> image = SerializeDatabase(db);
    TSaveResult result;
    // Choosing the working copy itself as the target is fine: the one write serves both.
    if (!SameFile(workingCopy, target))
        result.workingCopy = WriteAndCompare(workingCopy, image, ops, nullptr, nullptr).status;
    TFileWrite w = WriteAndCompare(target, image, ops, options.inPlace ? &options : nullptr, &result.backupPath);
    if (!w.ok()) {
        result.status = std::move(w.status);
        result.path = target;
        result.inPlaceOffer = w.inPlace;
    }
    return result;
}

} // namespace db
