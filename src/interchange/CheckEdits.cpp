/*
 * Turns the check's fixers into editing steps that can be undone. Each public builder hands
 * FixEdit two closures: one that runs a fixer on a store, and one that makes the step's label from
 * a count. FixEdit runs the fixer once on a copy of the store. From that dry run it takes the
 * touched lists, the label count and the records to select on undo. It returns nullopt when the
 * fixer changed nothing. The step's mutate runs the same fixer again on the store the session
 * passes, so that store must match the one that was copied.
 */
#include "interchange/CheckEdits.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ix {

using namespace db;

namespace {

// True for a channel that RemoveTransponders recorded as removed along with a transponder on no
// satellite, since it records those channels under the transponder's cause. Such a channel is
// neither counted as a repaired finding nor used to pick the undo selection.
bool WentWithItsTransponder(const TFixAction& action) {
    return action.cause == TCheckKind::TransponderOnNoSatellite && action.list == TListId::ChannelsS;
}

// Only kinds that have a fixer reach here; of those, DuplicateChannelS and DuplicateChannelTC take
// the default label.
TEditLabel KindLabel(TCheckKind kind, int count) {
    switch (kind) {
    case TCheckKind::TransponderOnNoSatellite:
        return {TextId::EditFixTPOnNoSatellite, TextId::EditFixTPsOnNoSatellite, count};
    case TCheckKind::ChannelOnNoTransponder:
        return {TextId::EditFixChannelOnNoTP, TextId::EditFixChannelsOnNoTP, count};
    case TCheckKind::DuplicateTransponder:
        return {TextId::EditFixDuplicateTP, TextId::EditFixDuplicateTPs, count};
    default: // the duplicate channels of every band
        return {TextId::EditFixDuplicateChannel, TextId::EditFixDuplicateChannels, count};
    }
}

// The edit that runs `fix` on the store, built from what `fix` does to a copy of `db`: the lists it
// reports, and, for an undo, the records it removed from the first list it removed from, which come back
// selected there.
std::optional<TEdit> FixEdit(const TDatabase& db, const std::function<TFixResult(TDatabase&)>& fix,
                             const std::function<TEditLabel(int count)>& label) {
    // The dry run works on a heap copy, so the caller's store is left as it was.
    const auto copy = std::make_unique<TDatabase>(db);
    const TFixResult result = fix(*copy);
    // An empty result means the fix found nothing to do, so no step is offered.
    if (result.empty())
        return std::nullopt;
    TEdit edit;
    edit.label = label(FixedCount(result));
    // The closure holds its own copy of `fix`, so a redo can run it later; its result is dropped,
    // because the touched lists were already taken from the dry run.
    edit.mutate = [fix](TDatabase& d) { fix(d); };
    for (const TListId list : result.touched)
        edit.touched.push_back(TTouched::Changed(list));
    // The first removal that did not cascade from a transponder picks the list whose records come
    // back selected on undo. Example: actions Removed transponder 4 (cascade cause) and Removed
    // channel 10 (cascade) give first = transponder 4, so undoSelect is {4}.
    const auto first = std::find_if(result.actions.begin(), result.actions.end(), [](const TFixAction& a) {
        return a.kind == TFixAction::Kind::Removed && !WentWithItsTransponder(a);
    });
    if (first == result.actions.end())
        return edit;
    // Every removal recorded in that list is selected, whatever its kind.
    for (const TFixAction& a : result.actions) {
        if (a.kind == TFixAction::Kind::Removed && a.list == first->list)
            edit.undoSelect.push_back(a.record);
    }
    // FixAll reports the positions from before any fixer ran, but one kind's removals may come
    // after another's, so the positions are sorted here.
    std::sort(edit.undoSelect.begin(), edit.undoSelect.end());
    edit.focus = TFocus::SameRowOf(first->list);
    edit.undoFocus = first->record;
    return edit;
}

} // namespace

// Example: a duplicate-transponder fix that removes 2 transponders and moves 5 channels counts 2.
int FixedCount(const TFixResult& result) {
    return static_cast<int>(std::count_if(result.actions.begin(), result.actions.end(), [](const TFixAction& a) {
        return a.kind == TFixAction::Kind::Removed && !WentWithItsTransponder(a);
    }));
}

// A stale finding passes this test, but FixFinding checks it again and returns an empty result,
// which FixEdit turns into nullopt.
std::optional<TEdit> FixFindingEdit(const TDatabase& db, const TFinding& finding) {
    if (KindInfo(finding.kind).fix == nullptr)
        return std::nullopt;
    // The finding is captured by value, so the step still works after the findings list is
    // rebuilt.
    return FixEdit(
        db, [finding](TDatabase& d) { return FixFinding(d, finding); },
        [kind = finding.kind](int count) { return KindLabel(kind, count); });
}

std::optional<TEdit> FixKindEdit(const TDatabase& db, TCheckKind kind) {
    if (KindInfo(kind).fix == nullptr)
        return std::nullopt;
    return FixEdit(
        db, [kind](TDatabase& d) { return FixAll(d, {kind}); }, [kind](int count) { return KindLabel(kind, count); });
}

std::optional<TEdit> FixAllEdit(const TDatabase& db) {
    return FixEdit(
        db, [](TDatabase& d) { return FixAll(d); },
        [](int count) {
            return TEditLabel{TextId::EditFixAllOne, TextId::EditFixAll, count};
        });
}

} // namespace ix
