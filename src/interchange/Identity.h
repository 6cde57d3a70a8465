#pragma once

// What makes a record of one database the same record in another, for everything that brings two
// databases together: merging, copying chosen records, ordering one like the other, marking what one
// lacks, and the diff. A position means nothing across files, so a record is known by what it is:
//  - an LNB by its name and its oscillator values (switch frequency and the four local oscillators: two
//    LNBs of one name that convert differently are two LNBs, and a satellite must keep the one it had);
//  - a satellite by its orbital position;
//  - a transponder by its satellite, polarity and frequency, one to one within 2 MHz (TransponderMatch.h);
//  - a satellite channel by its transponder and service id;
//  - a terrestrial or cable channel by its frequency and name;
//  - a plan by its name.
// Names compare as the text the editor shows, the bytes up to the first NUL: what follows is leftover
// bytes nobody sees. Several records of one identity are matched in list order, the first with the first.

#include "database/Database.h"
#include "database/Lists.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ix {

using namespace db;

// Identity keys as byte strings: equal keys, same record. A key is never empty; an empty key stands for a
// record without identity (one whose reference points past the end of its list), which matches nothing.
// A reference is part of a key as the number the caller gives it: the position, in the list the keys are
// compared in, of the record it points at.
void LnbIdentity(std::string& key, const TLNBRec& r);
void SatelliteIdentity(std::string& key, const TSATRec& r);
void ChannelSIdentity(std::string& key, const TChannelSRec& r, std::int64_t transponder);
void BandChannelIdentity(std::string& key, const TBandChannelRec& r);
void PlanIdentity(std::string& key, const TFreqPlan& p);

// The orbital position as one number: tenths of a degree, East positive. 180 W and 180 E are one place.
int OrbitKey(std::uint16_t orbit);

// Pairs records of A with records of B whose keys are equal, in list order, among those still unpaired
// (-1 in `aToB` and `bToA`). Empty keys pair with nothing.
void PairByKey(std::span<const std::string> keysA, std::span<const std::string> keysB, std::vector<int>& aToB,
               std::vector<int>& bToA);

struct TListMatch {
    std::vector<int> aToB; // for each record of A, its record in B, or -1
    std::vector<int> bToA;
};

// Every list that has an identity, indexed by TListId: the LNBs, satellites, transponders and the three
// channel lists by record, the plan lists by plan slot (an empty slot, no entries and no name, is no plan).
struct TDatabaseMatch {
    std::array<TListMatch, kListCount> lists;

    TListMatch& operator[](TListId id) { return lists[static_cast<std::size_t>(id)]; }
    const TListMatch& operator[](TListId id) const { return lists[static_cast<std::size_t>(id)]; }
};

TDatabaseMatch MatchDatabases(const TDatabase& a, const TDatabase& b);

// Whether a plan slot holds a plan.
bool PlanInUse(const TFreqPlan& p);

// For every record of `other`, list by list (as TDatabaseMatch), whether `file` lacks it: the rows the
// editor marks in the other file's grids. An empty plan slot is never lacking.
struct TLacking {
    std::array<std::vector<bool>, kListCount> lists;

    const std::vector<bool>& operator[](TListId id) const { return lists[static_cast<std::size_t>(id)]; }
};

TLacking RecordsLacking(const TDatabase& file, const TDatabase& other);

} // namespace ix
