#pragma once

// Whole-file reading and atomic whole-file writing with the error numbers users know from the meter's
// database tools. Plain POSIX; the seam `TFileOps` lets tests make writes fail like a full disk would.

#include "DbStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

struct TFileOps {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);

    static const TFileOps& System();
};

// Reads at most `limit` bytes from the start of the file; anything beyond is of no interest to the caller.
TDbStatus ReadFileBytes(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out);

// Replaces the file at `path` with `data` atomically: a temporary file in the same folder is written,
// flushed and renamed over the target. A target that is a symbolic link is written through (the link
// stays); a new file gets the usual permissions, a replaced one keeps its own. A read-only target is
// refused with "File access denied", as writing into it directly would have been. On failure the old
// file is as it was and no temporary file is left behind.
TDbStatus WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data,
                          const TFileOps& ops = TFileOps::System());

// The file a path finally names after following symbolic links (the path itself when it is no link).
std::string ResolveLinks(const std::string& path);
