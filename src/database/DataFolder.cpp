/*
 * Wraps POSIX calls for the editor's data folder: a folder chain readable by the owner only, a
 * listing of regular files with their modification time and size, local-time stamps, and a file
 * name not yet taken. Times pass between these functions as int64 nanoseconds since the epoch.
 * NowNs and RegularFilesIn produce them, and FileTimeStamp and ShownTime format them through one
 * strftime helper.
 */
#include "database/DataFolder.h"

#include "database/FileIo.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

// It checks the folder itself first and then recurses on the parent. The recursion stops at ".",
// at "/", or when the parent equals the folder. After that the folder is created with mode 0700,
// less what the umask removes.
TDbStatus MakeFolders(const std::string& folder) {
    if (folder.empty())
        return TDbStatus::Io(kIoFileNotFound);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? TDbStatus::Ok() : TDbStatus::FromErrno(ENOTDIR);
    const std::string parent = DirectoryOf(folder);
    if (parent != folder && parent != "." && parent != "/")
        if (TDbStatus s = MakeFolders(parent); !s.ok())
            return s;
    // EEXIST is accepted because the folder may have appeared between the stat and the mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return TDbStatus::FromErrno(errno);
    return TDbStatus::Ok();
}

std::vector<TFolderEntry> RegularFilesIn(const std::string& folder) {
    std::vector<TFolderEntry> files;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return files;
    // fdopendir takes over dirFd, so closedir closes it; dirFd is closed by hand only when
    // fdopendir fails.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return files;
    }
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        // ".", "..", subfolders and links, which are not followed, fail S_ISREG and are skipped.
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.push_back({e->d_name, std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec,
                         static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(dir);
    return files;
}

namespace {

std::string Format(std::int64_t ns, const char* pattern) {
    const std::time_t seconds = static_cast<std::time_t>(ns / 1'000'000'000);
    struct tm local {};
    ::localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

} // namespace

std::string FileTimeStamp(std::int64_t ns, bool milliseconds) {
    std::string stamp = Format(ns, "%Y-%m-%d_%H-%M-%S");
    if (milliseconds) {
        // ns = 1234567890 gives 1234 milliseconds, 234 after the modulo, appended as ".234".
        const auto ms = static_cast<int>((ns / 1'000'000) % 1000);
        char part[8];
        std::snprintf(part, sizeof part, ".%03d", ms);
        stamp += part;
    }
    return stamp;
}

std::string ShownTime(std::int64_t ns) {
    return Format(ns, "%Y-%m-%d %H:%M:%S");
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string FreeFileName(const std::string& folder, const std::string& stem, const std::string& extension) {
    std::string path = folder + "/" + stem + extension;
    struct stat st {};
    // lstat counts any existing entry as taken, even a dangling link. With "a.txt" and "a_2.txt"
    // present, the result is "a_3.txt".
    for (int n = 2; ::lstat(path.c_str(), &st) == 0; ++n)
        path = folder + "/" + stem + "_" + std::to_string(n) + extension;
    return path;
}

} // namespace db
