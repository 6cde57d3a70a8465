/*
 * Drives the file write routines through a fault-injecting file layer, in a scenario the input
 * decodes. The input chooses whether the target exists, is read-only or hard-linked, is reached
 * through a symlink or carries an extended attribute, and whether the write replaces the file or
 * goes in place with a backup. One counted call may fail with an errno from kErrors; writes may be
 * capped by a byte budget or split into chunks, and opens with O_TMPFILE may be refused.
 * Afterwards no stray file may remain. The target must hold the new bytes after success, and its
 * old state after failure, unless the failing call came after the new file was complete.
 */
#include "FuzzWrite.h"

#include "FaultyFileOps.h"
#include "FuzzInput.h"
#include "FuzzScratch.h"
#include "database/FileIo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/xattr.h>
#include <vector>

using namespace db;

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Violation(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "file write: %s %s\n", what, detail.c_str());
    std::abort();
}

// symlink_status does not follow links, so a symlink or a missing path gives nullopt rather than
// the contents behind it.
std::optional<std::vector<std::uint8_t>> Contents(const std::string& path) {
    if (!fs::is_regular_file(fs::symlink_status(path)))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

// Only the permission bits are kept; the stat result is not checked, so a failed stat gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// chmod comes after the content is written, so a 0444 mode does not block writing the old bytes.
void Put(const std::string& path, const std::vector<std::uint8_t>& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ::chmod(path.c_str(), mode);
}

// The bytes come from the seeded generator, so the same input always gives the same old and new
// contents.
std::vector<std::uint8_t> Bytes(TSplitMix& rng, std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng.Next());
    if (!bytes.empty())
        bytes[0] = first; // old and new never equal, so that the outcome can always be told
    return bytes;
}

constexpr int kErrors[] = {EIO, ENOSPC, EDQUOT, EACCES, EPERM, EROFS, EINTR, ENOENT, EEXIST, EOPNOTSUPP, EINVAL, EBADF};

} // namespace

void CheckWriteOnInput(const std::uint8_t* data, std::size_t size) {
    // The counter gives every call in the process its own subfolder, so runs never see each
    // other's files.
    static std::size_t run = 0;
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.U8();
    const bool exists = flags & 1;
    const bool unnamedMissing = flags & 2; // a file system without O_TMPFILE
    const bool inPlace = flags & 4;
    const bool throughLink = flags & 8;
    const bool withAttribute = flags & 16;
    // The top three bits select read-only at 7 and a hard link at 6, and both need an existing
    // file. For example, flags 0xE1 gives exists and 0xE1 >> 5 = 7, so the file is read-only.
    const bool readOnly = exists && (flags >> 5) == 7;
    const bool hardLinked = exists && (flags >> 5) == 6;
    TSplitMix rng(in.U32());
    const std::vector<std::uint8_t> old = Bytes(rng, in.Below(80000), 'o');
    const std::vector<std::uint8_t> fresh = Bytes(rng, in.Below(80000), 'n');
    const std::size_t failAt = in.Below(48); // 0: no call fails
    const int error = kErrors[in.Below(std::size(kErrors))];
    const std::size_t budget = in.Bit() ? in.Below(2 * fresh.size() + 2) : static_cast<std::size_t>(-1);
    const std::size_t chunk = in.Bit() ? 1 + in.Below(4096) : static_cast<std::size_t>(-1);

    const std::string base = ScratchFolder() + "/" + std::to_string(run++);
    const std::string dir = base + "/dir";
    const std::string backups = base + "/backups";
    fs::create_directories(dir);
    const std::string target = dir + "/t.db6";
    const std::string path = throughLink ? dir + "/link.db6" : target;
    // The link target is relative, so it resolves inside dir.
    if (throughLink)
        fs::create_symlink("t.db6", path);
    const mode_t mode = readOnly ? 0444 : 0640;
    bool attribute = false;
    if (exists) {
        Put(target, old, mode);
        // When the file system refuses user attributes, attribute stays false and the later check
        // skips the attribute.
        attribute = withAttribute && ::setxattr(target.c_str(), "user.kept", "v", 1, 0) == 0;
        if (hardLinked)
            fs::create_hard_link(target, dir + "/t2.db6");
    }

    bool lateFailure = false; // the failing call comes after the new file is complete
    g_faults.Reset();
    g_faults.writeBudget = budget;
    g_faults.writeChunk = chunk;
    // O_TMPFILE opens are refused before the count is compared, so they fail even when failAt
    // matches another call or is 0.
    g_faults.hook = [&](TCall call, int fd, const char*, int openFlags) {
        if (unnamedMissing && call == TCall::Open && (openFlags & O_TMPFILE) == O_TMPFILE)
            return EOPNOTSUPP;
        if (g_faults.calls != failAt)
            return 0;
        // A failing fsync on a folder, or a failing close of the target in place, comes after the
        // new bytes are complete, so the new content may legitimately remain.
        lateFailure = (call == TCall::Fsync && IsFolder(fd)) || (inPlace && call == TCall::Close && Is(fd, target));
        return error;
    };
    TFileWrite result;
    std::string backup;
    if (inPlace)
        result.status = WriteFileInPlace(path, fresh, backups, backup, FaultyOps());
    else
        result = ReplaceFile(path, fresh, FaultyOps());
    g_faults.Reset();

    // No temporary file anywhere.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Only the names this check created itself may remain in dir.
        if (name != "t.db6" && name != "link.db6" && name != "t2.db6")
            Violation("a file was left behind:", name);
    }
    if (fs::exists(backups)) {
        for (const auto& e : fs::directory_iterator(backups)) {
            if (e.path().extension() != ".bak")
                Violation("a file was left beside the backups:", e.path().string());
        }
    }

    const auto now = Contents(target);
    if (result.ok()) {
        if (now != fresh)
            Violation("a write reported as done did not write the file");
        // An existing read-only file, or a hard-linked one that is not written in place, must be
        // refused, so success there breaks a promise.
        if (exists && (readOnly || (hardLinked && !inPlace)))
            Violation("a file that must be refused was written");
        // getxattr with a null buffer returns the value's size, which is 1 for "v".
        if (exists &&
            (ModeOf(target) != mode || (attribute && ::getxattr(target.c_str(), "user.kept", nullptr, 0) != 1)))
            Violation("the file lost its mode or attributes");
        if (inPlace && Contents(backup) != old)
            Violation("the backup copy is not the old file");
        // A write in place keeps the inode, so the second name must show the new bytes as well.
        if (hardLinked && Contents(dir + "/t2.db6") != fresh)
            Violation("the file's other name was split off");
    } else {
        // Without an earlier file, the state as before means no regular file at the target.
        const bool asBefore = exists ? now == old : !now.has_value();
        if (!asBefore && !(lateFailure && now == fresh))
            Violation("a failed write left neither the old file nor the new one:", result.status.message);
        if (inPlace && exists && !backup.empty() && fs::exists(backup) && Contents(backup) != old)
            Violation("the backup copy is not the old file");
        // Without a fault and with room enough, only a refusal may fail.
        const bool refused = (exists && (readOnly || (hardLinked && !inPlace))) || (inPlace && !exists);
        if (failAt == 0 && budget == static_cast<std::size_t>(-1) && !refused)
            Violation("a write without a fault failed:", result.status.message);
    }
    // The path must still be a symlink, so the write must have gone to the file behind the link.
    if (throughLink && !fs::is_symlink(path))
        Violation("the link was replaced");

    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the check.
    fs::remove_all(base, ec);
}
