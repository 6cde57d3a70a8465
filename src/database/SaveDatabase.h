#pragma once

// Saving a database the way the editor does: the store is written to the working copy, the working copy is
// read back and compared byte for byte, and only then copied to the file the user chose. Each write
// replaces its file atomically. The first failure ends the save and names the file it concerns.

#include "Database.h"
#include "DbStatus.h"
#include "FileIo.h"

#include <string>

struct TSaveResult {
    TDbStatus status;
    std::string path; // the file the failure concerns; empty on success

    bool ok() const { return status.ok(); }
};

// The message of a working copy whose bytes on disk are not the bytes written.
inline constexpr const char* kReadBackMismatch = "The file on disk does not match the data written.";

TSaveResult SaveDatabase(const TDatabase& db, const std::string& workingCopy, const std::string& target,
                         const TFileOps& ops = TFileOps::System());

// Whether two paths name the same existing file (through links, or as hard links of one file).
bool SameFile(const std::string& a, const std::string& b);
