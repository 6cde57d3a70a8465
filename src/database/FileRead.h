#pragma once

// The one way the program reads a file, whatever the file is for: the database, JSON, filters, language
// files, the settings file, tuning lists. A name can be anything the user (or someone else) put there: a
// pipe without a writer, a terminal, /dev/zero, a folder, a link to any of these, a file of gigabytes. Each
// is refused at once with a message that names it, and nothing is read that could not fit in memory.

#include "database/DbStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace db {

// What a file is for; each kind has its size limit, far beyond any real file of it.
enum class TFileKind {
    Database, // a full database and room for whatever a device pads it with
    Settings, // the editor's INI file
    Filter,   // a grid filter (.flt)
    Language, // a language file (.lng)
    Json,     // a database as JSON
    Tuning,   // a tuning list (satellites.xml, channels.conf, ...)
    Table,    // a list as CSV
};

constexpr std::size_t FileSizeLimit(TFileKind kind) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    switch (kind) {
    case TFileKind::Database:
    case TFileKind::Settings:
    case TFileKind::Filter:
        return kMiB;
    case TFileKind::Language:
    case TFileKind::Table:
        return 16 * kMiB;
    case TFileKind::Json:
    case TFileKind::Tuning:
        return 64 * kMiB;
    }
    return kMiB;
}

// The whole of the file at `path` (links followed) into `out`. Refused before anything is read, with a
// message naming `path`: anything but a regular file ("... is not a regular file"; opened without waiting
// for a writer or touching a device), and a file larger than `limit` bytes. A file that grows past the
// limit while it is read is refused too. Never throws: a failed allocation is the error "Out of memory".
TDbStatus ReadFileGuarded(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out);
TDbStatus ReadFileGuarded(const std::string& path, TFileKind kind, std::vector<std::uint8_t>& out);

// The whole of an open stream the user named himself (standard input): read to its end, blocking as a
// pipe does, and refused as soon as it holds more than `limit` bytes. `name` stands for it in messages.
TDbStatus ReadStreamGuarded(int fd, const std::string& name, std::size_t limit, std::vector<std::uint8_t>& out);

// Reads the whole of the open file `fd` as the storage device holds it, not as the page cache remembers
// it: through a second descriptor that bypasses the cache (O_DIRECT) where the file system allows one,
// otherwise after dropping the file's cached pages. Meant right after an fsync, when every page is clean.
// At most `limit` bytes; 0 or the errno of the failure. `tryDirect` false goes straight to the second way.
int ReadFromDisk(int fd, std::size_t limit, std::vector<std::uint8_t>& out, bool tryDirect = true);

// Reads from the start of the open file, whatever the descriptor's offset, until its end or `limit` bytes;
// 0 or the errno of the failure.
int ReadFromStart(int fd, std::size_t limit, std::vector<std::uint8_t>& out);

} // namespace db
