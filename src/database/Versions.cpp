/*
 * Keeps copies of a file's current bytes in a per-file folder under a versions root, and prunes
 * all but the newest. KeepVersion checks the file, reads it with a size cap and compares it with
 * the newest version from ListVersions. It then writes the copy atomically under a time-stamped
 * name, lists the folder again and unlinks every entry past the keep count. VersionFolder, built
 * on SafeFileName, is the one mapping from a file to its folder, so listing and keeping always
 * look in the same place.
 */
#include "database/Versions.h"

#include "database/DataFolder.h"
#include "database/FileIo.h"
#include "database/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

constexpr std::string_view kExtension = ".db6";

// Only names that end in ".db6", have something before it and don't start with a dot count. A bare
// ".db6", hidden files and other files in the folder are left out.
bool IsVersionName(const std::string& name) {
    return name.size() > kExtension.size() &&
           name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension.data(), kExtension.size()) ==
               0 &&
           name[0] != '.';
}

} // namespace

std::string SafeFileName(std::string_view name) {
    constexpr std::size_t kMax = 200;
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Works byte by byte: control bytes, DEL and the listed characters become "_". Bytes from
        // 0x80 up pass unchanged, so UTF-8 text survives.
        const bool refused = u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
        out += refused ? '_' : c;
    }
    if (!out.empty() && out[0] == '.')
        out[0] = '_';
    // A cut that lands on a continuation byte (10xxxxxx) steps back to that character's first
    // byte, and the cut drops the whole character.
    if (out.size() > kMax) {
        std::size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    // An empty result becomes "_", so VersionFolder never yields the root itself.
    return out.empty() ? std::string("_") : out;
}

std::string VersionFolder(const std::string& root, const std::string& file) {
    return root + "/" + SafeFileName(FileNameOf(file));
}

std::vector<TVersion> ListVersions(const std::string& root, const std::string& file) {
    const std::string folder = VersionFolder(root, file);
    std::vector<TFolderEntry> entries = RegularFilesIn(folder);
    std::vector<TVersion> versions;
    for (TFolderEntry& e : entries) {
        if (IsVersionName(e.name))
            versions.push_back({folder + "/" + e.name, e.modifiedNs, e.size});
    }
    // By time, and by name where the clock's steps make two times equal: the names sort as they were made.
    std::sort(versions.begin(), versions.end(), [](const TVersion& a, const TVersion& b) {
        // Newest first; when two times are equal, the greater path comes first.
        return a.keptNs != b.keptNs ? a.keptNs > b.keptNs : a.path > b.path;
    });
    return versions;
}

TKeptVersion KeepVersion(const std::string& root, const std::string& file, int keep) {
    if (keep <= 0)
        return {};
    struct stat st {};
    // A missing file, a non-regular file or an oversized file returns a default TKeptVersion with
    // no path, before any read is attempted.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > kVersionSizeLimit)
        return {};
    std::vector<std::uint8_t> bytes;
    if (TDbStatus s = ReadFileGuarded(file, kVersionSizeLimit, bytes); !s.ok())
        return {s, {}};

    std::vector<TVersion> versions = ListVersions(root, file);
    // The bytes are compared only when the sizes match. If reading the newest version fails, a new
    // version is kept anyway.
    if (!versions.empty() && versions.front().size == bytes.size()) {
        std::vector<std::uint8_t> newest;
        if (ReadFileGuarded(versions.front().path, bytes.size(), newest).ok() && newest == bytes)
            return {};
    }

    const std::string folder = VersionFolder(root, file);
    if (TDbStatus s = MakeFolders(folder); !s.ok())
        return {s, folder};
    TKeptVersion kept;
    kept.path = FreeFileName(folder, FileTimeStamp(NowNs(), true), std::string(kExtension));
    if (kept.status = WriteFileAtomic(kept.path, bytes); !kept.ok())
        return kept;
    // The second listing includes the version just written. With keep 20 and 21 entries, index 20,
    // the oldest, is unlinked. Unlink results are not checked.
    versions = ListVersions(root, file);
    for (std::size_t i = static_cast<std::size_t>(keep); i < versions.size(); ++i)
        ::unlink(versions[i].path.c_str());
    return kept;
}

} // namespace db
