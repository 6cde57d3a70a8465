/*
 * Answers, for each kind of list in the store, the questions the grids and commands ask: how many
 * records it holds, how many it can take, whether an insert has room and a parent, and how to
 * reorder it. Terrestrial and cable channels share one band description, so a caller reaches the
 * matching T or C operation through the band alone. Plan lists are looked up by plan index, and
 * every such lookup first checks that index against the plan count.
 */
#include "database/Lists.h"

#include "database/DatabaseOps.h"

namespace db {

namespace {

constexpr std::array<double, 5> kTerrestrialMHz = {1.7, 5.0, 6.0, 7.0, 8.0};
constexpr std::array<double, 3> kCableMHz = {6.0, 7.0, 8.0};

} // namespace

// The `terrestrial` flag alone picks the T or C operation; each band member below dispatches the
// same way.
int TBand::InsertChannel(TDatabase& db) const {
    return terrestrial ? InsertChannelT(db) : InsertChannelC(db);
}

void TBand::DeleteChannels(TDatabase& db, std::span<const int> positions) const {
    terrestrial ? DeleteChannelsT(db, positions) : DeleteChannelsC(db, positions);
}

void TBand::MoveChannel(TDatabase& db, std::size_t from, std::size_t to) const {
    terrestrial ? MoveChannelT(db, from, to) : MoveChannelC(db, from, to);
}

// Built once, on the first call, and returned by reference on every later call.
const TBand& TerrestrialBand() {
    static const TBand band{true,       TListId::PlansT, TListId::ChannelsT, TDatabase::ChannelTCapacity,
                            "ANALOG T", "DVB-T/T2",      kTerrestrialMHz,    ""};
    return band;
}

const TBand& CableBand() {
    static const TBand band{false,    TListId::PlansC, TListId::ChannelsC, TDatabase::ChannelCCapacity,
                            "ANALOG", "DVB-C",         kCableMHz,          "0.0 MHz"};
    return band;
}

// For plan lists this is the entry count of one plan, not the number of plans. A plan index of -1
// or of PlanCount gives 0, as does Settings, so a grid with no valid plan shows no rows.
std::size_t RecordCount(const TDatabase& db, TListId list, int plan) {
    switch (list) {
    case TListId::LNBs:
        return db.LNBCount;
    case TListId::Satellites:
        return db.SatCount;
    case TListId::Transponders:
        return db.TPCount;
    case TListId::ChannelsS:
        return db.ChannelSCount;
    case TListId::ChannelsT:
        return db.ChannelTCount;
    case TListId::ChannelsC:
        return db.ChannelCCount;
    case TListId::PlansT:
    case TListId::PlansC: {
        const TBand& band = list == TListId::PlansT ? TerrestrialBand() : CableBand();
        return plan >= 0 && static_cast<std::size_t>(plan) < TDatabase::PlanCount
                   ? band.Plans(db)[static_cast<std::size_t>(plan)].EntryCount
                   : 0;
    }
    case TListId::Settings:
        break;
    }
    return 0;
}

// Fixed capacities that do not depend on the store. LNBs and Settings give 0 because records are
// never inserted into them.
std::size_t InsertCapacity(TListId list) {
    switch (list) {
    case TListId::Satellites:
        return TDatabase::SatCapacity;
    case TListId::Transponders:
        return TDatabase::TPCapacity;
    case TListId::ChannelsS:
        return TDatabase::ChannelSCapacity;
    case TListId::ChannelsT:
        return TDatabase::ChannelTCapacity;
    case TListId::ChannelsC:
        return TDatabase::ChannelCCapacity;
    case TListId::PlansT:
    case TListId::PlansC:
        return TFreqPlan::EntryCapacity;
    case TListId::LNBs:
    case TListId::Settings:
        break;
    }
    return 0;
}

// Fullness is checked before the parent. With SatCount 0 and a full transponder list this returns
// Full; with SatCount 0 and room left it returns NoParent. An out-of-range plan also reports Full,
// so no insert is offered.
TInsertCheck CheckInsert(const TDatabase& db, TListId list, int plan) {
    const auto room = [](std::size_t count, std::size_t capacity) {
        return count < capacity ? TInsertCheck::Ok : TInsertCheck::Full;
    };
    switch (list) {
    case TListId::Satellites:
        return room(db.SatCount, TDatabase::SatCapacity);
    case TListId::Transponders:
        if (db.TPCount >= TDatabase::TPCapacity)
            return TInsertCheck::Full;
        return db.SatCount == 0 ? TInsertCheck::NoParent : TInsertCheck::Ok;
    case TListId::ChannelsS:
        if (db.ChannelSCount >= TDatabase::ChannelSCapacity)
            return TInsertCheck::Full;
        return db.TPCount == 0 ? TInsertCheck::NoParent : TInsertCheck::Ok;
    case TListId::PlansT:
    case TListId::PlansC: {
        const TBand& band = list == TListId::PlansT ? TerrestrialBand() : CableBand();
        if (plan < 0 || static_cast<std::size_t>(plan) >= TDatabase::PlanCount)
            return TInsertCheck::Full;
        return room(band.Plans(db)[static_cast<std::size_t>(plan)].EntryCount, TFreqPlan::EntryCapacity);
    }
    case TListId::ChannelsT:
        return room(db.ChannelTCount, TDatabase::ChannelTCapacity);
    case TListId::ChannelsC:
        return room(db.ChannelCCount, TDatabase::ChannelCCapacity);
    case TListId::LNBs:
    case TListId::Settings:
        break;
    }
    return TInsertCheck::Full; // nothing is ever inserted into the LNB list or the settings
}

// `order` goes unchanged to the list's own reorder operation, which also renumbers whatever refers
// to that list. An invalid plan, LNBs or Settings leave the store as it was.
void ReorderList(TDatabase& db, TListId list, int plan, std::span<const std::size_t> order) {
    // Returns null for a plan index outside the array, so an out-of-range plan reorders nothing.
    const auto planOf = [&](TPlans& plans) -> TFreqPlan* {
        return plan >= 0 && static_cast<std::size_t>(plan) < plans.size() ? &plans[static_cast<std::size_t>(plan)]
                                                                          : nullptr;
    };
    switch (list) {
    case TListId::Satellites:
        ReorderSatellites(db, order);
        break;
    case TListId::Transponders:
        ReorderTPs(db, order);
        break;
    case TListId::ChannelsS:
        ReorderChannelsS(db, order);
        break;
    case TListId::ChannelsT:
        ReorderChannelsT(db, order);
        break;
    case TListId::ChannelsC:
        ReorderChannelsC(db, order);
        break;
    case TListId::PlansT:
    case TListId::PlansC:
        if (TFreqPlan* p = planOf(list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC))
            ReorderPlanEntries(*p, order);
        break;
    case TListId::LNBs:
    case TListId::Settings:
        break;
    }
}

} // namespace db
