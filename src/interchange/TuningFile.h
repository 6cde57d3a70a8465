#pragma once

// The one way the interchange readers get at a file: regular files only, never more than a limit.

#include "database/FileRead.h"
#include "interchange/TuningSet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ix {

// Real lists are a few MB at most; anything far larger is no tuning list.
inline constexpr std::size_t kTuningFileLimit = FileSizeLimit(TFileKind::Tuning);

struct TTuningFile {
    std::vector<std::uint8_t> bytes;
    std::optional<TReadError> error; // the path is %1 of its text (ReadErrorText)

    bool ok() const { return !error; }
};

// The whole file at `path`, through the program's guarded read (database/FileRead.h). Refused with the
// reason, before anything is read: a file that is not a regular file (a pipe, device, socket or folder;
// opened without waiting for a writer), and one larger than `limit` bytes.
TTuningFile ReadTuningFile(const std::string& path, std::size_t limit = kTuningFileLimit);

} // namespace ix
