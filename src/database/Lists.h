#pragma once

// The lists of the store by name, the band description that lets the terrestrial and cable lists be
// handled by one piece of code, and the rules an insert must meet.

#include "database/Database.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace db {

enum class TListId : std::uint8_t {
    LNBs,
    Satellites,
    Transponders,
    ChannelsS,
    PlansT,
    ChannelsT,
    PlansC,
    ChannelsC,
    Settings, // the four settings blocks (and, for undo, the spectrum slots carried beside them)
};
inline constexpr std::size_t kListCount = 9;

using TPlans = std::array<TFreqPlan, TDatabase::PlanCount>;

// Everything in which the terrestrial and the cable lists differ, as data.
struct TBand {
    bool terrestrial;
    TListId plans;
    TListId channels;
    std::size_t channelCapacity;
    const char* analogText;  // a plan entry's "System" cell: analog...
    const char* digitalText; // ...and digital
    std::span<const double> bandwidthMHz;
    const char* channelBandwidthFormat; // the channel grid's "Bandwidth" format ("" = the natural number)

    TPlans& Plans(TDatabase& db) const { return terrestrial ? db.FreqPlansT : db.FreqPlansC; }
    const TPlans& Plans(const TDatabase& db) const { return terrestrial ? db.FreqPlansT : db.FreqPlansC; }
    std::size_t ChannelCount(const TDatabase& db) const { return terrestrial ? db.ChannelTCount : db.ChannelCCount; }
    TBandChannelRec& Channel(TDatabase& db, std::size_t i) const {
        return terrestrial ? static_cast<TBandChannelRec&>(db.ChannelsT.at(i)) : db.ChannelsC.at(i);
    }
    const TBandChannelRec& Channel(const TDatabase& db, std::size_t i) const {
        return terrestrial ? static_cast<const TBandChannelRec&>(db.ChannelsT.at(i)) : db.ChannelsC.at(i);
    }
    // Codes beyond the table show as its last entry.
    double BandwidthMHz(std::uint8_t code) const {
        return code < bandwidthMHz.size() ? bandwidthMHz[code] : bandwidthMHz.back();
    }
    int InsertChannel(TDatabase& db) const;
    void DeleteChannels(TDatabase& db, std::span<const int> positions) const;
    void MoveChannel(TDatabase& db, std::size_t from, std::size_t to) const;
};

const TBand& TerrestrialBand();
const TBand& CableBand();

// How many records a list holds (for plan lists, the entries of plan `plan`; 0 for a plan outside 0..29).
std::size_t RecordCount(const TDatabase& db, TListId list, int plan = 0);
// How many records inserts may fill a list to (a plan's entries for plan lists); 0 for the LNB list and the
// settings, which nothing is ever inserted into.
std::size_t InsertCapacity(TListId list);

// Whether an insert into a list can happen: not when the list is full, and a transponder needs a satellite
// to belong to, a channel a transponder. (A plan entry is checked against plan `plan`.)
enum class TInsertCheck { Ok, Full, NoParent };
TInsertCheck CheckInsert(const TDatabase& db, TListId list, int plan = 0);

// Puts the records of a list (for plan lists, of plan `plan`) in `order` (see BlockMoveOrder), the records
// that refer to them following. The LNB list and the settings have no order to change.
void ReorderList(TDatabase& db, TListId list, int plan, std::span<const std::size_t> order);

} // namespace db
