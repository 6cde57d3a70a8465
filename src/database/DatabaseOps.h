#pragma once

// Operations on the store that keep the cross-references (LNBIndex, SatIndex, TPIndex) pointing at the same
// records: cascading deletes, multi-deletes, moves with renumbering, and the records an insert appends.
// None of them touches a view or the modified state; the GUI calls them and then refreshes.

#include "database/Database.h"

#include <span>
#include <vector>

namespace db {

// Cascading deletes. A position at or beyond the list's count changes nothing.
void DeleteChannelS(TDatabase& db, std::size_t pos);
void DeleteTP(TDatabase& db, std::size_t pos);        // with the transponder's channels
void DeleteSatellite(TDatabase& db, std::size_t pos); // with its transponders and their channels

// Multi-deletes of selected records, given their positions in any order. Nothing refers to these records,
// so nothing is renumbered.
void DeleteChannelsS(TDatabase& db, std::span<const int> positions);
void DeleteChannelsT(TDatabase& db, std::span<const int> positions);
void DeleteChannelsC(TDatabase& db, std::span<const int> positions);
void DeletePlanEntries(TFreqPlan& plan, std::span<const int> positions);

// Moves to a new position; the records in between shift by one. Transponders follow their satellite and
// channels their transponder. Invalid positions change nothing.
void MoveSatellite(TDatabase& db, std::size_t from, std::size_t to);
void MoveTP(TDatabase& db, std::size_t from, std::size_t to);
void MoveChannelS(TDatabase& db, std::size_t from, std::size_t to);
void MoveChannelT(TDatabase& db, std::size_t from, std::size_t to);
void MoveChannelC(TDatabase& db, std::size_t from, std::size_t to);
void MovePlanEntry(TFreqPlan& plan, std::size_t from, std::size_t to);

// Moving several records at once, as one operation. An order lists, for each new position, the old
// position of the record that goes there. Positions out of range or repeated are ignored.
//
// The records at `positions` gathered, in their list order, before the record now at `before` (at the end
// when `before` is the count).
std::vector<std::size_t> BlockMoveOrder(std::size_t count, std::span<const int> positions, std::size_t before);
// Each record at `positions` moved one place up (`step` -1) or down (+1), past the unselected record next
// to it; a record already at the end it moves to, or stopped by another moved one there, stays.
std::vector<std::size_t> StepMoveOrder(std::size_t count, std::span<const int> positions, int step);
// Puts the satellites, transponders, channels (or one plan's entries) in `order`; transponders follow
// their satellite and channels their transponder, exactly as moving the records one by one would leave
// them. Lists whose records nothing refers to only change order. An order of the wrong size changes
// nothing.
void ReorderSatellites(TDatabase& db, std::span<const std::size_t> order);
void ReorderTPs(TDatabase& db, std::span<const std::size_t> order);
void ReorderChannelsS(TDatabase& db, std::span<const std::size_t> order);
void ReorderChannelsT(TDatabase& db, std::span<const std::size_t> order);
void ReorderChannelsC(TDatabase& db, std::span<const std::size_t> order);
void ReorderPlanEntries(TFreqPlan& plan, std::span<const std::size_t> order);

// The records the insert commands append.
TSATRec DefaultSatellite();
TTPRec DefaultTP();
TChannelSRec DefaultChannelS();
TChannelTRec DefaultChannelT();
TChannelCRec DefaultChannelC();
// A new plan entry: 100.00 MHz, analog, bandwidth code 2, audio 5.5 MHz. `spare` is what the slot held.
TFreqEntry DefaultPlanEntry(std::uint8_t spare);

// Appends the default record; returns its position, or -1 when the list is full (nothing changes then).
int InsertSatellite(TDatabase& db);
int InsertTP(TDatabase& db);
int InsertChannelS(TDatabase& db);
int InsertChannelT(TDatabase& db);
int InsertChannelC(TDatabase& db);
int InsertPlanEntry(TFreqPlan& plan);

// Sum of the entry counts of a band's 30 plans.
int TotalEntries(const std::array<TFreqPlan, TDatabase::PlanCount>& plans);

} // namespace db
