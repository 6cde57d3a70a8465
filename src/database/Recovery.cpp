/*
 * Keeps this process's crash-recovery slot of three files in a folder, and finds and judges slots
 * left by editors that ended. TSlotLock::Take holds an exclusive flock on a slot's lock file,
 * creating the file already locked; TRecoverySlot writes the side file before the database and
 * removes them in the reverse order. FindRecoveryOrphans locks every slot whose owner is gone,
 * discards those without a database and returns the rest newest first for JudgeRecoveryOrphan to
 * compare with the file each belongs to. TRecoveryWriter runs slot jobs on one background thread,
 * holding at most one pending job under its mutex.
 */
#include "database/Recovery.h"

#include "database/DataFolder.h"
#include "database/DatabaseFile.h"
#include "database/FileIo.h"
#include "database/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

constexpr const char* kLockExtension = ".lock";
constexpr const char* kDatabaseExtension = ".db6";
constexpr const char* kSideExtension = ".file";
// A recovery file holds one store; anything much larger is not ours.
constexpr std::size_t kReadLimit = 4 * kFullDatabaseFileSize;

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Slot ids are "<pid>-<milliseconds>": nothing else in the folder is taken for a slot.
bool IsSlotId(std::string_view id) {
    // Exactly one dash with digits on both sides and nothing else: "123-456" passes, while "-5",
    // "12-", "1-2-3" and "a-1" fail.
    const auto dash = id.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == id.size())
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; }) &&
           id.find('-', dash + 1) == std::string_view::npos;
}

std::int64_t ModifiedNs(const struct stat& st) {
    // Full nanosecond modification time, so two writes within the same second still order
    // correctly.
    return std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Removing what is not there is no failure.
TDbStatus Unlink(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return TDbStatus::FromErrno(errno);
    return TDbStatus::Ok();
}

std::string SideFileImage(const std::string& original) {
    return kRecoveryHeader + original;
}

// The original named by a side file; empty when the file is missing or not one of ours.
std::string ReadSideFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // A missing or unreadable file, or one that does not begin with the header, gives the empty
    // text, which JudgeRecoveryOrphan takes as unreadable.
    if (!ReadFileGuarded(path, 64 * 1024, bytes).ok())
        return {};
    const std::string text(bytes.begin(), bytes.end());
    const std::string header = kRecoveryHeader;
    if (text.compare(0, header.size(), header) != 0)
        return {};
    return text.substr(header.size());
}

} // namespace

TRecoveryPaths RecoverySlotPaths(const std::string& folder, const std::string& id) {
    const std::string base = folder + "/" + id;
    // Example: folder "/r" and id "12-34" give "/r/12-34.lock", "/r/12-34.db6" and
    // "/r/12-34.file".
    return {base + kLockExtension, base + kDatabaseExtension, base + kSideExtension};
}

std::string NewRecoveryId() {
    // The process id, a dash, then the time divided down to milliseconds, the form IsSlotId
    // accepts.
    return std::to_string(::getpid()) + "-" + std::to_string(NowNs() / 1'000'000);
}

void TSlotLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor lets go of the flock
    m_fd = -1;
}

TSlotLock::Result TSlotLock::Take(const std::string& path, TSlotLock& lock, TDbStatus& error) {
    // Any lock held before is let go first, so a failed Take always leaves `lock` empty.
    lock.Release();
    // Each round either locks the file already there or creates one; a lost race sends the loop
    // round again, and four lost rounds end as Busy.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd >= 0) {
            // LOCK_NB makes a lock held elsewhere give Busy at once instead of waiting for its
            // owner to end.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd);
                if (err == EWOULDBLOCK)
                    return Result::Busy;
                error = TDbStatus::FromErrno(err);
                return Result::Failed;
            }
            // Its holder may have taken the file away between our open and our lock: then it is a lock of
            // nothing, and the slot is to be looked at again.
            struct stat held {};
            struct stat named {};
            // Device and inode of the locked descriptor must match what the name points to now; a
            // lock file removed by Close or Discard in between fails this.
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                lock.m_fd = fd;
                return Result::Taken;
            }
            ::close(fd);
            continue;
        }
        // Only a missing file leads to creating one; any other open error is reported.
        if (errno != ENOENT) {
            error = TDbStatus::FromErrno(errno);
            return Result::Failed;
        }
        // A new lock file is made under another name, locked, and then linked into place: it never exists
        // unlocked, so no other editor can take it between its creation and our lock.
        const std::string fresh = path + "." + std::to_string(::getpid());
        ::unlink(fresh.c_str());
        const int created = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (created < 0) {
            error = TDbStatus::FromErrno(errno);
            return Result::Failed;
        }
        ::flock(created, LOCK_EX | LOCK_NB); // a file nobody else knows of: this cannot fail
        // link fails with EEXIST when another process put its lock file in place first; the loop
        // then goes round to open and lock that one. After the temporary name is removed, the
        // descriptor stays locked on the file now named `path`.
        const int linked = ::link(fresh.c_str(), path.c_str());
        const int err = errno;
        ::unlink(fresh.c_str());
        if (linked == 0) {
            lock.m_fd = created;
            return Result::Taken;
        }
        ::close(created);
        if (err != EEXIST) {
            error = TDbStatus::FromErrno(err);
            return Result::Failed;
        }
    }
    return Result::Busy;
}

TRecoverySlot::TRecoverySlot(std::string folder, std::string id)
    : m_folder(std::move(folder))
    , m_paths(RecoverySlotPaths(m_folder, id)) {}

TDbStatus TRecoverySlot::Write(std::span<const std::uint8_t> image, const std::string& original) {
    // The first Write makes the folder and takes the lock; later calls reuse the held lock.
    if (!m_lock.Held()) {
        if (TDbStatus s = MakeFolders(m_folder); !s.ok())
            return s;
        TDbStatus error;
        switch (TSlotLock::Take(m_paths.lock, m_lock, error)) {
        case TSlotLock::Result::Taken:
            break;
        case TSlotLock::Result::Busy: // our own id, held by someone else: not a slot we can use
            return TDbStatus::Io(kIoAccessDenied);
        case TSlotLock::Result::Failed:
            return error;
        }
    }
    // The side file is rewritten only when there is none on disk or it names another original; the
    // database below is written on every call.
    if (!m_hasSideFile || m_sideFile != original) {
        // A database of the former file must not stand beside a side file naming the new one.
        if (m_hasSideFile)
            if (TDbStatus s = Unlink(m_paths.database); !s.ok())
                return s;
        const std::string side = SideFileImage(original);
        // Cleared before the write, so a failed write leaves the next Write to try again.
        m_hasSideFile = false;
        if (TDbStatus s = WriteFileAtomic(m_paths.file,
                                          std::span(reinterpret_cast<const std::uint8_t*>(side.data()), side.size()));
            !s.ok())
            return s;
        m_hasSideFile = true;
        m_sideFile = original;
    }
    return WriteFileAtomic(m_paths.database, image);
}

TDbStatus TRecoverySlot::Remove() {
    if (!m_lock.Held())
        return TDbStatus::Ok(); // never written
    // The database first: a side file alone is cleaned up later, a database alone would have no owner file.
    if (TDbStatus s = Unlink(m_paths.database); !s.ok())
        return s;
    // Cleared before the side file's unlink, so that even if this unlink fails the next Write
    // rewrites the side file.
    m_hasSideFile = false;
    return Unlink(m_paths.file);
}

TDbStatus TRecoverySlot::Close() {
    TDbStatus s = Remove();
    // The lock file is removed while still locked, so an editor that opened it meanwhile finds in
    // Take that its lock is on a removed file and looks again.
    if (s.ok() && m_lock.Held())
        s = Unlink(m_paths.lock);
    m_lock.Release();
    return s;
}

void TRecoveryOrphan::Discard() {
    // Unlink failures are ignored here; the lock file goes before the lock is let go, as in Close.
    Unlink(paths.database);
    Unlink(paths.file);
    Unlink(paths.lock);
    lock.Release();
}

TDbStatus TRecoveryOrphan::MoveDatabase(const std::string& path) {
    // On a failed rename nothing else is removed and the lock stays held.
    if (::rename(paths.database.c_str(), path.c_str()) != 0)
        return TDbStatus::FromErrno(errno);
    Unlink(paths.file);
    Unlink(paths.lock);
    lock.Release();
    return TDbStatus::Ok();
}

std::vector<TRecoveryOrphan> FindRecoveryOrphans(const std::string& folder) {
    // One entry per id, visited in id order; the flag turns true as soon as any of the slot's
    // files is its database.
    std::map<std::string, bool> slots; // id -> whether it has a database
    const std::int64_t now = NowNs();
    for (const TFolderEntry& e : RegularFilesIn(folder)) {
        for (const char* extension : {kLockExtension, kDatabaseExtension, kSideExtension}) {
            if (!EndsWith(e.name, extension))
                continue;
            const std::string id = e.name.substr(0, e.name.size() - std::strlen(extension));
            if (IsSlotId(id))
                slots[id] = slots[id] || std::strcmp(extension, kDatabaseExtension) == 0;
        }
        // A lock file in the making, left by a process that ended right then.
        const auto lock = e.name.find(".lock.");
        // Temporaries named "<id>.lock.<pid>" are removed only once older than kStaleTempSeconds,
        // since a younger one may belong to a Take running now.
        if (lock != std::string::npos && IsSlotId(e.name.substr(0, lock)) &&
            e.modifiedNs + std::int64_t{kStaleTempSeconds} * 1'000'000'000 < now)
            Unlink(folder + "/" + e.name);
    }
    std::vector<TRecoveryOrphan> orphans;
    for (const auto& [id, hasDatabase] : slots) {
        TRecoveryOrphan orphan;
        orphan.id = id;
        orphan.paths = RecoverySlotPaths(folder, id);
        TDbStatus error;
        // A lock that cannot be taken is skipped, leaving that slot's files in place.
        if (TSlotLock::Take(orphan.paths.lock, orphan.lock, error) != TSlotLock::Result::Taken)
            continue; // a running editor's, or a folder we cannot lock in
        struct stat st {};
        // A database that went between the listing and now counts the same as none.
        if (!hasDatabase || ::stat(orphan.paths.database.c_str(), &st) != 0) {
            orphan.Discard(); // ended with nothing unsaved
            continue;
        }
        orphan.writtenNs = ModifiedNs(st);
        orphan.original = ReadSideFile(orphan.paths.file);
        orphans.push_back(std::move(orphan));
    }
    // Sorted by the database's modification time, newest first.
    std::sort(orphans.begin(), orphans.end(),
              [](const TRecoveryOrphan& a, const TRecoveryOrphan& b) { return a.writtenNs > b.writtenNs; });
    return orphans;
}

TRecoveryJudgement JudgeRecoveryOrphan(const TRecoveryOrphan& orphan) {
    TRecoveryJudgement j;
    // Without a known original the database is not even read, and the verdict stays Unreadable.
    if (orphan.original.empty()) {
        j.problem = TDbStatus::Format(orphan.paths.file + " does not say which file the changes belong to.");
        return j;
    }
    std::vector<std::uint8_t> image;
    if (j.problem = ReadFileGuarded(orphan.paths.database, kReadLimit, image); !j.problem.ok())
        return j;
    auto store = std::make_unique<TDatabase>();
    if (j.problem = ParseDatabase(image, *store); !j.problem.ok())
        return j;
    struct stat st {};
    // An original that cannot be stat'ed, for example one since deleted, skips both comparisons,
    // so the orphan is offered.
    if (::stat(orphan.original.c_str(), &st) == 0) {
        // Only a strictly later modification of the original counts; equal times go on to the byte
        // comparison.
        if (ModifiedNs(st) > orphan.writtenNs) {
            j.verdict = TRecoveryVerdict::OlderThanFile;
            return j;
        }
        std::vector<std::uint8_t> file;
        // A read that does not succeed, or bytes that differ, leave the verdict as Offer.
        if (ReadFileGuarded(orphan.original, image.size(), file).ok() && file == image) {
            j.verdict = TRecoveryVerdict::SameAsFile;
            return j;
        }
    }
    j.verdict = TRecoveryVerdict::Offer;
    j.store = std::move(store);
    return j;
}

TRecoveryWriter::TRecoveryWriter(std::string folder, std::string id)
    : m_slot(std::move(folder), std::move(id)) {}

TRecoveryWriter::~TRecoveryWriter() {
    {
        const std::lock_guard lock(m_mutex);
        // Run ends only once no job is pending, so a job handed over before destruction is still
        // done before the join.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TRecoveryWriter::Write(const TDatabase& db, const std::string& original) {
    {
        const std::lock_guard lock(m_mutex);
        // The pending buffer is reused when there is one; a write not yet started is simply
        // replaced by the newer store.
        if (m_pendingDb)
            *m_pendingDb = db;
        else
            m_pendingDb = std::make_unique<TDatabase>(db);
        m_pendingOriginal = original;
        m_pending = Job::Write;
        // The thread starts at the first Write; Remove and Close before any Write return at once.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

void TRecoveryWriter::Remove() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return; // nothing was ever written
        // A pending Close is not weakened into a Remove.
        if (m_pending != Job::Close)
            m_pending = Job::Remove;
    }
    m_wake.notify_all();
}

void TRecoveryWriter::Close() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_pending = Job::Close;
    }
    m_wake.notify_all();
}

void TRecoveryWriter::Wait() {
    std::unique_lock lock(m_mutex);
    // Both conditions are needed: Run clears m_pending before it does the job, and only m_busy
    // covers the job in progress.
    m_idle.wait(lock, [this] { return !m_busy && m_pending == Job::None; });
}

void TRecoveryWriter::SetFailureHandler(TFailure handler) {
    const std::lock_guard lock(m_mutex);
    m_failure = std::move(handler);
}

std::uint64_t TRecoveryWriter::Writes() const {
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

void TRecoveryWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending != Job::None; });
        if (m_pending == Job::None)
            break; // stopping, with nothing left to do
        const Job job = m_pending;
        m_pending = Job::None;
        m_busy = true;
        std::string original;
        if (job == Job::Write) {
            // The swap hands the pending store to the thread without a copy, and the original is
            // copied while the mutex is still held, so the caller may hand over a new store during
            // the write.
            std::swap(m_pendingDb, m_workDb);
            original = m_pendingOriginal;
        }
        // The mutex is let go during disk work, so Write, Remove and Close never wait for the
        // disk.
        lock.unlock();

        TDbStatus status;
        switch (job) {
        case Job::Write:
            status = m_slot.Write(SerializeDatabase(*m_workDb), original);
            break;
        case Job::Remove:
            status = m_slot.Remove();
            break;
        case Job::Close:
            status = m_slot.Close();
            break;
        case Job::None:
            break;
        }

        lock.lock();
        if (job == Job::Write && status.ok())
            ++m_writes;
        // The handler is copied under the mutex and called without it, so it can hand over jobs or
        // call SetFailureHandler without deadlocking.
        const TFailure failure = status.ok() ? TFailure() : m_failure;
        if (failure) {
            lock.unlock();
            failure(status, m_slot.Folder());
            lock.lock();
        }
        // m_busy is cleared only after the handler returns, so Wait also waits for the handler.
        m_busy = false;
        m_idle.notify_all();
    }
}

} // namespace db
