#pragma once

// Small file helpers for the editor's own data folder (recovery files, earlier versions): folders made on
// first use and private to the user, listings of the regular files in a folder, and the date-time stamps
// those files are named by. Plain POSIX (Linux).

#include "database/DbStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {

// Creates `folder` and the folders above it that are missing, each readable by its owner only: what the
// editor keeps there is the user's data. An existing folder is fine; a file in its place is not.
TDbStatus MakeFolders(const std::string& folder);

struct TFolderEntry {
    std::string name;
    std::int64_t modifiedNs = 0; // nanoseconds since the epoch
    std::uint64_t size = 0;
};

// The regular files directly in `folder` (links are not followed), in no particular order; empty when the
// folder cannot be read.
std::vector<TFolderEntry> RegularFilesIn(const std::string& folder);

// "2024-05-01_14-03-22" in local time, or with milliseconds "2024-05-01_14-03-22.123": a stamp that sorts
// as the time does and is a valid file name everywhere.
std::string FileTimeStamp(std::int64_t ns, bool milliseconds);
// "2024-05-01 14:03:22" in local time, as messages show a time.
std::string ShownTime(std::int64_t ns);
// Now, in nanoseconds since the epoch.
std::int64_t NowNs();

// `folder`/`stem` + `extension`, or with "_2", "_3", ... before the extension when a file of that name
// exists already.
std::string FreeFileName(const std::string& folder, const std::string& stem, const std::string& extension);

} // namespace db
