#pragma once

// Reading and writing whole .db6 files.
//
// Reading never leaves a mixed store behind: the file is checked completely first and the store is
// replaced only when every section was found intact; on any failure the store is exactly as it was.
// Writing goes to a temporary file beside the target that is flushed and then renamed over it, so a
// failed write never replaces a good file with a partial one.

#include "database/Database.h"
#include "database/DbStatus.h"
#include "database/FileIo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace db {

// Sizes of a file with every list empty and with every list full.
inline constexpr std::size_t kEmptyDatabaseFileSize = 21487;
inline constexpr std::size_t kFullDatabaseFileSize = 602463;

// Parses a file image. On success the store holds the file's contents and nothing else (slots beyond the
// new counts are zero); on failure the store is untouched. Bytes after the last section are ignored.
TDbStatus ParseDatabase(std::span<const std::uint8_t> bytes, TDatabase& db);

// The size of the file image of `db`, and the image itself written into `out`; false (and nothing written)
// when `out` is shorter than that size.
std::size_t DatabaseFileSize(const TDatabase& db);
bool SerializeDatabase(const TDatabase& db, std::span<std::uint8_t> out);
std::vector<std::uint8_t> SerializeDatabase(const TDatabase& db);

TDbStatus ReadDatabase(const std::string& path, TDatabase& db);
TDbStatus WriteDatabase(const std::string& path, const TDatabase& db, const TFileOps& ops = TFileOps::System());

} // namespace db
