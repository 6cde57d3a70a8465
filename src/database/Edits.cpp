/*
 * Builds the TEdit for each editing command: its label, the lists it touches, a mutation closure,
 * the focus and the undo and redo selections. Nothing here changes the store. Builders that need
 * counts only read the current database, and the session runs the closures later. Move and reorder
 * builders compute a permutation once, where order[new] is the old index. They return nullopt when
 * there is nothing to move or the permutation is the identity, and otherwise hand it to
 * ReorderList. Closures capture indexes, records and orders by value, so an edit does not depend
 * on the caller's variables.
 */
#include "database/Edits.h"

#include "database/DatabaseOps.h"
#include "database/History.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// The same constant serves both forms, and count 1 makes LabelText use the singular.
TEditLabel Label(TextId id) {
    return {id, id, 1};
}

// The count is narrowed to int for LabelText's %1.
TEditLabel Label(TextId one, TextId many, std::size_t count) {
    return {one, many, static_cast<int>(count)};
}

// Any id other than PlansT yields the cable plans.
TPlans& PlansOf(TDatabase& db, TListId plans) {
    return plans == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC;
}

// A dialog's OK: `store` writes the values into record `index`; when `to` names another position the record
// then moves there, the records it refers to following, and the focus goes with it.
template <class Move>
TEdit RecordEdit(TextId label, TListId list, int plan, int index, int to, std::function<void(TDatabase&)> store,
                 Move move) {
    // The touched record is the destination index, so the views refresh the row where the record
    // ends up.
    TEdit edit{Label(label), {TTouched::Record(list, to, plan)}, {}, {}};
    // With no move there is only the store closure, and the focus stays None.
    if (to == index) {
        edit.mutate = std::move(store);
        return edit;
    }
    // A move shifts every record between the old and new positions, so the list also counts as
    // reordered.
    edit.touched.push_back(TTouched::Reordered(list, plan));
    // `store` runs before `move`, so the values are written at the old index and the record is
    // then carried over. With index 4 and to 1, record 4 gets the values and then moves to row 1.
    edit.mutate = [store = std::move(store), move, from = static_cast<std::size_t>(index),
                   to = static_cast<std::size_t>(to)](TDatabase& db) {
        store(db);
        move(db, from, to);
    };
    edit.focus = TFocus::OnRecord(list, to);
    edit.undoFocus = index; // undone, the record is back where it was
    return edit;
}

} // namespace

// A detail takes precedence over the count, so `one` is rendered with the detail as %1. Otherwise
// count 1 gives `one` as plain text, and count 3 gives `many` with "3".
std::string LabelText(const TTextConstants& texts, const TEditLabel& label) {
    if (!label.detail.empty())
        return texts.Format(label.one, {label.detail});
    return label.count == 1 ? texts.Text(label.one) : texts.Format(label.many, {std::to_string(label.count)});
}

// The new record's index is the current count, read before the mutation. With 12 channels, the
// edit declares Appended at 12 and focuses row 12.
TEdit InsertEdit(const TDatabase& db, TListId list, int plan) {
    const int index = static_cast<int>(RecordCount(db, list, plan));
    TEdit edit{{}, {TTouched::Appended(list, index, plan)}, {}, TFocus::OnRecord(list, index)};
    switch (list) {
    case TListId::Satellites:
        edit.label = Label(TextId::EditInsertSatellite);
        edit.mutate = [](TDatabase& d) { InsertSatellite(d); };
        break;
    case TListId::Transponders:
        edit.label = Label(TextId::EditInsertTransponder);
        edit.mutate = [](TDatabase& d) { InsertTP(d); };
        break;
    case TListId::ChannelsS:
        edit.label = Label(TextId::EditInsertChannel);
        edit.mutate = [](TDatabase& d) { InsertChannelS(d); };
        break;
    case TListId::ChannelsT:
        edit.label = Label(TextId::EditInsertChannel);
        edit.mutate = [](TDatabase& d) { InsertChannelT(d); };
        break;
    case TListId::ChannelsC:
        edit.label = Label(TextId::EditInsertChannel);
        edit.mutate = [](TDatabase& d) { InsertChannelC(d); };
        break;
    case TListId::PlansT:
    case TListId::PlansC:
        edit.label = Label(TextId::EditInsertPlanEntry);
        edit.mutate = [list, plan](TDatabase& d) {
            // An out-of-range plan makes the mutation change nothing, so Apply records no step.
            // LNBs and Settings also keep the default EditChange label.
            if (plan >= 0 && static_cast<std::size_t>(plan) < TDatabase::PlanCount)
                InsertPlanEntry(PlansOf(d, list)[static_cast<std::size_t>(plan)]);
        };
        break;
    case TListId::LNBs:
    case TListId::Settings:
        edit.mutate = [](TDatabase&) {}; // nothing is ever inserted there
        break;
    }
    return edit;
}

// Transponders and satellite channels are declared along with satellites because DeleteSatellite
// may alter them; with checking on, a change outside the declared lists aborts. The undo focus is
// the deleted index.
TEdit DeleteSatelliteEdit(int index) {
    return {Label(TextId::EditDeleteSatellite),
            {TTouched::Changed(TListId::Satellites), TTouched::Changed(TListId::Transponders),
             TTouched::Changed(TListId::ChannelsS)},
            [index](TDatabase& db) { DeleteSatellite(db, static_cast<std::size_t>(index)); },
            TFocus::SameRowOf(TListId::Satellites),
            index};
}

// The satellite channels are declared because DeleteTP may alter them; the undo focus is the
// deleted index.
TEdit DeleteTransponderEdit(int index) {
    return {Label(TextId::EditDeleteTransponder),
            {TTouched::Changed(TListId::Transponders), TTouched::Changed(TListId::ChannelsS)},
            [index](TDatabase& db) { DeleteTP(db, static_cast<std::size_t>(index)); },
            TFocus::SameRowOf(TListId::Transponders),
            index};
}

// Sorting and removing duplicates first makes the label count distinct records, the undo focus the
// lowest index and the undo selection list each record once. For example, {5,2,5} becomes {2,5}
// and is labelled as 2 records.
TEdit DeleteRecordsEdit(TListId list, int plan, std::vector<int> records) {
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    const bool entries = list == TListId::PlansT || list == TListId::PlansC;
    TEdit edit{entries ? Label(TextId::EditDeletePlanEntry, TextId::EditDeletePlanEntries, records.size())
                       : Label(TextId::EditDeleteChannel, TextId::EditDeleteChannels, records.size()),
               {TTouched::Changed(list, plan)},
               {},
               TFocus::SameRowOf(list),
               records.empty() ? -1 : records.front(),
               records};
    // `records` was already copied into undoSelect by the initializer above, so it can be moved
    // into the closure here.
    edit.mutate = [list, plan, records = std::move(records)](TDatabase& db) {
        switch (list) {
        case TListId::ChannelsS:
            DeleteChannelsS(db, records);
            break;
        case TListId::ChannelsT:
            DeleteChannelsT(db, records);
            break;
        case TListId::ChannelsC:
            DeleteChannelsC(db, records);
            break;
        case TListId::PlansT:
        case TListId::PlansC:
            // An out-of-range plan deletes nothing, and the edit then makes no step.
            if (plan >= 0 && static_cast<std::size_t>(plan) < TDatabase::PlanCount)
                DeletePlanEntries(PlansOf(db, list)[static_cast<std::size_t>(plan)], records);
            break;
        default:
            break; // satellites and transponders go one at a time, with what they carry
        }
    };
    return edit;
}

// Indexes outside the list are dropped, and the rest are sorted with duplicates removed.
std::optional<TEdit> MoveRecordsEdit(const TDatabase& db, TListId list, int plan, const std::vector<int>& records,
                                     TMove move, int target, int focused) {
    const std::size_t count = RecordCount(db, list, plan);
    std::vector<int> moving;
    for (const int r : records) {
        if (r >= 0 && static_cast<std::size_t>(r) < count)
            moving.push_back(r);
    }
    std::sort(moving.begin(), moving.end());
    moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
    if (moving.empty())
        return std::nullopt;
    // order[i] is the old index of the record that ends up at position i.
    std::vector<std::size_t> order;
    switch (move) {
    case TMove::Up:
        order = StepMoveOrder(count, moving, -1);
        break;
    case TMove::Down:
        order = StepMoveOrder(count, moving, +1);
        break;
    case TMove::Top:
        order = BlockMoveOrder(count, moving, 0);
        break;
    case TMove::Bottom:
        order = BlockMoveOrder(count, moving, count);
        break;
    case TMove::Before:
        // Before clamps the target to 0..count, so a target past the last row means the end.
        order = BlockMoveOrder(count, moving, static_cast<std::size_t>(std::clamp<int>(target, 0, int(count))));
        break;
    }
    // Inverts the permutation so that moved[old] is the new position. If order is {2,0,1,3}, moved
    // becomes {1,2,0,3}.
    std::vector<int> moved(count); // old position -> new
    bool changes = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        moved[order[i]] = static_cast<int>(i);
        changes = changes || order[i] != i;
    }
    if (!changes)
        return std::nullopt; // already there: no step to undo
    // The new positions of the moved records, kept in the same order as `moving`, for the redo
    // selection.
    std::vector<int> now;
    for (const int r : moving)
        now.push_back(moved[static_cast<std::size_t>(r)]);
    // The focus follows the focused record if it was among those moved; otherwise it goes to the
    // new place of the first moved record.
    const bool kept = std::find(moving.begin(), moving.end(), focused) != moving.end();
    const int focus = kept ? moved[static_cast<std::size_t>(focused)] : now.front();
    TextId one = TextId::EditMoveChannel;
    TextId many = TextId::EditMoveChannels;
    if (list == TListId::Satellites) {
        one = TextId::EditMoveSatellite;
        many = TextId::EditMoveSatellites;
    } else if (list == TListId::Transponders) {
        one = TextId::EditMoveTransponder;
        many = TextId::EditMoveTransponders;
    } else if (list == TListId::PlansT || list == TListId::PlansC) {
        one = TextId::EditMovePlanEntry;
        many = TextId::EditMovePlanEntries;
    }
    // Undo focuses the old index of the focused record (or of the first moved one) and selects the
    // old positions; redo selects the new ones.
    return TEdit{Label(one, many, moving.size()),
                 {TTouched::Reordered(list, plan)},
                 [list, plan, order = std::move(order)](TDatabase& d) { ReorderList(d, list, plan, order); },
                 TFocus::OnRecord(list, focus),
                 kept ? focused : moving.front(),
                 moving,
                 now};
}

// Takes a complete new order (new position to old index) and accepts it only if it has one entry
// per record and names each old index exactly once.
std::optional<TEdit> ReorderEdit(const TDatabase& db, TListId list, int plan, std::vector<std::size_t> order,
                                 int focused) {
    const std::size_t count = RecordCount(db, list, plan);
    if (order.size() != count || count == 0)
        return std::nullopt;
    std::vector<int> moved(count, -1); // old position -> new
    bool changes = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (order[i] >= count || moved[order[i]] >= 0)
            return std::nullopt; // not a permutation: some record would be lost or doubled
        moved[order[i]] = static_cast<int>(i);
        changes = changes || order[i] != i;
    }
    if (!changes)
        return std::nullopt;
    // The focus follows the focused record to its new row; without a valid focused record it goes
    // to row 0.
    const bool kept = focused >= 0 && static_cast<std::size_t>(focused) < count;
    // Both forms are EditRenumber, and the count is that of all records in the list.
    return TEdit{Label(TextId::EditRenumber, TextId::EditRenumber, count),
                 {TTouched::Reordered(list, plan)},
                 [list, plan, order = std::move(order)](TDatabase& d) { ReorderList(d, list, plan, order); },
                 TFocus::OnRecord(list, kept ? moved[static_cast<std::size_t>(focused)] : 0),
                 kept ? focused : 0};
}

// Overwrites the LNB in place with no move, and the focus stays None. at() throws
// std::out_of_range if the index is outside the list when the edit runs.
TEdit LNBEdit(int index, const TLNBRec& record) {
    return {Label(TextId::EditLNB),
            {TTouched::Record(TListId::LNBs, index)},
            [index, record](TDatabase& db) { db.LNBList.at(static_cast<std::size_t>(index)) = record; },
            {}};
}

// When `to` equals `index` the satellite stays where it is; any other `to` moves it with
// MoveSatellite after its values are stored.
TEdit SatelliteEdit(int index, const TSATRec& record, int to) {
    return RecordEdit(
        TextId::EditSatellite, TListId::Satellites, -1, index, to,
        [index, record](TDatabase& db) { db.SatList.at(static_cast<std::size_t>(index)) = record; }, &MoveSatellite);
}

TEdit TransponderEdit(int index, const TTPRec& record, int to) {
    return RecordEdit(
        TextId::EditTransponder, TListId::Transponders, -1, index, to,
        [index, record](TDatabase& db) { db.TPList.at(static_cast<std::size_t>(index)) = record; }, &MoveTP);
}

TEdit ChannelSEdit(int index, const TChannelSRec& record, int to) {
    return RecordEdit(
        TextId::EditChannel, TListId::ChannelsS, -1, index, to,
        [index, record](TDatabase& db) { db.ChannelsS.at(static_cast<std::size_t>(index)) = record; }, &MoveChannelS);
}

TEdit ChannelTEdit(int index, const TChannelTRec& record, int to) {
    return RecordEdit(
        TextId::EditChannel, TListId::ChannelsT, -1, index, to,
        [index, record](TDatabase& db) { db.ChannelsT.at(static_cast<std::size_t>(index)) = record; }, &MoveChannelT);
}

TEdit ChannelCEdit(int index, const TChannelCRec& record, int to) {
    return RecordEdit(
        TextId::EditChannel, TListId::ChannelsC, -1, index, to,
        [index, record](TDatabase& db) { db.ChannelsC.at(static_cast<std::size_t>(index)) = record; }, &MoveChannelC);
}

// planOf resolves the plan each time a closure runs, so the store and the move act on the database
// they are given.
TEdit PlanEntryEdit(TListId plans, int plan, int index, const TFreqEntry& entry, int to) {
    const auto planOf = [plans, plan](TDatabase& db) -> TFreqPlan& {
        return PlansOf(db, plans).at(static_cast<std::size_t>(plan));
    };
    return RecordEdit(
        TextId::EditPlanEntry, plans, plan, index, to,
        [planOf, index, entry](TDatabase& db) { planOf(db).Entries.at(static_cast<std::size_t>(index)) = entry; },
        [planOf](TDatabase& db, std::size_t from, std::size_t to) { MovePlanEntry(planOf(db), from, to); });
}

// Declared as Name, which ShowStep keeps as Name after an undo or a redo, unlike appended or
// reordered entries.
TEdit RenamePlanEdit(TListId plans, int plan, const TName& name) {
    return {Label(TextId::EditRenamePlan),
            {TTouched::Name(plans, plan)},
            [plans, plan, name](TDatabase& db) { PlansOf(db, plans).at(static_cast<std::size_t>(plan)).Name = name; },
            {}};
}

// All four settings blocks are replaced together and declared as a single Settings change.
TEdit SettingsEdit(const TSettingsBlocks& blocks) {
    return {Label(TextId::EditSettings),
            {TTouched::Changed(TListId::Settings)},
            [blocks](TDatabase& db) {
                db.SettingsGeneral = blocks.general;
                db.SettingsS = blocks.satellite;
                db.SettingsT = blocks.terrestrial;
                db.SettingsC = blocks.cable;
            },
            {}};
}

// Declares every list, plus each plan of both kinds together with its name, as changed. The bytes
// copied are then exactly the regions of those declarations.
TEdit ReplaceStoreEdit(std::shared_ptr<const TDatabase> replacement) {
    TEdit edit{Label(TextId::EditRestoreVersion), {}, {}, {}};
    // Plans one by one, with their names: the plan pages follow the plan they show, and the selectors the names.
    for (const TListId list : {TListId::LNBs, TListId::Satellites, TListId::Transponders, TListId::ChannelsS,
                               TListId::ChannelsT, TListId::ChannelsC, TListId::Settings})
        edit.touched.push_back(TTouched::Changed(list));
    for (const TListId plans : {TListId::PlansT, TListId::PlansC}) {
        for (int plan = 0; plan < static_cast<int>(TDatabase::PlanCount); ++plan) {
            edit.touched.push_back(TTouched::Changed(plans, plan));
            edit.touched.push_back(TTouched::Name(plans, plan));
        }
    }
    // The bytes of exactly what the step declares, so that nothing changes that an undo would not give back.
    edit.mutate = [replacement = std::move(replacement), regions = RegionsOf(edit.touched)](TDatabase& db) {
        // Copies raw bytes at identical offsets from the replacement store, using the offsets and
        // sizes RegionsOf gave for the declarations.
        auto* to = reinterpret_cast<std::uint8_t*>(&db);
        const auto* from = reinterpret_cast<const std::uint8_t*>(replacement.get());
        for (const TRegion& r : regions)
            std::memcpy(to + r.offset, from + r.offset, r.size);
    };
    // The views stay where they are; undo and redo show no record of their own.
    edit.focus = {TFocus::Kind::None, TListId::Settings, -1};
    return edit;
}

} // namespace db
