#pragma once

// Undo and redo for every change to the store. Each step keeps the bytes of the parts of the store its
// change touches (whole lists, single records, one plan, the settings), as they were on the other side of
// the step: undoing swaps them with the store, which leaves the "after" bytes in the step for a redo. So
// every step costs one copy of what it touched, and the store comes back exactly, stale slots beyond the
// counts and kept bytes included. The store operations know nothing of this.

#include "database/Database.h"
#include "database/Edit.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace db {

// A byte range of the store.
struct TRegion {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The parts of the store a change can alter, given what it declares it touches (with the references that
// follow moved or removed records): sorted, not overlapping.
std::vector<TRegion> RegionsOf(std::span<const TTouched> touched);

// Whether `before` and `after` differ only inside `regions`.
bool DiffersOnlyIn(const TDatabase& before, const TDatabase& after, std::span<const TRegion> regions);

class THistory {
public:
    struct TStep {
        std::uint64_t serial = 0; // unique for the life of the history: tells the saved state apart
        TEditLabel label;
        std::vector<TTouched> touched;
        std::vector<TRegion> regions;
        std::vector<std::uint8_t> bytes; // the other side's bytes of `regions`, one after the other
        TListId focusList = TListId::LNBs;
        int plan = -1;      // the plan the step changed, for plan lists
        int undoFocus = -1; // the record to focus after an undo
        int redoFocus = -1; // ... and after a redo
        std::vector<int> undoSelect;
        std::vector<int> redoSelect;
    };

    // At least this many steps are kept; older ones go when either limit is passed.
    static constexpr std::size_t kMaxSteps = 250;
    static constexpr std::size_t kMaxBytes = 96u * 1024 * 1024;

    // Before `edit` runs on `db`: what it will change, as a step not yet in the history.
    TStep Capture(const TDatabase& db, const TEdit& edit);
    // After the edit ran: whether it changed any byte of what the step holds.
    static bool Changed(const TDatabase& db, const TStep& step);
    // Takes the step as the last one; a new step drops the redo branch.
    void Commit(TStep step);
    // Before `edit` runs on `db` as part of the last step: widens that step to what the edit touches, so
    // that one undo takes both back. The bytes the step did not hold yet are taken from `db` as it is now,
    // which the last step left unchanged.
    void Widen(const TDatabase& db, const TEdit& edit);
    // Puts the store back to before the last step (or forward again); the step, or nullptr.
    const TStep* Undo(TDatabase& db);
    const TStep* Redo(TDatabase& db);

    const TStep* NextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const TStep* NextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }
    // The state the store is in, as the serial of the last step that made it (0: the state the history
    // started from). Equal serials mean equal stores.
    std::uint64_t State() const { return m_undo.empty() ? m_base : m_undo.back().serial; }
    // How many of the oldest steps were dropped to keep the limits.
    std::size_t Dropped() const { return m_dropped; }
    // What the kept steps hold, in bytes.
    std::size_t Bytes() const { return m_bytes; }
    void Clear();

private:
    static void Swap(TDatabase& db, TStep& step);
    void Trim();

    std::deque<TStep> m_undo;
    std::deque<TStep> m_redo;
    std::size_t m_bytes = 0;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_base = 0; // the state with no step left to undo
    std::size_t m_dropped = 0;
};

} // namespace db
