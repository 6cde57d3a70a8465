#pragma once

// Unsaved changes kept on disk while the editor runs, so that a crash, a killed process or a machine that
// goes down loses at most the last moments of work. Every running editor owns a slot of its own in the
// recovery folder, three files named by the slot's id:
//   <id>.lock  locked (flock) by its editor for as long as that runs; the kernel lets go of the lock when
//              the process ends in whatever way, which is how a later editor tells a dead owner from a
//              live one, and two editors never share a slot
//   <id>.db6   the whole store, written as Save writes a database (it stays a valid .db6 file)
//   <id>.file  the file the store belongs to: the line "ZTQ recovery 1", then the path's bytes to the end
// The id is the process id and the moment the slot was made, so that a new process that is given a dead
// one's process id still gets a name of its own. Plain POSIX (Linux).

#include "database/Database.h"
#include "database/DbStatus.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace db {

inline constexpr const char* kRecoveryHeader = "ZTQ recovery 1\n";
inline constexpr const char* kRecoveryFolderName = "recovery";

struct TRecoveryPaths {
    std::string lock;
    std::string database;
    std::string file;
};
TRecoveryPaths RecoverySlotPaths(const std::string& folder, const std::string& id);
// A new slot id for this process.
std::string NewRecoveryId();

// A lock on a slot's lock file, held until the object goes (or Release).
class TSlotLock {
public:
    TSlotLock() = default;
    ~TSlotLock() { Release(); }
    TSlotLock(const TSlotLock&) = delete;
    TSlotLock& operator=(const TSlotLock&) = delete;
    TSlotLock(TSlotLock&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)) {}
    TSlotLock& operator=(TSlotLock&& other) noexcept {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    bool Held() const { return m_fd >= 0; }
    void Release();

    enum class Result { Taken, Busy, Failed };
    // Takes the lock of the file at `path`, creating the file (already locked) when it is missing.
    // Busy: another process holds it. Failed: `error` says why.
    static Result Take(const std::string& path, TSlotLock& lock, TDbStatus& error);

private:
    int m_fd = -1;
};

// This editor's own slot. Nothing exists on disk before the first Write.
class TRecoverySlot {
public:
    explicit TRecoverySlot(std::string folder, std::string id = NewRecoveryId());

    // Writes the store's file image and the file it belongs to, each atomically; the side file goes first,
    // so that a database in the folder always says where it belongs.
    TDbStatus Write(std::span<const std::uint8_t> image, const std::string& original);
    // Takes the database and its side file away; the slot stays this editor's.
    TDbStatus Remove();
    // Takes the lock file away too and lets go of it: the editor ends cleanly.
    TDbStatus Close();

    const TRecoveryPaths& Paths() const { return m_paths; }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    TRecoveryPaths m_paths;
    TSlotLock m_lock;
    std::string m_sideFile; // the original as the side file on disk names it; empty: no side file
    bool m_hasSideFile = false;
};

// The slot of an editor that ended without cleaning up, found at start, its lock held by the finder.
struct TRecoveryOrphan {
    std::string id;
    TRecoveryPaths paths;
    std::string original;       // the file it belongs to; empty when the side file is missing or unreadable
    std::int64_t writtenNs = 0; // when its database was written
    TSlotLock lock;

    // Takes the slot's files away.
    void Discard();
    // Moves the database to `path` (same folder tree; no copy is made) and takes the rest away.
    TDbStatus MoveDatabase(const std::string& path);
};

// The slots in `folder` whose editor has ended and that hold a database, newest first. Locks of ended
// editors that left nothing behind are cleaned up on the way. Slots of running editors are not touched.
std::vector<TRecoveryOrphan> FindRecoveryOrphans(const std::string& folder);

// What to do with an orphan.
enum class TRecoveryVerdict {
    Offer,         // newer than the file's last save, and different from it
    SameAsFile,    // the file holds exactly these bytes: nothing is lost without it
    OlderThanFile, // the file was saved after it was written
    Unreadable,    // not a database (or no side file): `problem` says why
};

struct TRecoveryJudgement {
    TRecoveryVerdict verdict = TRecoveryVerdict::Unreadable;
    TDbStatus problem;
    std::unique_ptr<TDatabase> store; // the recovered store, for Offer
};

TRecoveryJudgement JudgeRecoveryOrphan(const TRecoveryOrphan& orphan);

// Writes the slot on a thread of its own, so that the editor never waits for the disk. The caller hands
// over a copy of the store (a plain copy costs a fraction of serialising it); the thread serialises and
// writes it. Jobs do not queue up: a newer one replaces one not started yet, and a removal replaces a
// write it follows, so the write's file cannot come back after it.
class TRecoveryWriter {
public:
    explicit TRecoveryWriter(std::string folder, std::string id = NewRecoveryId());
    // Finishes whatever was handed over, then ends the thread; the slot's files stay as they are then.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    void Write(const TDatabase& db, const std::string& original);
    void Remove();
    void Close();
    // Returns when every job handed over is done.
    void Wait();

    // Called on the writer's thread when a job fails, with the reason and the path concerned.
    using TFailure = std::function<void(const TDbStatus& status, const std::string& path)>;
    void SetFailureHandler(TFailure handler);

    // How many writes were made: tests and benchmarks check that nothing is written without a change.
    std::uint64_t Writes() const;
    const TRecoveryPaths& Paths() const { return m_slot.Paths(); }

private:
    enum class Job { None, Write, Remove, Close };
    void Run();

    TRecoverySlot m_slot;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Job m_pending = Job::None;
    bool m_busy = false;
    bool m_stop = false;
    std::unique_ptr<TDatabase> m_pendingDb; // filled by the caller's thread
    std::unique_ptr<TDatabase> m_workDb;    // the writer's, swapped with the pending one
    std::string m_pendingOriginal;
    std::uint64_t m_writes = 0;
    TFailure m_failure;
    std::thread m_thread; // started at the first job
};

} // namespace db
