/*
 * Drives the store's insert, delete and move operations from fuzzer input and checks each result
 * against a model kept in plain vectors. Build reads the list sizes, the chance of stale
 * references and a seed from the input. Store then writes the model into the store, and up to 128
 * Steps each apply one operation to both sides. The model knows records by identity, so a live
 * reference stays tied to its record as positions change, while a stale one is kept as a bare
 * position. Each Step returns a Touch that tells Check which parts to compare. The store, the
 * model, the position tables and the step counters are statics reused across inputs.
 */
#include "FuzzOps.h"

#include "FuzzInput.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

using namespace db;

namespace {

// Marks a Ref as stale. Identities count up from 0 within one input, so they stay far below this
// value.
constexpr std::uint32_t kStale = ~0u;

// A cross-reference as the model keeps it: to a record by its identity, or, when stale, as the bare
// position at or beyond the list's end that the store holds.
struct Ref {
    std::uint32_t id = kStale;
    // Meaningful only for a stale Ref: the index the store holds in the reference field.
    std::size_t pos = 0;
};

template <class T>
struct Item {
    // The identity taken from Model::nextId and stamped into the record's name or network field.
    std::uint32_t id;
    T rec; // the reference field in it is not compared; `ref` says what it must be
    Ref ref;
};

// One model for every input, emptied (not freed) before each: its lists keep their room, so that a run
// allocates nothing that outlives it and libFuzzer never takes the run for a leak to look into.
struct Model {
    std::vector<Item<TSATRec>> sats;
    std::vector<Item<TTPRec>> tps;
    std::vector<Item<TChannelSRec>> channels;
    std::vector<TChannelTRec> channelsT;
    std::vector<TChannelCRec> channelsC;
    std::array<std::vector<TFreqEntry>, TDatabase::PlanCount> plansT;
    std::array<std::vector<TFreqEntry>, TDatabase::PlanCount> plansC;
    // The next identity to hand out. Positions tables are sized by it, so every identity in the
    // model lies below it.
    std::uint32_t nextId = 0;

    // Each list is reserved to its store capacity. Inserts are refused at capacity, so the model
    // never grows past this and never reallocates.
    Model() {
        sats.reserve(TDatabase::SatCapacity);
        tps.reserve(TDatabase::TPCapacity);
        channels.reserve(TDatabase::ChannelSCapacity);
        channelsT.reserve(TDatabase::ChannelTCapacity);
        channelsC.reserve(TDatabase::ChannelCCapacity);
        for (auto* plans : {&plansT, &plansC}) {
            for (auto& plan : *plans)
                plan.reserve(TFreqPlan::EntryCapacity);
        }
    }
    // Clear keeps the reserved capacity, so a new input starts empty without freeing or
    // reallocating.
    void Clear() {
        sats.clear();
        tps.clear();
        channels.clear();
        channelsT.clear();
        channelsC.clear();
        for (auto* plans : {&plansT, &plansC}) {
            for (auto& plan : *plans)
                plan.clear();
        }
        nextId = 0;
    }
};

// Set before each operation and read only by Violation, so an abort names the operation and step
// that went wrong.
const char* g_operation = "building the store";
int g_step = 0;

// Aborting makes libFuzzer record the input as a crash.
[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "store operations: %s after step %d (%s)\n", what, g_step, g_operation);
    std::abort();
}

// Every record carries its identity in the last bytes of a name, so no two are equal by chance.
void Stamp(TName& name, std::uint32_t id) {
    // Writes the identity little-endian into bytes 12 to 15. For example, id 0x0102 gives bytes 02
    // 01 00 00.
    for (int i = 0; i < 4; ++i)
        name[12 + i] = static_cast<std::uint8_t>(id >> (8 * i));
}

// --- building --------------------------------------------------------------------------------------------

struct Builder {
    // The input reader shared with Build, so the counts consume bytes after the masks, the stale
    // percentage and the seed.
    TFuzzInput& in;
    TSplitMix rng;
    // One bit per list (0 satellites to 4 cable channels, 5 plans). A set bit fills that list to
    // capacity.
    std::uint8_t full;
    // For lists not filled: a set bit allows any count up to capacity, otherwise the count is at
    // most 40.
    std::uint8_t big;
    std::size_t stalePercent;

    // Returns a count in 0..capacity. For example, with both mask bits clear and a capacity of
    // 1000, the count is Below(41), read from one byte, giving 0 to 40.
    std::size_t Count(int bit, std::size_t capacity) {
        if ((full >> bit) & 1)
            return capacity;
        return in.Below(((big >> bit) & 1 ? capacity : std::min<std::size_t>(capacity, 40)) + 1);
    }
    // A reference into a list of `count`: a live one, or with the input's chance a stale one below `limit`.
    Ref MakeRef(std::size_t count, std::size_t limit, const auto& ids) {
        // With an empty target list the reference is always stale. Otherwise it is stale with a
        // chance of stalePercent out of 100.
        if (count > 0 && rng.Below(100) >= stalePercent)
            return {ids[rng.Below(count)].id, 0};
        // A stale position lies in [count, limit). For example, with 10 satellites and limit 256
        // it is 10 to 255, which still fits the 8-bit SatIndex; the transponder limit 65536 fits
        // the 16-bit TPIndex.
        return {kStale, count + rng.Below(limit - count)};
    }
};

std::vector<TFreqEntry>& PlanOf(Model& m, bool cable, std::size_t p) {
    return cable ? m.plansC[p] : m.plansT[p];
}

// Reads the input in a fixed order: full mask, big mask, stale percentage, seed, the five list
// counts, then one count per small plan. Settings and LNBs go straight into the store and are
// checked only at the end against the built copy. Reference lists are built parents first, so
// MakeRef can pick among records that already exist.
void Build(TFuzzInput& in, TDatabase& db, Model& m) {
    ClearDatabase(db);
    m.Clear();
    // A braced initializer evaluates left to right, so the two masks and the percentage are read
    // in the order written. The generator starts at seed 0 only so the aggregate can be formed,
    // and the input's seed replaces it on the next line.
    Builder b{in, TSplitMix(0), in.U8(), in.U8(), in.Below(101)};
    b.rng = TSplitMix(in.U32());
    const std::size_t satCount = b.Count(0, TDatabase::SatCapacity);
    const std::size_t tpCount = b.Count(1, TDatabase::TPCapacity);
    const std::size_t channelCount = b.Count(2, TDatabase::ChannelSCapacity);
    const std::size_t countT = b.Count(3, TDatabase::ChannelTCapacity);
    const std::size_t countC = b.Count(4, TDatabase::ChannelCCapacity);
    const bool plansFull = (b.full >> 5) & 1;

    b.rng.Fill(db.SettingsS);
    b.rng.Fill(db.SettingsGeneral);
    // LNBs are not part of the model, because no operation changes them.
    db.LNBCount = static_cast<std::uint8_t>(b.rng.Below(TDatabase::LNBCapacity + 1));
    for (std::size_t i = 0; i < db.LNBCount; ++i)
        b.rng.Fill(db.LNBList[i]);
    for (std::size_t i = 0; i < satCount; ++i) {
        Item<TSATRec> s{m.nextId++, {}, {}};
        b.rng.Fill(s.rec);
        Stamp(s.rec.Name, s.id);
        m.sats.push_back(s);
    }
    for (std::size_t i = 0; i < tpCount; ++i) {
        // The reference is chosen before the random fill. The fill's SatIndex is never meaningful,
        // because Store overwrites it.
        Item<TTPRec> t{m.nextId++, {}, b.MakeRef(satCount, 256, m.sats)};
        b.rng.Fill(t.rec);
        Stamp(t.rec.Network, t.id);
        m.tps.push_back(t);
    }
    for (std::size_t i = 0; i < channelCount; ++i) {
        Item<TChannelSRec> c{m.nextId++, {}, b.MakeRef(tpCount, 65536, m.tps)};
        b.rng.Fill(c.rec);
        Stamp(c.rec.Name, c.id);
        m.channels.push_back(c);
    }
    for (std::size_t i = 0; i < countT; ++i) {
        TChannelTRec c;
        b.rng.Fill(c);
        Stamp(c.Name, m.nextId++);
        m.channelsT.push_back(c);
    }
    for (std::size_t i = 0; i < countC; ++i) {
        TChannelCRec c;
        b.rng.Fill(c);
        Stamp(c.Name, m.nextId++);
        m.channelsC.push_back(c);
    }
    for (const bool cable : {false, true}) {
        auto& plans = cable ? db.FreqPlansC : db.FreqPlansT;
        for (std::size_t p = 0; p < TDatabase::PlanCount; ++p) {
            // A full plan mask fills every plan. Otherwise only plans 0 to 2 get entries (0 to 40
            // each), and the remaining plans start empty.
            const std::size_t n = plansFull ? TFreqPlan::EntryCapacity : p < 3 ? in.Below(41) : 0;
            for (TFreqEntry& e : plans[p].Entries) // the spare bytes of empty slots matter to inserts
                e.EntrySpare = static_cast<std::uint8_t>(b.rng.Next());
            for (std::size_t i = 0; i < n; ++i) {
                TFreqEntry e;
                b.rng.Fill(e);
                Stamp(e.Name, m.nextId++);
                PlanOf(m, cable, p).push_back(e);
            }
        }
    }
}

// What Positions returns for an identity whose record is not in the list.
constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

// Positions of the model's records by identity, for resolving live references. Filled in time proportional
// to the list, not to every identity ever given out: an entry counts only when it carries the current
// generation.
class Positions {
public:
    // Grows at least to `ids`, doubling the table so repeated growth stays amortized. Raising the
    // generation invalidates every earlier entry without clearing, so a deleted record's identity
    // keeps an old generation and resolves to kNowhere.
    void Of(const auto& items, std::uint32_t ids) {
        if (m_pos.size() < ids) {
            m_pos.resize(std::max<std::size_t>(ids, 2 * m_pos.size()));
            m_generation.resize(m_pos.size());
        }
        ++m_current;
        for (std::size_t i = 0; i < items.size(); ++i) {
            m_pos[items[i].id] = i;
            m_generation[items[i].id] = m_current;
        }
    }
    // An identity resolves only if it was in the list passed to the latest Of call.
    std::size_t operator[](std::uint32_t id) const {
        return id < m_pos.size() && m_generation[id] == m_current ? m_pos[id] : kNowhere;
    }

private:
    std::vector<std::size_t> m_pos;
    std::vector<std::uint64_t> m_generation;
    std::uint64_t m_current = 0;
};

// Kept across runs like the model, so the tables keep their size and later runs only refill them.
Positions g_satPos;
Positions g_tpPos;

// Writes the model into the store: the starting point of every input.
void Store(const Model& m, TDatabase& db) {
    g_satPos.Of(m.sats, m.nextId);
    g_tpPos.Of(m.tps, m.nextId);
    const auto& satPos = g_satPos;
    const auto& tpPos = g_tpPos;
    const auto resolve = [](const Ref& r, const Positions& pos) { return r.id == kStale ? r.pos : pos[r.id]; };
    db.SatCount = static_cast<std::uint8_t>(m.sats.size());
    for (std::size_t i = 0; i < m.sats.size(); ++i)
        db.SatList[i] = m.sats[i].rec;
    db.TPCount = static_cast<std::uint16_t>(m.tps.size());
    for (std::size_t i = 0; i < m.tps.size(); ++i) {
        db.TPList[i] = m.tps[i].rec;
        db.TPList[i].SatIndex = static_cast<std::uint8_t>(resolve(m.tps[i].ref, satPos));
    }
    db.ChannelSCount = static_cast<std::uint16_t>(m.channels.size());
    for (std::size_t i = 0; i < m.channels.size(); ++i) {
        db.ChannelsS[i] = m.channels[i].rec;
        db.ChannelsS[i].TPIndex = static_cast<std::uint16_t>(resolve(m.channels[i].ref, tpPos));
    }
    db.ChannelTCount = static_cast<std::uint16_t>(m.channelsT.size());
    std::copy(m.channelsT.begin(), m.channelsT.end(), db.ChannelsT.begin());
    db.ChannelCCount = static_cast<std::uint16_t>(m.channelsC.size());
    std::copy(m.channelsC.begin(), m.channelsC.end(), db.ChannelsC.begin());
    for (const bool cable : {false, true}) {
        for (std::size_t p = 0; p < TDatabase::PlanCount; ++p) {
            TFreqPlan& plan = (cable ? db.FreqPlansC : db.FreqPlansT)[p];
            const auto& entries = cable ? m.plansC[p] : m.plansT[p];
            plan.EntryCount = static_cast<std::uint8_t>(entries.size());
            std::copy(entries.begin(), entries.end(), plan.Entries.begin());
        }
    }
}

// --- checking --------------------------------------------------------------------------------------------

// The lists an operation may touch.
enum : unsigned {
    // Bit flags combined in Touch fields. kEverything is the OR of all six (1+2+4+8+16+32 = 63).
    kSatellites = 1,
    kTPs = 2,
    kChannelsS = 4,
    kChannelsT = 8,
    kChannelsC = 16,
    kPlans = 32,
    kEverything = 63,
};

// What to compare after an operation. Its own list only where the operation can change it (from the first
// position it may shift to the last); lists it may renumber or thin out entirely; and in lists whose
// references it may change, the references alone. Everything is compared every kFullCheckEvery steps and
// after the last one, so that a record changed where it must not be is still caught.
struct Touch {
    // The lists whose records are compared only within [from, to).
    unsigned own = 0;
    std::size_t from = 0;
    std::size_t to = static_cast<std::size_t>(-1); // exclusive
    // Which plan to compare. The index selects the same plan in both the terrestrial and the cable
    // bands.
    int plan = -1;                                 // for kPlans: the plan (bands alike); -1 every plan
    // Lists compared record by record from start to end.
    unsigned whole = 0;
    // Lists in which only the reference field of every record is compared.
    unsigned references = 0;

    // Sets whole to every list, so Check compares all records in all lists and every plan.
    static Touch Everything() { return {0, 0, static_cast<std::size_t>(-1), -1, kEverything, 0}; }
};

// Every 16th step is checked in full, whatever the operation reported.
constexpr int kFullCheckEvery = 16;

// Counts are always compared. Records are compared over the range the Touch gives, live references
// are resolved through the position tables, and plans are compared only when kPlans is named.
void Check(const TDatabase& db, const Model& m, const Touch& t) {
    if (db.SatCount != m.sats.size() || db.TPCount != m.tps.size() || db.ChannelSCount != m.channels.size() ||
        db.ChannelTCount != m.channelsT.size() || db.ChannelCCount != m.channelsC.size())
        Violation("a count differs from the model");
    // The positions of a list to compare record by record.
    const auto range = [&t](unsigned list, std::size_t count) -> std::pair<std::size_t, std::size_t> {
        // `whole` takes precedence over `own`. An own range is clamped to the count: for example,
        // from 5 with 3 records gives {3, 3}, so nothing is compared.
        if (t.whole & list)
            return {0, count};
        if (t.own & list)
            return {std::min(t.from, count), std::min(t.to, count)};
        return {0, 0};
    };
    // Refreshes only the tables that will be used. Satellite positions are needed whenever
    // transponders are compared, and transponder positions whenever satellite channels are.
    const unsigned any = t.own | t.whole | t.references;
    if (any & kTPs)
        g_satPos.Of(m.sats, m.nextId);
    if (any & kChannelsS)
        g_tpPos.Of(m.tps, m.nextId);
    const auto& satPos = g_satPos;
    const auto& tpPos = g_tpPos;
    for (auto [i, end] = range(kSatellites, m.sats.size()); i < end; ++i) {
        if (!(db.SatList[i] == m.sats[i].rec))
            Violation("a satellite is not the one the model has at its place");
    }
    // A stale reference must keep its position and still lie at or past the count. A live one must
    // name a record still present, at its current index. For example, after a satellite moves from
    // 2 to 0, a transponder that held 2 must now hold 0.
    const auto refOk = [](const Ref& r, std::size_t actual, const Positions& pos, std::size_t count) {
        if (r.id == kStale)
            return actual == r.pos && actual >= count; // a stale reference stays stale and only shifts
        return pos[r.id] != kNowhere && actual == pos[r.id];
    };
    // This loop covers the renumbering after a parent list moves or grows, where transponder
    // records are otherwise unchanged.
    if (t.references & kTPs) {
        for (std::size_t i = 0; i < m.tps.size(); ++i) {
            if (!refOk(m.tps[i].ref, db.TPList[i].SatIndex, satPos, m.sats.size()))
                Violation("a transponder's satellite is not the one it belonged to");
        }
    }
    for (auto [i, end] = range(kTPs, m.tps.size()); i < end; ++i) {
        // The reference is checked first. The model's SatIndex is then copied in, because it is a
        // meaningless random fill, so the equality test compares only the other fields.
        TTPRec rec = db.TPList[i];
        if (!refOk(m.tps[i].ref, rec.SatIndex, satPos, m.sats.size()))
            Violation("a transponder's satellite is not the one it belonged to");
        rec.SatIndex = m.tps[i].rec.SatIndex;
        if (!(rec == m.tps[i].rec))
            Violation("a transponder is not the one the model has at its place");
    }
    if (t.references & kChannelsS) {
        for (std::size_t i = 0; i < m.channels.size(); ++i) {
            if (!refOk(m.channels[i].ref, db.ChannelsS[i].TPIndex, tpPos, m.tps.size()))
                Violation("a channel's transponder is not the one it belonged to");
        }
    }
    for (auto [i, end] = range(kChannelsS, m.channels.size()); i < end; ++i) {
        TChannelSRec rec = db.ChannelsS[i];
        if (!refOk(m.channels[i].ref, rec.TPIndex, tpPos, m.tps.size()))
            Violation("a channel's transponder is not the one it belonged to");
        rec.TPIndex = m.channels[i].rec.TPIndex;
        if (!(rec == m.channels[i].rec))
            Violation("a satellite channel is not the one the model has at its place");
    }
    // Terrestrial and cable channels hold no references, so a plain element comparison over each
    // range is enough.
    const auto [t0, t1] = range(kChannelsT, m.channelsT.size());
    const auto [c0, c1] = range(kChannelsC, m.channelsC.size());
    if (!std::equal(m.channelsT.begin() + long(t0), m.channelsT.begin() + long(t1), db.ChannelsT.begin() + long(t0)) ||
        !std::equal(m.channelsC.begin() + long(c0), m.channelsC.begin() + long(c1), db.ChannelsC.begin() + long(c0)))
        Violation("a terrestrial or cable channel differs from the model");
    // Plans are compared only when an operation named them. A references bit never applies to
    // plans.
    if (!((t.own | t.whole) & kPlans))
        return;
    const bool allPlans = (t.whole & kPlans) || t.plan < 0;
    // Walks one plan in both bands, or every plan when all are asked for.
    for (std::size_t p = allPlans ? 0 : std::size_t(t.plan); p < (allPlans ? TDatabase::PlanCount : t.plan + 1u); ++p) {
        for (const bool cable : {false, true}) {
            const TFreqPlan& plan = (cable ? db.FreqPlansC : db.FreqPlansT)[p];
            const auto& entries = cable ? m.plansC[p] : m.plansT[p];
            if (plan.EntryCount != entries.size() || !std::equal(entries.begin(), entries.end(), plan.Entries.begin()))
                Violation("a plan entry differs from the model");
        }
    }
}

// --- the model's side of each operation ------------------------------------------------------------------

template <class T>
void ModelMove(std::vector<T>& v, std::size_t from, std::size_t to) {
    // For an out-of-range or equal pair the model does nothing, so Check then requires the store
    // to be unchanged as well.
    if (from >= v.size() || to >= v.size() || from == to)
        return;
    T moved = v[from];
    // Erasing first and then inserting at `to` puts the record exactly at `to`. For example,
    // [A,B,C,D] with from 1 and to 3 gives [A,C,D,B].
    v.erase(v.begin() + static_cast<long>(from));
    v.insert(v.begin() + static_cast<long>(to), moved);
}

template <class T>
void ModelRemoveMany(std::vector<T>& v, std::span<const int> positions) {
    // Static so that reassigning reuses its storage. A repeated position marks the same slot once,
    // and positions outside the list are ignored.
    static std::vector<bool> doomed;
    doomed.assign(v.size(), false);
    for (const int p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < v.size())
            doomed[static_cast<std::size_t>(p)] = true;
    }
    std::size_t w = 0;
    // Compacts in place, keeping the survivors in their original order.
    for (std::size_t r = 0; r < v.size(); ++r) {
        if (!doomed[r])
            v[w++] = v[r];
    }
    v.resize(w);
}

// A stale reference to the position a new record takes now refers to that record.
template <class T>
void Revive(std::vector<Item<T>>& dependents, std::size_t pos, std::uint32_t id) {
    // Must run before the new record is pushed, while the list size still equals its position. For
    // example, a transponder with stale SatIndex 7 and 7 satellites now refers to the new eighth
    // satellite.
    for (auto& d : dependents) {
        if (d.ref.id == kStale && d.ref.pos == pos)
            d.ref = {id, 0};
    }
}

// Removes the dependents of the records in `gone` (by identity, sorted) in place, and puts the identities
// of the removed ones into `removed`; stale references shift down by `shift`.
template <class T>
void RemoveDependents(std::vector<Item<T>>& dependents, std::span<const std::uint32_t> gone, std::size_t shift,
                      std::vector<std::uint32_t>& removed) {
    // `gone` must be sorted for binary_search. Stale positions lie at or past the parent count, so
    // every removed parent sat below them, and each stale position drops by the number removed.
    removed.clear();
    std::size_t w = 0;
    for (std::size_t r = 0; r < dependents.size(); ++r) {
        Item<T>& d = dependents[r];
        if (d.ref.id != kStale && std::binary_search(gone.begin(), gone.end(), d.ref.id)) {
            removed.push_back(d.id);
            continue;
        }
        if (d.ref.id == kStale)
            d.ref.pos -= shift;
        dependents[w++] = d;
    }
    dependents.resize(w);
}

// The identities removed by a cascade, kept between runs like the model.
std::vector<std::uint32_t> g_goneTPs(TDatabase::TPCapacity);
std::vector<std::uint32_t> g_goneChannels(TDatabase::ChannelSCapacity);

std::span<const int> PositionList(TFuzzInput& in, std::size_t count) {
    // Static storage, so the returned span is valid only until the next call.
    static std::array<int, 8> positions;
    // Takes 0 to 8 positions, each in -1..count+2. Repeats are possible, which tests deletion of
    // the same position more than once.
    const std::size_t n = in.Below(9);
    for (std::size_t i = 0; i < n; ++i)
        positions[i] = static_cast<int>(in.Below(count + 4)) - 1; // a few outside the list, on either side
    return {positions.data(), n};
}

// The lowest valid position among those given; none: the end of the list (nothing shifts).
std::size_t Lowest(std::span<const int> positions, std::size_t count) {
    // For example, {-1, 7, 3} with count 5 gives 3, and {-1, 9} gives 5.
    std::size_t lowest = count;
    for (const int p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < lowest)
            lowest = static_cast<std::size_t>(p);
    }
    return lowest;
}

// Applies one operation to the store and to the model; returns what it may have touched.
Touch Step(TFuzzInput& in, TDatabase& db, Model& m) {
    // Produces positions up to count+2, so operations also get arguments past the end.
    const auto pos = [&](std::size_t count) { return in.Below(count + 3); };
    // A move changes the positions between its two ends only.
    const auto between = [](unsigned list, std::size_t from, std::size_t to) {
        Touch t;
        t.own = list;
        t.from = std::min(from, to);
        t.to = std::max(from, to) + 1;
        return t;
    };
    // Compares from the given position to the end of the list, the part an insert or a deletion
    // can shift.
    const auto after = [](unsigned list, std::size_t from) {
        Touch t;
        t.own = list;
        t.from = from;
        return t;
    };
    Touch touch;
    // The first byte chooses one of 19 operations. The paired cases 3/4 and 16/17 give channel
    // inserts and moves twice the chance.
    const std::size_t op = in.Below(19);
    switch (op) {
    case 0: {
        g_operation = "InsertSatellite";
        touch = after(kSatellites, m.sats.size());
        touch.references = kTPs; // stale references to the new position now name it
        const int r = InsertSatellite(db);
        // An insert must fail exactly when the model's list is full, and otherwise must return the
        // current end position.
        if ((r < 0) != (m.sats.size() == TDatabase::SatCapacity) || (r >= 0 && std::size_t(r) != m.sats.size()))
            Violation("insert position");
        if (r >= 0) {
            // The stamped name is written into the store as well, so later comparisons tell this
            // record apart. Every other field must equal DefaultSatellite().
            Item<TSATRec> s{m.nextId++, DefaultSatellite(), {}};
            Stamp(s.rec.Name, s.id);
            db.SatList[std::size_t(r)].Name = s.rec.Name;
            Revive(m.tps, m.sats.size(), s.id);
            m.sats.push_back(s);
        }
        break;
    }
    case 1: {
        g_operation = "InsertTP";
        touch = after(kTPs, m.tps.size());
        touch.references = kChannelsS;
        const int r = InsertTP(db);
        if ((r < 0) != (m.tps.size() == TDatabase::TPCapacity) || (r >= 0 && std::size_t(r) != m.tps.size()))
            Violation("insert position");
        if (r >= 0) {
            // The new transponder refers to position 0: the first satellite, or a stale 0 without any.
            Item<TTPRec> t{m.nextId++, DefaultTP(), m.sats.empty() ? Ref{kStale, 0} : Ref{m.sats[0].id, 0}};
            Stamp(t.rec.Network, t.id);
            db.TPList[std::size_t(r)].Network = t.rec.Network;
            Revive(m.channels, m.tps.size(), t.id);
            m.tps.push_back(t);
        }
        break;
    }
    case 2: {
        g_operation = "InsertChannelS";
        touch = after(kChannelsS, m.channels.size());
        const int r = InsertChannelS(db);
        if ((r < 0) != (m.channels.size() == TDatabase::ChannelSCapacity))
            Violation("insert position");
        if (r >= 0) {
            // The new channel refers to the first transponder, or holds a stale 0 when there are
            // none.
            Item<TChannelSRec> c{m.nextId++, DefaultChannelS(), m.tps.empty() ? Ref{kStale, 0} : Ref{m.tps[0].id, 0}};
            Stamp(c.rec.Name, c.id);
            db.ChannelsS[std::size_t(r)].Name = c.rec.Name;
            m.channels.push_back(c);
        }
        break;
    }
    case 3:
    case 4: {
        const bool cable = in.Below(2);
        g_operation = cable ? "InsertChannelC" : "InsertChannelT";
        const int r = cable ? InsertChannelC(db) : InsertChannelT(db);
        const std::size_t size = cable ? m.channelsC.size() : m.channelsT.size();
        touch = after(cable ? kChannelsC : kChannelsT, size);
        if ((r < 0) != (size == TDatabase::ChannelTCapacity))
            Violation("insert position");
        if (r >= 0) {
            const std::uint32_t id = m.nextId++;
            if (cable) {
                m.channelsC.push_back(DefaultChannelC());
                Stamp(m.channelsC.back().Name, id);
                db.ChannelsC[std::size_t(r)].Name = m.channelsC.back().Name;
            } else {
                m.channelsT.push_back(DefaultChannelT());
                Stamp(m.channelsT.back().Name, id);
                db.ChannelsT[std::size_t(r)].Name = m.channelsT.back().Name;
            }
        }
        break;
    }
    case 5: {
        g_operation = "InsertPlanEntry";
        const bool cable = in.Below(2);
        const std::size_t p = in.Below(TDatabase::PlanCount);
        touch.own = kPlans;
        touch.plan = static_cast<int>(p);
        TFreqPlan& plan = (cable ? db.FreqPlansC : db.FreqPlansT)[p];
        auto& entries = PlanOf(m, cable, p);
        // Read before the insert, from the slot the new entry will take. The expected default
        // entry keeps that slot's spare byte, which Build set to a random value.
        const std::uint8_t spare =
            entries.size() < TFreqPlan::EntryCapacity ? plan.Entries[entries.size()].EntrySpare : 0;
        const int r = InsertPlanEntry(plan);
        if ((r < 0) != (entries.size() == TFreqPlan::EntryCapacity))
            Violation("insert position");
        if (r >= 0) {
            entries.push_back(DefaultPlanEntry(spare));
            Stamp(entries.back().Name, m.nextId++);
            plan.Entries[std::size_t(r)].Name = entries.back().Name;
        }
        break;
    }
    case 6: {
        g_operation = "DeleteSatellite";
        // `at` may lie past the end. The model then stays unchanged, and the clamped range in
        // Check requires the store to be unchanged too.
        const std::size_t at = pos(m.sats.size());
        touch = after(kSatellites, at);
        touch.whole = kTPs | kChannelsS; // its transponders and their channels go, the rest are renumbered
        DeleteSatellite(db, at);
        if (at < m.sats.size()) {
            const std::uint32_t id = m.sats[at].id;
            m.sats.erase(m.sats.begin() + static_cast<long>(at));
            // Cascades in two levels. First, transponders on the deleted satellite go, and stale
            // SatIndex values drop by one. Then the identities of the removed transponders are
            // sorted, channels on them go, and stale TPIndex values drop by the number of
            // transponders removed.
            RemoveDependents(m.tps, std::span(&id, 1), 1, g_goneTPs);
            std::sort(g_goneTPs.begin(), g_goneTPs.end());
            RemoveDependents(m.channels, g_goneTPs, g_goneTPs.size(), g_goneChannels);
        }
        break;
    }
    case 7: {
        g_operation = "DeleteTP";
        const std::size_t at = pos(m.tps.size());
        touch = after(kTPs, at);
        touch.whole = kChannelsS;
        DeleteTP(db, at);
        if (at < m.tps.size()) {
            const std::uint32_t id = m.tps[at].id;
            m.tps.erase(m.tps.begin() + static_cast<long>(at));
            // A single level: channels on the deleted transponder go, and stale TPIndex values
            // drop by one.
            RemoveDependents(m.channels, std::span(&id, 1), 1, g_goneChannels);
        }
        break;
    }
    case 8: {
        g_operation = "DeleteChannelS";
        const std::size_t at = pos(m.channels.size());
        touch = after(kChannelsS, at);
        DeleteChannelS(db, at);
        if (at < m.channels.size())
            m.channels.erase(m.channels.begin() + static_cast<long>(at));
        break;
    }
    case 9: {
        g_operation = "DeleteChannelsS";
        const std::span<const int> positions = PositionList(in, m.channels.size());
        // Compaction shifts everything after the lowest deleted position, so the comparison runs
        // from there to the end.
        touch = after(kChannelsS, Lowest(positions, m.channels.size()));
        DeleteChannelsS(db, positions);
        ModelRemoveMany(m.channels, positions);
        break;
    }
    case 10: {
        g_operation = "DeleteChannelsT";
        const std::span<const int> positions = PositionList(in, m.channelsT.size());
        touch = after(kChannelsT, Lowest(positions, m.channelsT.size()));
        DeleteChannelsT(db, positions);
        ModelRemoveMany(m.channelsT, positions);
        break;
    }
    case 11: {
        g_operation = "DeleteChannelsC";
        const std::span<const int> positions = PositionList(in, m.channelsC.size());
        touch = after(kChannelsC, Lowest(positions, m.channelsC.size()));
        DeleteChannelsC(db, positions);
        ModelRemoveMany(m.channelsC, positions);
        break;
    }
    case 12: {
        g_operation = "DeletePlanEntries";
        const bool cable = in.Below(2);
        const std::size_t p = in.Below(TDatabase::PlanCount);
        auto& entries = PlanOf(m, cable, p);
        const std::span<const int> positions = PositionList(in, entries.size());
        touch.own = kPlans;
        touch.plan = static_cast<int>(p);
        DeletePlanEntries((cable ? db.FreqPlansC : db.FreqPlansT)[p], positions);
        ModelRemoveMany(entries, positions);
        break;
    }
    case 13: {
        g_operation = "MoveSatellite";
        const std::size_t from = pos(m.sats.size());
        const std::size_t to = pos(m.sats.size());
        touch = between(kSatellites, from, to);
        // Transponders are compared by reference, because those pointing into the moved span are
        // renumbered while their records are otherwise unchanged.
        touch.references = kTPs;
        MoveSatellite(db, from, to);
        ModelMove(m.sats, from, to);
        break;
    }
    case 14: {
        g_operation = "MoveTP";
        const std::size_t from = pos(m.tps.size());
        const std::size_t to = pos(m.tps.size());
        touch = between(kTPs, from, to);
        touch.references = kChannelsS;
        MoveTP(db, from, to);
        ModelMove(m.tps, from, to);
        break;
    }
    case 15: {
        g_operation = "MoveChannelS";
        const std::size_t from = pos(m.channels.size());
        const std::size_t to = pos(m.channels.size());
        touch = between(kChannelsS, from, to);
        MoveChannelS(db, from, to);
        ModelMove(m.channels, from, to);
        break;
    }
    case 16:
    case 17: {
        const bool cable = in.Below(2);
        g_operation = cable ? "MoveChannelC" : "MoveChannelT";
        const std::size_t size = cable ? m.channelsC.size() : m.channelsT.size();
        const std::size_t from = pos(size);
        const std::size_t to = pos(size);
        touch = between(cable ? kChannelsC : kChannelsT, from, to);
        if (cable) {
            MoveChannelC(db, from, to);
            ModelMove(m.channelsC, from, to);
        } else {
            MoveChannelT(db, from, to);
            ModelMove(m.channelsT, from, to);
        }
        break;
    }
    case 18: {
        g_operation = "MovePlanEntry";
        const bool cable = in.Below(2);
        const std::size_t p = in.Below(TDatabase::PlanCount);
        auto& entries = PlanOf(m, cable, p);
        const std::size_t from = pos(entries.size());
        const std::size_t to = pos(entries.size());
        // Only the chosen plan is compared, in both bands, although the move touches a single
        // band.
        touch.own = kPlans;
        touch.plan = static_cast<int>(p);
        MovePlanEntry((cable ? db.FreqPlansC : db.FreqPlansT)[p], from, to);
        ModelMove(entries, from, to);
        break;
    }
    }
    return touch;
}

} // namespace

// The store, its built snapshot and the model are statics reused by every input. After the full
// check of the built store, a copy is kept in `built` as the reference for the parts no operation
// may change.
void CheckOpsOnInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<TDatabase> db = NewDb();
    static const std::unique_ptr<TDatabase> built = NewDb();
    static Model model;
    TFuzzInput in(data, size);
    g_step = 0;
    g_operation = "building the store";
    Build(in, *db, model);
    Store(model, *db);
    Check(*db, model, Touch::Everything());
    *built = *db;
    // Stops after 128 steps or when the input runs out, whichever comes first.
    for (g_step = 1; g_step <= 128 && !in.empty(); ++g_step) {
        const Touch touch = Step(in, *db, model);
        Check(*db, model, g_step % kFullCheckEvery == 0 ? Touch::Everything() : touch);
    }
    g_operation = "all operations";
    Check(*db, model, Touch::Everything());

    // What no operation may touch is as it was built. (That a store within its capacities writes to a file
    // that reads back into the same store is the reader fuzzer's part, which checks it for every file.)
    g_operation = "all operations, beyond the lists";
    // Only plan names and spare bytes are compared here, because Check already covers the entries.
    bool plansKept = true;
    for (std::size_t p = 0; p < TDatabase::PlanCount; ++p) {
        for (const bool cable : {false, true}) {
            const TFreqPlan& a = (cable ? db->FreqPlansC : db->FreqPlansT)[p];
            const TFreqPlan& b = (cable ? built->FreqPlansC : built->FreqPlansT)[p];
            plansKept = plansKept && a.Name == b.Name && a.PlanSpare == b.PlanSpare;
        }
    }
    if (!plansKept || db->LNBList != built->LNBList || db->LNBCount != built->LNBCount ||
        db->SpectList1 != built->SpectList1 || db->SpectList2 != built->SpectList2 ||
        db->SpectList3 != built->SpectList3 || !(db->SettingsS == built->SettingsS) ||
        !(db->SettingsT == built->SettingsT) || !(db->SettingsC == built->SettingsC) ||
        !(db->SettingsGeneral == built->SettingsGeneral))
        Violation("a part of the store no operation touches has changed");
}
