/*
 * Builds one random editing command of a chosen kind on a given store, through the same edit
 * builders the editor calls. Indices are drawn from the store's current counts, but an empty list
 * still yields index 0, and kinds that take several records may repeat one. Where a builder
 * refuses (an insert that CheckInsert rejects, or a move or reorder that returns nothing), another
 * edit is returned in its place, so every call yields an edit. The second overload draws the kind
 * itself.
 */
#pragma once

// Random editing commands of every kind the editor has, built by the edit functions the editor itself uses,
// with records and positions as a user (or a file with stale references) could give them.

#include "TestStores.h"
#include "database/Edits.h"

#include <optional>
#include <vector>

using namespace db;

// RandomEdit without a kind draws from 0 to 18.
inline constexpr int kEditKinds = 19;

// Edit kind `kind` (0 .. kEditKinds - 1) on `db`, with random arguments.
inline TEdit RandomEdit(RandomDb& rnd, const TDatabase& db, int kind) {
    // An index below the count, or 0 for an empty list: count 5 gives 0 to 4, and count 0 gives 0.
    const auto pick = [&](std::size_t count) { return static_cast<int>(rnd.Below(std::max<std::size_t>(count, 1))); };
    const auto plans = [&] { return rnd.Below(2) ? TListId::PlansT : TListId::PlansC; };
    const auto channels = [&] {
        const TListId lists[] = {TListId::ChannelsS, TListId::ChannelsT, TListId::ChannelsC};
        return lists[rnd.Below(3)];
    };
    // Gives 1 to 21 indices, each drawn on its own, so duplicates occur. The result is never
    // empty, which the move case relies on when it passes records.front().
    const auto some = [&](std::size_t count) {
        std::vector<int> records;
        for (std::size_t k = 0, n = 1 + rnd.UpTo(20); k < n; ++k)
            records.push_back(pick(count));
        return records;
    };
    // One plan index, drawn up front, serves every kind that touches a plan.
    const int plan = pick(TDatabase::PlanCount);
    switch (kind) {
    case 0: {
        const TListId lists[] = {TListId::Satellites, TListId::Transponders, TListId::ChannelsS, TListId::ChannelsT,
                                 TListId::ChannelsC,  TListId::PlansT,       TListId::PlansC};
        const TListId list = lists[rnd.Below(7)];
        // An insert the store does not allow becomes a settings edit that writes back the current
        // blocks. Only plan lists get a plan index; the others get -1.
        if (CheckInsert(db, list, plan) != TInsertCheck::Ok)
            return SettingsEdit({db.SettingsGeneral, db.SettingsS, db.SettingsT, db.SettingsC});
        return InsertEdit(db, list, list == TListId::PlansT || list == TListId::PlansC ? plan : -1);
    }
    case 1:
        return DeleteSatelliteEdit(pick(db.SatCount));
    case 2:
        return DeleteTransponderEdit(pick(db.TPCount));
    case 3: {
        const TListId list = channels();
        return DeleteRecordsEdit(list, -1, some(RecordCount(db, list, 0)));
    }
    case 4: {
        const TListId list = plans();
        return DeleteRecordsEdit(list, plan, some(RecordCount(db, list, plan)));
    }
    case 5:
    case 6: {
        // plans() is drawn once here, so the sixth choice is either the terrestrial or the cable
        // plans.
        const TListId lists[] = {TListId::Satellites, TListId::Transponders, TListId::ChannelsS,
                                 TListId::ChannelsT,  TListId::ChannelsC,    plans()};
        const TListId list = lists[rnd.Below(6)];
        const int p = list == TListId::PlansT || list == TListId::PlansC ? plan : -1;
        // Lists that are not plans carry -1, which is clamped to 0 for RecordCount.
        const std::size_t count = RecordCount(db, list, std::max(p, 0));
        const std::vector<int> records = some(count);
        const TMove move = static_cast<TMove>(rnd.Below(5));
        // The target position is drawn from 0 to count, one past the last record. A refused move
        // falls back to deleting a satellite.
        if (std::optional<TEdit> edit = MoveRecordsEdit(db, list, p, records, move, pick(count + 1), records.front()))
            return *edit;
        return DeleteSatelliteEdit(pick(db.SatCount));
    }
    case 7: {
        TLNBRec r;
        // Every byte of the record is random, including values no dialog would produce.
        rnd.Fill(r);
        return LNBEdit(pick(db.LNBCount), r);
    }
    case 8: {
        TSATRec r;
        rnd.Fill(r);
        return SatelliteEdit(pick(db.SatCount), r, pick(db.SatCount));
    }
    case 9: {
        TTPRec r;
        rnd.Fill(r);
        // Only the reference is kept within the satellite count; an empty list still gives 0.
        r.SatIndex = static_cast<std::uint8_t>(pick(db.SatCount));
        return TransponderEdit(pick(db.TPCount), r, pick(db.TPCount));
    }
    case 10: {
        TChannelSRec r;
        rnd.Fill(r);
        r.TPIndex = static_cast<std::uint16_t>(pick(db.TPCount));
        return ChannelSEdit(pick(db.ChannelSCount), r, pick(db.ChannelSCount));
    }
    case 11: {
        TChannelTRec r;
        rnd.Fill(r);
        return ChannelTEdit(pick(db.ChannelTCount), r, pick(db.ChannelTCount));
    }
    case 12: {
        TChannelCRec r;
        rnd.Fill(r);
        return ChannelCEdit(pick(db.ChannelCCount), r, pick(db.ChannelCCount));
    }
    case 13: {
        const TListId list = plans();
        const std::size_t count = RecordCount(db, list, plan);
        TFreqEntry e;
        rnd.Fill(e);
        return PlanEntryEdit(list, plan, pick(count), e, pick(count));
    }
    case 14: {
        TName name{};
        // Names may fill all 16 bytes without a NUL, hold an inner NUL, or end early.
        rnd.Name(name);
        return RenamePlanEdit(plans(), plan, name);
    }
    case 15: {
        TSettingsBlocks blocks;
        rnd.Fill(blocks);
        return SettingsEdit(blocks);
    }
    case 16: {
        // An earlier version of the file: a whole other store, spectrum slots and the meter's spare bytes too.
        std::shared_ptr<TDatabase> other = rnd.Make();
        // Make with default options: every byte is random, counts stay within their limits, and
        // references are in range wherever the target list is not empty.
        return ReplaceStoreEdit(std::move(other));
    }
    case 18: {
        // A list renumbered in any order, as a sort made the order: a shuffle of every record.
        const TListId lists[] = {TListId::Satellites, TListId::Transponders, TListId::ChannelsS,
                                 TListId::ChannelsT,  TListId::ChannelsC,    plans()};
        const TListId list = lists[rnd.Below(6)];
        const int p = list == TListId::PlansT || list == TListId::PlansC ? plan : -1;
        const std::size_t count = RecordCount(db, list, std::max(p, 0));
        // A Fisher-Yates shuffle of 0..count-1. For count 3, order[2] swaps with one of positions
        // 0 to 2, then order[1] with 0 or 1, which gives any permutation; counts 0 and 1 leave the
        // order as it is.
        std::vector<std::size_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = i;
        for (std::size_t i = count; i > 1; --i)
            std::swap(order[i - 1], order[rnd.Below(i)]);
        // A refused reorder falls back to deleting a satellite.
        if (std::optional<TEdit> edit = ReorderEdit(db, list, p, std::move(order), pick(count)))
            return *edit;
        return DeleteSatelliteEdit(pick(db.SatCount));
    }
    // Kind 17, and every other number without a case of its own, inserts a satellite channel.
    default:
        return InsertEdit(db, TListId::ChannelsS);
    }
}

inline TEdit RandomEdit(RandomDb& rnd, const TDatabase& db) {
    // Every kind from 0 to kEditKinds - 1 can be drawn.
    return RandomEdit(rnd, db, static_cast<int>(rnd.Below(kEditKinds)));
}
