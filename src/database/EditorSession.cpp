/*
 * Carries edits, undo and redo between the store, the history and the listeners. Apply captures a
 * step before running the mutation and commits it only if the store actually changed. Amend
 * instead runs a further edit inside the latest step. With checking on, each mutation runs after a
 * full copy of the store is taken, and the process aborts if anything outside the declared regions
 * differs. Each path that changes the store ends in Tell.
 */
#include "database/EditorSession.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace db {

namespace {

// Field by field: an aggregate initializer that leaves the later members out draws a warning.
TChange Change(TChange::Kind kind, std::vector<TTouched> touched = {}, TFocus focus = {}) {
    TChange change;
    change.kind = kind;
    change.touched = std::move(touched);
    change.focus = focus;
    return change;
}

} // namespace

bool TEditorSession::Apply(const TEdit& edit) {
    // Captured before the mutation, so the step sees the store as it was.
    THistory::TStep step = m_history.Capture(m_db, edit);
    std::unique_ptr<TDatabase> before;
    // The whole store is copied, and only when checking, because the comparison needs the state
    // before the mutation.
    if (m_checking)
        before = std::make_unique<TDatabase>(m_db);
    edit.mutate(m_db);
    if (before)
        Check(*before, edit, step.regions);
    // If no byte changed, the step is dropped: nothing is committed, no listener is called and the
    // modified state is left alone.
    if (!THistory::Changed(m_db, step))
        return false;
    m_history.Commit(std::move(step));
    TChange change = Change(TChange::Kind::Edit, edit.touched, edit.focus);
    change.select = edit.redoSelect;
    // The plan to show comes from a touched entry in the focus's list; if several match, the last
    // one wins.
    for (const TTouched& t : edit.touched) {
        if (t.list == edit.focus.list && t.plan >= 0)
            change.plan = t.plan;
    }
    Tell(change);
    return true;
}

// The edit gets a step of its own when `step` is 0, is not the latest step, or redo steps exist
// (something was undone since). Otherwise Widen prepares the latest step before the mutation, as
// Capture does in Apply. No Changed test follows, so an amend always returns true.
bool TEditorSession::Amend(std::uint64_t step, const TEdit& edit) {
    if (step == 0 || LastStep() != step || m_history.RedoCount() > 0)
        return Apply(edit);
    m_history.Widen(m_db, edit);
    std::unique_ptr<TDatabase> before;
    if (m_checking)
        before = std::make_unique<TDatabase>(m_db);
    edit.mutate(m_db);
    if (before)
        Check(*before, edit, RegionsOf(edit.touched));
    TChange change = Change(TChange::Kind::Edit, edit.touched, edit.focus);
    change.select = edit.redoSelect;
    Tell(change);
    return true;
}

bool TEditorSession::Undo() {
    const THistory::TStep* step = m_history.Undo(m_db);
    if (step)
        ShowStep(TChange::Kind::Undo, *step);
    return step != nullptr;
}

bool TEditorSession::Redo() {
    const THistory::TStep* step = m_history.Redo(m_db);
    if (step)
        ShowStep(TChange::Kind::Redo, *step);
    return step != nullptr;
}

// Appended and reordered entries are reported as Changed, because undo removes the appended record
// or restores the old order. Focus and selection come from the undo or the redo side of the step.
void TEditorSession::ShowStep(TChange::Kind kind, const THistory::TStep& step) {
    TChange change = Change(kind, step.touched);
    for (TTouched& t : change.touched) {
        if (t.kind != TTouched::Kind::Record && t.kind != TTouched::Kind::Name)
            t.kind = TTouched::Kind::Changed;
    }
    const int record = kind == TChange::Kind::Undo ? step.undoFocus : step.redoFocus;
    change.focus = TFocus::OnRecord(step.focusList, record);
    change.plan = step.plan;
    change.select = kind == TChange::Kind::Undo ? step.undoSelect : step.redoSelect;
    Tell(change);
}

// Stores the history state that the file now matches; IsModified compares against it.
void TEditorSession::MarkClean() {
    m_hasClean = true;
    m_clean = m_history.State();
    Tell(Change(TChange::Kind::Clean));
}

// On failure the history and the clean state stay as they were. On success the history is cleared,
// so no undo can reach into the previous database.
TDbStatus TEditorSession::Read(const std::function<TDbStatus(TDatabase&)>& read, bool clean) {
    TDbStatus status = read(m_db);
    if (!status.ok())
        return status;
    m_history.Clear();
    m_hasClean = clean;
    m_clean = m_history.State();
    Tell(Change(TChange::Kind::Reset));
    return status;
}

void TEditorSession::Tell(const TChange& change) const {
    for (const TListener& listener : m_listeners)
        listener(change);
}

// Aborts rather than returning an error: if an edit changed undeclared bytes, undoing it would
// restore the store only in part.
void TEditorSession::Check(const TDatabase& before, const TEdit& edit, const std::vector<TRegion>& regions) const {
    if (DiffersOnlyIn(before, m_db, regions))
        return;
    std::fprintf(stderr, "The change \"%s\" altered lists it does not declare\n",
                 LabelText(TTextConstants(), edit.label).c_str());
    std::abort();
}

} // namespace db
