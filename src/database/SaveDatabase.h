#pragma once

// Saving a database the way the editor does: the store is written to the working copy and to the file the
// user chose, and each is read back and compared byte for byte. Each write replaces its file atomically.
// The working copy is a convenience, the chosen file is what the user asked for: when the working copy
// cannot be written (a read-only or full program folder) the chosen file is written all the same and the
// working copy's failure is reported beside the success.

#include "database/Database.h"
#include "database/DbStatus.h"
#include "database/FileIo.h"

#include <string>

namespace db {

struct TSaveOptions {
    // Where a backup copy of the chosen file is kept before it is written in place.
    std::string backupFolder;
    // Write the chosen file in place (after its backup) instead of replacing it; only after the user agreed
    // to an in-place offer of an earlier attempt.
    bool inPlace = false;
};

struct TSaveResult {
    TDbStatus status; // the outcome for the chosen file
    std::string path; // the file the failure concerns; empty on success
    // The chosen file was refused, but could be written in place after a backup copy (ask the user first).
    TInPlaceReason inPlaceOffer = TInPlaceReason::None;
    TDbStatus workingCopy;  // not ok: the working copy could not be updated (whatever became of the chosen file)
    std::string backupPath; // the backup copy kept before an in-place write

    bool ok() const { return status.ok(); }
};

TSaveResult SaveDatabase(const TDatabase& db, const std::string& workingCopy, const std::string& target,
                         const TFileOps& ops = TFileOps::System(), const TSaveOptions& options = {});

// Whether two paths name the same existing file (through links, or as hard links of one file).
bool SameFile(const std::string& a, const std::string& b);

} // namespace db
