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
#include "interchange/NamedFields.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// Within one database the check knows two records as the same record, duplicates, by their identity fields
// as NamedFields.h names them: a transponder its satellite, frequency and polarity, a satellite channel its
// transponder and service id, a terrestrial or cable channel its frequency and name, everything else its
// name. The diff explains one edit by the same fields.
namespace identity {

// The keys (as NamedFields.h names the fields) that make up the identity of a record.
inline constexpr std::string_view kByName[] = {"Name"};
inline constexpr std::string_view kTransponder[] = {"SatIndex", "Frequency", "Polarity"};
inline constexpr std::string_view kChannelS[] = {"TPIndex", "SID"};
inline constexpr std::string_view kBandChannel[] = {"Frequency", "Name"};

inline std::span<const std::string_view> IdentityOf(const TLNBRec&) {
    return kByName;
}
inline std::span<const std::string_view> IdentityOf(const TSATRec&) {
    return kByName;
}
inline std::span<const std::string_view> IdentityOf(const TTPRec&) {
    return kTransponder;
}
inline std::span<const std::string_view> IdentityOf(const TChannelSRec&) {
    return kChannelS;
}
inline std::span<const std::string_view> IdentityOf(const TChannelTRec&) {
    return kBandChannel;
}
inline std::span<const std::string_view> IdentityOf(const TChannelCRec&) {
    return kBandChannel;
}
inline std::span<const std::string_view> IdentityOf(const TFreqEntry&) {
    return kByName;
}

namespace detail {

// Appends the identity fields of a record to a key: integers as 4 bytes each (no field is wider), names as
// their text up to the first NUL and then a NUL, so that "AB" + "C" and "A" + "BC" never meet. Most keys
// stay short enough to need no allocation of their own.
class KeyWriter {
public:
    KeyWriter(std::string& out, std::span<const std::string_view> keys)
        : m_out(out)
        , m_keys(keys) {}
    template <class T>
    void Int(const char* key, const T& v) {
        if (Wanted(key))
            Append(static_cast<std::uint32_t>(v));
    }
    template <class T>
    void Ref(const char* key, const T& v, named::TRefTarget) {
        Int(key, v);
    }
    void Name(const char* key, const TName& n) {
        if (!Wanted(key))
            return;
        const auto end = std::find(n.begin(), n.end(), std::uint8_t{0});
        m_out.append(n.begin(), end);
        m_out.push_back('\0');
    }
    template <class A>
    void Ints(const char*, const A&) {}
    template <class A>
    void Hex(const char*, const A&) {}

private:
    bool Wanted(std::string_view key) const { return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end(); }
    void Append(std::uint32_t v) { m_out.append(reinterpret_cast<const char*>(&v), sizeof v); }

    std::string& m_out;
    std::span<const std::string_view> m_keys;
};

} // namespace detail

// The identity of a record as bytes: two records of one list have the same identity exactly when their
// keys are equal. A name counts up to its first NUL, as the grids and the meter read it.
template <class R>
std::string IdentityKey(const R& record) {
    std::string key;
    detail::KeyWriter writer(key, IdentityOf(record));
    named::Fields(writer, record);
    return key;
}

} // namespace identity

} // namespace ix
