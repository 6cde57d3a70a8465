#include "database/DbStatus.h"

#include <cerrno>

namespace db {

TDbStatus TDbStatus::Io(int code) {
    return {Kind::Io, code, IoErrorText(code)};
}

TDbStatus TDbStatus::NotRegularFile(const std::string& path) {
    return {Kind::Io, kIoAccessDenied, path + " is not a regular file"};
}

TDbStatus TDbStatus::FromErrno(int err) {
    switch (err) {
    case ENOENT:
        return Io(kIoFileNotFound);
    case ENAMETOOLONG:
    case ENOTDIR:
        return Io(kIoInvalidFilename);
    case EMFILE:
    case ENFILE:
        return Io(kIoTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
        return Io(kIoAccessDenied);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Io(kIoDiskFull);
    default:
        return {Kind::Io, err, "I/O error " + std::to_string(err)};
    }
}

std::string IoErrorText(int code) {
    switch (code) {
    case kIoFileNotFound:
        return "File not found";
    case kIoInvalidFilename:
        return "Invalid filename";
    case kIoTooManyOpenFiles:
        return "Too many open files";
    case kIoAccessDenied:
        return "File access denied";
    case kIoReadBeyondEnd:
        return "Read beyond end of file";
    case kIoDiskFull:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(code);
    }
}

} // namespace db
