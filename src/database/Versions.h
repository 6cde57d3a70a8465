#pragma once

// Earlier versions of the files the editor saves. Before a save replaces a file, the bytes the file holds
// are kept in the editor's data folder as versions/<file name>/<date time>.db6, and only the newest few
// of each file name stay. A save that changes nothing keeps nothing new: a version equal to the newest one
// is not kept twice. Plain POSIX (Linux).

#include "database/DbStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

inline constexpr const char* kVersionsFolderName = "versions";
inline constexpr int kDefaultVersionsKept = 20;
// A file larger than this is no database the editor wrote; it is replaced without keeping a version.
inline constexpr std::size_t kVersionSizeLimit = std::size_t{16} << 20;

// A file name as a folder name that is valid on every file system and hides nothing: path separators,
// characters Windows refuses, control characters and a leading dot become "_"; at most 200 bytes (never
// cutting a UTF-8 character in two); never empty, "." or "..".
std::string SafeFileName(std::string_view name);

// The folder that holds the versions of `file` under the versions folder `root`.
std::string VersionFolder(const std::string& root, const std::string& file);

struct TVersion {
    std::string path;
    std::int64_t keptNs = 0; // when it was kept: the file held these bytes until then
    std::uint64_t size = 0;
};

// The versions of `file`, newest first.
std::vector<TVersion> ListVersions(const std::string& root, const std::string& file);

struct TKeptVersion {
    TDbStatus status;
    std::string path; // the version kept now; empty when there was nothing to keep
    bool ok() const { return status.ok(); }
};

// Keeps the bytes `file` holds now as its newest version, then lets only the newest `keep` remain (other
// files in the folder are left alone). Nothing is kept when `keep` is 0 or less, when the file does not
// exist, is not a regular file or is larger than the limit, or when it equals the newest version.
TKeptVersion KeepVersion(const std::string& root, const std::string& file, int keep);

} // namespace db
