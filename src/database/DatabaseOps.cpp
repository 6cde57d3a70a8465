/*
 * Edits the station store's lists while keeping the cross-references from transponders to
 * satellites (SatIndex) and from channels to transponders (TPIndex) pointing at the same records.
 * Deletes cascade from a satellite to its transponders and their channels by compacting each list
 * in place in one pass. Moves and reorders renumber the references in the dependent list after the
 * records change places. BlockMoveOrder and StepMoveOrder only build an order; the Reorder
 * functions check it with IsOrder before applying it. The Default functions supply the records
 * that the Insert functions append through Append.
 */
#include "database/DatabaseOps.h"

#include "database/ListOps.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace db {

// The cascading deletes are single passes over the dependent lists: deleting a satellite that owns every
// transponder and channel costs one walk of each list, not one walk per removed record.

void DeleteChannelS(TDatabase& db, std::size_t pos) {
    RemoveAt(db.ChannelsS, db.ChannelSCount, pos);
}

void DeleteTP(TDatabase& db, std::size_t pos) {
    if (pos >= db.TPCount)
        return;
    // Compacts the channels in place, with a read index r and a write index w. A channel on the
    // deleted transponder is dropped, and one after it moves down by one. For example, with pos 2,
    // TPIndex 1 stays, 2 is dropped and 5 becomes 4.
    std::size_t w = 0;
    for (std::size_t r = 0; r < db.ChannelSCount; ++r) {
        TChannelSRec& c = db.ChannelsS[r];
        if (c.TPIndex == pos)
            continue;
        if (c.TPIndex > pos)
            --c.TPIndex;
        if (w != r)
            db.ChannelsS[w] = c;
        ++w;
    }
    db.ChannelSCount = static_cast<std::uint16_t>(w);
    RemoveAt(db.TPList, db.TPCount, pos);
}

void DeleteSatellite(TDatabase& db, std::size_t pos) {
    if (pos >= db.SatCount)
        return;

    // removedBefore[t]: how many of the deleted transponders stood before position t. A channel on a
    // surviving transponder t moves down by that much; a reference at or beyond the old count (a loaded
    // file may hold one) moves down by the total, as every deleted transponder stood before it.
    std::array<std::uint16_t, TDatabase::TPCapacity + 1> removedBefore;
    const std::size_t oldTPCount = db.TPCount;
    std::uint16_t removed = 0;
    std::size_t w = 0;
    for (std::size_t r = 0; r < oldTPCount; ++r) {
        // This is stored before the test, so it counts only the deleted transponders strictly
        // before r. With transponder SatIndex values [0,1,0,2] and satellite 0 deleted, the array
        // becomes [0,1,1,2,2] and SatIndex 1 and 2 become 0 and 1.
        removedBefore[r] = removed;
        TTPRec& tp = db.TPList[r];
        if (tp.SatIndex == pos) {
            ++removed;
            continue;
        }
        if (tp.SatIndex > pos)
            --tp.SatIndex;
        if (w != r)
            db.TPList[w] = tp;
        ++w;
    }
    removedBefore[oldTPCount] = removed;
    db.TPCount = static_cast<std::uint16_t>(w);

    // When no transponder went away, every TPIndex is still correct, so the channel pass is
    // skipped.
    if (removed > 0) {
        std::size_t cw = 0;
        for (std::size_t r = 0; r < db.ChannelSCount; ++r) {
            TChannelSRec& c = db.ChannelsS[r];
            const std::size_t t = c.TPIndex;
            if (t < oldTPCount) {
                // The running count grows only at a deleted position, so two neighbouring entries
                // differ exactly when t was deleted. In the example above, a channel on
                // transponder 3 becomes 3 - 2 = 1, and one on transponder 2 is dropped because
                // entries 3 and 2 hold 2 and 1.
                const bool onDeletedTP = removedBefore[t + 1] != removedBefore[t];
                if (onDeletedTP)
                    continue;
                c.TPIndex = static_cast<std::uint16_t>(t - removedBefore[t]);
            } else {
                c.TPIndex = static_cast<std::uint16_t>(t - removed);
            }
            if (cw != r)
                db.ChannelsS[cw] = c;
            ++cw;
        }
        db.ChannelSCount = static_cast<std::uint16_t>(cw);
    }
    RemoveAt(db.SatList, db.SatCount, pos);
}

void DeleteChannelsS(TDatabase& db, std::span<const int> positions) {
    RemoveMany(db.ChannelsS, db.ChannelSCount, positions);
}

void DeleteChannelsT(TDatabase& db, std::span<const int> positions) {
    RemoveMany(db.ChannelsT, db.ChannelTCount, positions);
}

void DeleteChannelsC(TDatabase& db, std::span<const int> positions) {
    RemoveMany(db.ChannelsC, db.ChannelCCount, positions);
}

void DeletePlanEntries(TFreqPlan& plan, std::span<const int> positions) {
    RemoveMany(plan.Entries, plan.EntryCount, positions);
}

void MoveSatellite(TDatabase& db, std::size_t from, std::size_t to) {
    if (!MoveTo(db.SatList, db.SatCount, from, to))
        return;
    // Runs only when MoveTo reported a move. It maps every SatIndex through the same shift, so
    // each transponder keeps its satellite.
    for (std::size_t i = 0; i < db.TPCount; ++i) {
        TTPRec& tp = db.TPList[i];
        tp.SatIndex = static_cast<std::uint8_t>(MovedPosition(tp.SatIndex, from, to));
    }
}

void MoveTP(TDatabase& db, std::size_t from, std::size_t to) {
    if (!MoveTo(db.TPList, db.TPCount, from, to))
        return;
    for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
        TChannelSRec& c = db.ChannelsS[i];
        c.TPIndex = static_cast<std::uint16_t>(MovedPosition(c.TPIndex, from, to));
    }
}

void MoveChannelS(TDatabase& db, std::size_t from, std::size_t to) {
    MoveTo(db.ChannelsS, db.ChannelSCount, from, to);
}

void MoveChannelT(TDatabase& db, std::size_t from, std::size_t to) {
    MoveTo(db.ChannelsT, db.ChannelTCount, from, to);
}

void MoveChannelC(TDatabase& db, std::size_t from, std::size_t to) {
    MoveTo(db.ChannelsC, db.ChannelCCount, from, to);
}

void MovePlanEntry(TFreqPlan& plan, std::size_t from, std::size_t to) {
    MoveTo(plan.Entries, plan.EntryCount, from, to);
}

namespace {

// Which positions are selected, ignoring what lies outside the list.
std::vector<bool> Selected(std::size_t count, std::span<const int> positions) {
    // Negative, too large and repeated positions simply leave or set a flag; none of them is an
    // error.
    std::vector<bool> selected(count, false);
    for (const int p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < count)
            selected[static_cast<std::size_t>(p)] = true;
    }
    return selected;
}

// Puts list[0, order.size()) in `order`; returns where each old position went (old -> new).
template <class T, std::size_t N>
std::vector<std::size_t> Permute(std::array<T, N>& list, std::span<const std::size_t> order) {
    // The affected prefix is copied first, because assigning in place would read slots that were
    // already overwritten. moved is the inverse: for order [2,0,1] the list becomes old 2, 0, 1
    // and moved is [1,2,0].
    const std::vector<T> old(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(order.size()));
    std::vector<std::size_t> moved(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        list[i] = old[order[i]];
        moved[order[i]] = i;
    }
    return moved;
}

// The order must be a permutation of 0..count-1: exactly count entries, each in range and none
// repeated.
bool IsOrder(std::span<const std::size_t> order, std::size_t count) {
    if (order.size() != count)
        return false;
    std::vector<bool> seen(count, false);
    for (const std::size_t o : order) {
        if (o >= count || seen[o])
            return false;
        seen[o] = true;
    }
    return true;
}

} // namespace

std::vector<std::size_t> BlockMoveOrder(std::size_t count, std::span<const int> positions, std::size_t before) {
    const std::vector<bool> selected = Selected(count, positions);
    before = std::min(before, count);
    std::vector<std::size_t> order;
    order.reserve(count);
    const auto block = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            if (selected[i])
                order.push_back(i);
        }
    };
    // For count 5, positions {3,1} and before 2, this yields [0,1,3,2,4]. When `before` is itself
    // selected, the block goes there and that record appears only inside the block.
    for (std::size_t i = 0; i < count; ++i) {
        if (i == before)
            block();
        if (!selected[i])
            order.push_back(i);
    }
    if (before == count)
        block();
    return order;
}

std::vector<std::size_t> StepMoveOrder(std::size_t count, std::span<const int> positions, int step) {
    const std::vector<bool> selected = Selected(count, positions);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Up: from the top, each selected record swaps with an unselected one above it; down: the mirror.
    if (step < 0) {
        // A single forward pass compares entries that may already have been swapped, so each
        // record moves at most one place, and a run of selected records rises together. With count
        // 4 and {1,2} selected, the result is [1,2,0,3]. A selected record at the top stays, and
        // step 0 gives the identity.
        for (std::size_t i = 1; i < count; ++i) {
            if (selected[order[i]] && !selected[order[i - 1]])
                std::swap(order[i], order[i - 1]);
        }
    } else if (step > 0) {
        // `i-- > 1` visits i from count-1 down to 1 and does nothing when count is 0 or 1.
        for (std::size_t i = count; i-- > 1;) {
            if (selected[order[i - 1]] && !selected[order[i]])
                std::swap(order[i], order[i - 1]);
        }
    }
    return order;
}

void ReorderSatellites(TDatabase& db, std::span<const std::size_t> order) {
    if (!IsOrder(order, db.SatCount))
        return;
    const std::vector<std::size_t> moved = Permute(db.SatList, order);
    for (std::size_t t = 0; t < db.TPCount; ++t) {
        // Satellite positions stay below SatCapacity 248, so moved[s] fits the byte.
        std::uint8_t& s = db.TPList[t].SatIndex;
        if (s < moved.size()) // a stale reference stays as it was
            s = static_cast<std::uint8_t>(moved[s]);
    }
}

void ReorderTPs(TDatabase& db, std::span<const std::size_t> order) {
    if (!IsOrder(order, db.TPCount))
        return;
    const std::vector<std::size_t> moved = Permute(db.TPList, order);
    for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
        std::uint16_t& t = db.ChannelsS[c].TPIndex;
        if (t < moved.size())
            t = static_cast<std::uint16_t>(moved[t]);
    }
}

void ReorderChannelsS(TDatabase& db, std::span<const std::size_t> order) {
    if (IsOrder(order, db.ChannelSCount))
        Permute(db.ChannelsS, order);
}

void ReorderChannelsT(TDatabase& db, std::span<const std::size_t> order) {
    if (IsOrder(order, db.ChannelTCount))
        Permute(db.ChannelsT, order);
}

void ReorderChannelsC(TDatabase& db, std::span<const std::size_t> order) {
    if (IsOrder(order, db.ChannelCCount))
        Permute(db.ChannelsC, order);
}

void ReorderPlanEntries(TFreqPlan& plan, std::span<const std::size_t> order) {
    if (IsOrder(order, plan.EntryCount))
        Permute(plan.Entries, order);
}

TSATRec DefaultSatellite() {
    return TSATRec{};
}

TTPRec DefaultTP() {
    return TTPRec{};
}

TChannelSRec DefaultChannelS() {
    TChannelSRec c{};
    c.AudioCodec = 1; // MPEG
    return c;
}

TChannelTRec DefaultChannelT() {
    TChannelTRec c{};
    // 100000 kHz is the 100 MHz default used for every band channel and plan entry.
    c.Frequency = 100000;
    c.Bandwidth = 2;
    c.AudioCodec = 1;
    return c;
}

TChannelCRec DefaultChannelC() {
    TChannelCRec c{};
    c.Frequency = 100000;
    c.Bandwidth = 2;
    c.AudioCodec = 1;
    return c;
}

TFreqEntry DefaultPlanEntry(std::uint8_t spare) {
    TFreqEntry e{};
    e.Frequency = 100000;
    e.System = 0;
    e.Bandwidth = 2;
    e.AudioFreq = 55;
    e.EntrySpare = spare;
    return e;
}

int InsertSatellite(TDatabase& db) {
    return Append(db.SatList, db.SatCount, DefaultSatellite());
}

int InsertTP(TDatabase& db) {
    return Append(db.TPList, db.TPCount, DefaultTP());
}

int InsertChannelS(TDatabase& db) {
    return Append(db.ChannelsS, db.ChannelSCount, DefaultChannelS());
}

int InsertChannelT(TDatabase& db) {
    return Append(db.ChannelsT, db.ChannelTCount, DefaultChannelT());
}

int InsertChannelC(TDatabase& db) {
    return Append(db.ChannelsC, db.ChannelCCount, DefaultChannelC());
}

int InsertPlanEntry(TFreqPlan& plan) {
    if (plan.EntryCount >= TFreqPlan::EntryCapacity)
        return -1;
    // The capacity test comes first so that Entries[EntryCount] is in range. The slot's existing
    // EntrySpare is passed in so the byte survives the insert; the cable plans never read it from
    // the file.
    return Append(plan.Entries, plan.EntryCount, DefaultPlanEntry(plan.Entries[plan.EntryCount].EntrySpare));
}

int TotalEntries(const std::array<TFreqPlan, TDatabase::PlanCount>& plans) {
    // The total is at most 30 × 150 = 4500, which fits in int.
    return std::accumulate(plans.begin(), plans.end(), 0,
                           [](int sum, const TFreqPlan& p) { return sum + p.EntryCount; });
}

} // namespace db
