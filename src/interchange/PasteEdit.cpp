/*
 * Builds the single undoable step that inserts rows read from a pasted or imported table into one
 * list. It reads the list's current length only to place focus and selection. The insertion itself
 * runs later, in `mutate`, through InsertRecords. That function clamps `after` the same way, so
 * the selected positions match where the records land.
 */
#include "interchange/PasteEdit.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace ix {

TEdit PasteEdit(const TDatabase& db, const TTableRead& read, int after, const std::string& source) {
    const std::size_t count = read.Count();
    std::size_t before = 0;
    switch (read.list) {
    case TListId::Satellites:
        before = db.SatCount;
        break;
    case TListId::Transponders:
        before = db.TPCount;
        break;
    case TListId::ChannelsS:
        before = db.ChannelSCount;
        break;
    case TListId::ChannelsT:
        before = db.ChannelTCount;
        break;
    case TListId::ChannelsC:
        before = db.ChannelCCount;
        break;
    case TListId::PlansT:
    case TListId::PlansC:
        before = (read.list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC)
                     .at(static_cast<std::size_t>(read.plan))
                     .EntryCount;
        break;
    default:
        break;
    }
    // The first new record's index: after=-1 gives 0, and any `after` at or past the last record
    // gives `before`, the end.
    const int at = std::clamp<int>(after + 1, 0, static_cast<int>(before));
    TEdit edit;
    edit.label = source.empty()
                     ? TEditLabel{TextId::EditPaste, TextId::EditPaste, static_cast<int>(count), std::to_string(count)}
                     : TEditLabel{TextId::EditImport, TextId::EditImport, 1, source};
    // Records put between others renumber what refers to the ones behind them.
    edit.touched = {TTouched::Changed(read.list, read.plan)};
    edit.focus = TFocus::OnRecord(read.list, at);
    // Undoing returns focus to the record the rows followed, kept inside the old list; with an
    // empty list, 0.
    edit.undoFocus = std::clamp<int>(after, 0, std::max<int>(static_cast<int>(before) - 1, 0));
    edit.redoSelect.resize(count);
    std::iota(edit.redoSelect.begin(), edit.redoSelect.end(), at);
    // The records are kept by the step's function, which the session may call after the caller's copy is gone.
    edit.mutate = [records = std::make_shared<const TTableRecords>(read.records), list = read.list, plan = read.plan,
                   after](TDatabase& store) { InsertRecords(store, list, plan, *records, after); };
    return edit;
}

} // namespace ix
