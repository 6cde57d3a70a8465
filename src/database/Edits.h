#pragma once

// One function per editing command of the editor: each returns the change as a TEdit (what it touches, its
// name, where the focus goes) and nothing happens until the editing session runs it. The GUI builds its
// changes only here, and the tests check every one of them against what it declares, so a change can never
// alter more than an undo would give back.

#include "database/Database.h"
#include "database/Edit.h"
#include "database/Lists.h"

#include <memory>
#include <optional>
#include <vector>

namespace db {

// The four settings blocks as the settings dialog edits them.
struct TSettingsBlocks {
    TSettingsGeneral general;
    TSettingsS satellite;
    TSettingsT terrestrial;
    TSettingsC cable;
};

// Appends the list's default record (for plan lists, to plan `plan`); the focus goes to it. The caller checks
// CheckInsert first: an insert into a full list changes nothing.
TEdit InsertEdit(const TDatabase& db, TListId list, int plan = -1);

// The cascading deletes of one satellite (its transponders and their channels with it) and one transponder
// (its channels with it).
TEdit DeleteSatelliteEdit(int index);
TEdit DeleteTransponderEdit(int index);
// The multi-delete of records of a channel list, or of plan `plan`'s entries; undone, they come back selected.
TEdit DeleteRecordsEdit(TListId list, int plan, std::vector<int> records);

// Moving records within their list, the records that refer to them following.
enum class TMove { Up, Down, Top, Bottom, Before };
// `records` move together, in their list order; for Before they go before the record now at `target` (the
// count: to the end). `focused` is the record that has the focus, which keeps it. Nothing (nullopt) when no
// record would change its place.
std::optional<TEdit> MoveRecordsEdit(const TDatabase& db, TListId list, int plan, const std::vector<int>& records,
                                     TMove move, int target = -1, int focused = -1);

// The records of a list (for plan lists, of plan `plan`) renumbered: the record now at order[i] goes to
// position i, the records that refer to them following. `order` must name every record once; nothing
// (nullopt) when it does not, or when no record would change its place. `focused` keeps the focus.
std::optional<TEdit> ReorderEdit(const TDatabase& db, TListId list, int plan, std::vector<std::size_t> order,
                                 int focused = -1);

// A detail dialog's OK: the record's new values, and its new position `to` (its own position: it stays).
TEdit LNBEdit(int index, const TLNBRec& record);
TEdit SatelliteEdit(int index, const TSATRec& record, int to);
TEdit TransponderEdit(int index, const TTPRec& record, int to);
TEdit ChannelSEdit(int index, const TChannelSRec& record, int to);
TEdit ChannelTEdit(int index, const TChannelTRec& record, int to);
TEdit ChannelCEdit(int index, const TChannelCRec& record, int to);
TEdit PlanEntryEdit(TListId plans, int plan, int index, const TFreqEntry& entry, int to);

TEdit RenamePlanEdit(TListId plans, int plan, const TName& name);
TEdit SettingsEdit(const TSettingsBlocks& blocks);

// The whole store becomes `replacement` (an earlier version of the file), every list, plan, settings block
// and spectrum slot, as one step: undone, the store is back as it was.
TEdit ReplaceStoreEdit(std::shared_ptr<const TDatabase> replacement);

} // namespace db
