#pragma once

// An editing session on the store: every change goes through Apply, which runs it, keeps it for undo and
// tells whoever listens what was touched; Undo and Redo walk the history. The session knows the state the
// file on disk was in (the clean state): undoing or redoing back to it makes the database unmodified
// again. Plain C++: the views listen through a callback, and tests drive a session without a window.

#include "database/Database.h"
#include "database/DbStatus.h"
#include "database/Edit.h"
#include "database/History.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace db {

// What a listener is told after every change of the store.
struct TChange {
    enum class Kind {
        Edit,  // Apply ran an edit
        Undo,  // a step was taken back
        Redo,  // a step was made again
        Reset, // another database was read: everything is new
        Clean, // the store is what its file holds now (saved): only the modified state changed
    };
    Kind kind = Kind::Reset;
    // The lists that changed and how. After an undo or a redo, whatever is not a single record or a plan's
    // name counts as changed: an appended record is gone, a deleted one is back.
    std::vector<TTouched> touched;
    // Where the focus goes: for an edit as the edit asks; after an undo or a redo the record the step
    // touched (or the last one where it no longer exists), in the plan the step changed.
    TFocus focus;
    int plan = -1;
    std::vector<int> select; // records to show selected with the focused one; empty: the focused one alone
};

class TEditorSession {
public:
    using TListener = std::function<void(const TChange&)>;

    explicit TEditorSession(TDatabase& db)
        : m_db(db) {}
    TEditorSession(const TEditorSession&) = delete;
    TEditorSession& operator=(const TEditorSession&) = delete;

    const TDatabase& Db() const { return m_db; }
    const THistory& History() const { return m_history; }

    // Runs the edit on the store. An edit that changes no byte (a dialog's OK without a change) makes no
    // step, leaves the modified state as it is, and tells no one: false.
    bool Apply(const TEdit& edit);
    // The step an edit just made (0 when none): an insert's step, which the dialog that fills in the new
    // record's values then amends.
    std::uint64_t LastStep() const { return m_history.NextUndo() ? m_history.NextUndo()->serial : 0; }
    // Runs the edit as part of step `step`, so that one undo takes both back (an insert and the OK of the
    // dialog it opened are one command). Where `step` is no longer the last one, the edit makes a step of
    // its own.
    bool Amend(std::uint64_t step, const TEdit& edit);
    bool Undo();
    bool Redo();

    // Whether the store differs from the clean state; without one (a database loaded but not yet saved),
    // always.
    bool IsModified() const { return !m_hasClean || m_history.State() != m_clean; }
    // The store is what its file holds now (after a save).
    void MarkClean();
    // Another database was read into the store by `read` (which leaves the store as it was when it fails):
    // the history starts anew. `clean`: the store is what a file holds (the working copy read at start);
    // otherwise it counts as modified until it is saved.
    TDbStatus Read(const std::function<TDbStatus(TDatabase&)>& read, bool clean);

    // Listeners are told in the order they started listening.
    void Listen(TListener listener) { m_listeners.push_back(std::move(listener)); }
    // Whether every change checks, with a copy of the store, that it altered nothing it did not declare: a
    // change that did would be undone only in part. On in debug builds; tests switch it on everywhere.
    void SetChecking(bool on) { m_checking = on; }

private:
    void Tell(const TChange& change) const;
    void ShowStep(TChange::Kind kind, const THistory::TStep& step);
    void Check(const TDatabase& before, const TEdit& edit, const std::vector<TRegion>& regions) const;

    TDatabase& m_db;
    THistory m_history;
    std::vector<TListener> m_listeners;
    bool m_hasClean = true;
    std::uint64_t m_clean = 0;
#ifdef NDEBUG
    bool m_checking = false;
#else
    bool m_checking = true;
#endif
};

} // namespace db
