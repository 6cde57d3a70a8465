#pragma once

// Whole-file reading and atomic whole-file writing with the error numbers users know from the meter's
// database tools. Plain POSIX (Linux); the seam `TFileOps` lets tests fail any step of a write the way a
// full disk, a failing device or a vanished folder would.

#include "database/DbStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace db {

// Every system call of a write whose failure the writer must survive. The defaults are the system's own
// calls, so a test changes only the ones it wants to fail: `TFileOps ops; ops.rename = &Failing;`. As on
// Linux, `close` releases the descriptor whatever it returns.
struct TFileOps {
    ssize_t (*write)(int fd, const void* data, std::size_t size) = &SystemWrite;
    int (*fsync)(int fd) = &SystemFsync;
    int (*open)(int dirFd, const char* path, int flags, mode_t mode) = &SystemOpen;
    int (*close)(int fd) = &SystemClose;
    int (*fchmod)(int fd, mode_t mode) = &SystemFchmod;
    int (*fchown)(int fd, uid_t owner, gid_t group) = &SystemFchown;
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags) = &SystemFsetxattr;
    int (*ftruncate)(int fd, off_t size) = &SystemFtruncate;
    int (*link)(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) = &SystemLink;
    int (*rename)(int fromDirFd, const char* from, int toDirFd, const char* to) = &SystemRename;

    static const TFileOps& System();

    static ssize_t SystemWrite(int fd, const void* data, std::size_t size);
    static int SystemFsync(int fd);
    static int SystemOpen(int dirFd, const char* path, int flags, mode_t mode);
    static int SystemClose(int fd);
    static int SystemFchmod(int fd, mode_t mode);
    static int SystemFchown(int fd, uid_t owner, gid_t group);
    static int SystemFsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags);
    static int SystemFtruncate(int fd, off_t size);
    static int SystemLink(int fromDirFd, const char* from, int toDirFd, const char* to, int flags);
    static int SystemRename(int fromDirFd, const char* from, int toDirFd, const char* to);
};

// Temporary files of a write are named this prefix and six more characters, whatever the target's name, so
// a target name of the full 255 bytes can still be written. Where the file system offers unnamed temporary
// files (O_TMPFILE) the name exists only for the moment between linking and renaming.
inline constexpr const char* kTempPrefix = ".db6~";
// A temporary file of ours older than this is left over from a write that was killed; the next write in
// its folder removes it. Younger ones may belong to a write that is still running.
inline constexpr int kStaleTempSeconds = 60;

// A file whose bytes on disk, read back, are not the bytes written (without the path).
TDbStatus ReadBackMismatch();

// Why a file that could not be replaced could still be written in place.
enum class TInPlaceReason {
    None,
    FolderRefusesTemporary, // the folder takes no new file (permissions, or room for one copy but not two)
    HardLinks,              // the file has more names; replacing it would split them into two files
    OwnerNotKept,           // the new file could not have the old one's owner or group (another user's file,
                            // a sticky folder): replacing it would give the file away
};

struct TFileWrite {
    TDbStatus status;
    // Set when the existing, writable target was refused only because replacing it is impossible or would
    // lose something; writing it in place (after a backup) would work.
    TInPlaceReason inPlace = TInPlaceReason::None;

    bool ok() const { return status.ok(); }
};

// Replaces the file at `path` with `data` atomically: a temporary file in the same folder is written,
// given the old file's mode, owner, group and extended attributes, flushed, read back from the device and
// compared, and renamed over the target; then the folder is flushed, and a failure there is reported.
// Everything is done relative to one handle of the folder, so a folder renamed meanwhile cannot split the
// two. A target that is a symbolic link is written through (the link stays). Refused, with the old file as
// it was and no temporary file left behind: a target that is not a regular file, a read-only one ("File
// access denied", checked again just before the rename), one with several hard links, one whose owner or
// group the new file could not have (another user's file, a sticky folder), and every failed step. Every
// message names the file, or the folder where the folder refused.
TFileWrite ReplaceFile(const std::string& path, std::span<const std::uint8_t> data,
                       const TFileOps& ops = TFileOps::System());

// ReplaceFile without the in-place reason.
TDbStatus WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data,
                          const TFileOps& ops = TFileOps::System());

// Overwrites the existing regular file at `path` with `data` in place, so that its folder needs no room
// for a second file and its hard links, owner and attributes stay as they are. A complete copy of the old
// contents is first written to `backupFolder` (created when missing; the copy is readable by its owner
// only) and read back; its path goes to `backupPath`. Not atomic: if the write fails, the old contents are put back
// where possible, and the backup holds them in any case.
TDbStatus WriteFileInPlace(const std::string& path, std::span<const std::uint8_t> data, const std::string& backupFolder,
                           std::string& backupPath, const TFileOps& ops = TFileOps::System());

// The folder part of a path ("." when it has none) and its last component.
std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);
// The process's file creation mask, read without changing it.
mode_t CurrentUmask();

// The file a path finally names after following symbolic links (the path itself when it is no link).
std::string ResolveLinks(const std::string& path);

} // namespace db
