/*
 * Pairs the records of two databases, list by list, by identity keys built from their content.
 * Most lists go through MatchList, which keys every record of both sides and hands the keys to
 * PairByKey. Transponders are instead matched within each matched satellite pair by
 * MatchTransponders. Satellite channels key their transponder through that match, so
 * MatchDatabases must match satellites, then transponders, then satellite channels. RecordsLacking
 * runs the match with `other` as A and turns each unpaired record of `other` into a lacking flag.
 */
#include "interchange/Identity.h"

#include "interchange/TransponderMatch.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace ix {

namespace {

template <class T>
void AppendInt(std::string& key, T value) {
    // The raw bytes in host order, as wide as the type: a uint16 adds 2 bytes and the int64
    // transponder adds 8. Keys are compared only within one run, so byte order never matters.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The text up to the first NUL, after its length, so that a name in the middle of a key cannot run into
// the next field.
void AppendName(std::string& key, const TName& name) {
    // The length stops at the first NUL, or at the end of the array when there is none, and is
    // stored as a single byte.
    const auto length = static_cast<std::uint8_t>(std::find(name.begin(), name.end(), 0) - name.begin());
    key.push_back(static_cast<char>(length));
    key.append(reinterpret_cast<const char*>(name.data()), length);
}

template <class Count>
std::vector<std::vector<int>> Children(std::size_t parents, std::size_t count, Count parentOf) {
    std::vector<std::vector<int>> children(parents);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = parentOf(i);
        if (p < parents)
            children[p].push_back(static_cast<int>(i));
    }
    return children;
}

void Reset(TListMatch& m, std::size_t countA, std::size_t countB) {
    m.aToB.assign(countA, -1);
    m.bToA.assign(countB, -1);
}

template <class Key>
void MatchList(TListMatch& m, std::size_t countA, std::size_t countB, Key key) {
    // PairByKey pairs only entries still at -1, so any earlier pairing must be cleared first. A
    // record whose key the callback leaves empty pairs with nothing.
    Reset(m, countA, countB);
    std::vector<std::string> keysA(countA);
    std::vector<std::string> keysB(countB);
    for (std::size_t i = 0; i < countA; ++i)
        key(keysA[i], i, true);
    for (std::size_t j = 0; j < countB; ++j)
        key(keysB[j], j, false);
    PairByKey(keysA, keysB, m.aToB, m.bToA);
}

void MatchTransponderLists(const TDatabase& a, const TDatabase& b, const TListMatch& sats, TListMatch& m) {
    Reset(m, a.TPCount, b.TPCount);
    const auto satOf = [](const TDatabase& db) { return [&db](std::size_t t) { return db.TPList[t].SatIndex; }; };
    const std::vector<std::vector<int>> ofSatA = Children(a.SatCount, a.TPCount, satOf(a));
    const std::vector<std::vector<int>> ofSatB = Children(b.SatCount, b.TPCount, satOf(b));
    std::vector<TTransponderKey> keysA;
    std::vector<TTransponderKey> keysB;
    const auto keysOf = [](const TDatabase& db, const std::vector<int>& tps, std::vector<TTransponderKey>& keys) {
        keys.clear();
        for (const int t : tps) {
            const TTPRec& tp = db.TPList[static_cast<std::size_t>(t)];
            // The frequency is widened to 32 bits before it is multiplied by 1000, so the product
            // cannot wrap in the narrower field type.
            keys.push_back({tp.Polarity, std::uint32_t{tp.Frequency} * 1000});
        }
    };
    for (std::size_t s = 0; s < ofSatA.size(); ++s) {
        const int sb = sats.aToB[s];
        // The transponders of an unmatched satellite keep -1 on both sides.
        if (sb < 0)
            continue;
        const std::vector<int>& tpsA = ofSatA[s];
        const std::vector<int>& tpsB = ofSatB[static_cast<std::size_t>(sb)];
        keysOf(a, tpsA, keysA);
        keysOf(b, tpsB, keysB);
        const std::vector<int> pairs = MatchTransponders(keysA, keysB);
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if (pairs[k] < 0)
                continue;
            const int i = tpsA[k];
            const int j = tpsB[static_cast<std::size_t>(pairs[k])];
            m.aToB[static_cast<std::size_t>(i)] = j;
            m.bToA[static_cast<std::size_t>(j)] = i;
        }
    }
}

void MatchPlans(const std::array<TFreqPlan, TDatabase::PlanCount>& a,
                const std::array<TFreqPlan, TDatabase::PlanCount>& b, TListMatch& m) {
    MatchList(m, a.size(), b.size(), [&](std::string& key, std::size_t i, bool inA) {
        const TFreqPlan& p = (inA ? a : b)[i];
        // An unused slot leaves the key empty, so it never pairs.
        if (PlanInUse(p))
            PlanIdentity(key, p);
    });
}

} // namespace

void LnbIdentity(std::string& key, const TLNBRec& r) {
    for (const std::uint16_t f : {r.SwitchFreq, r.LO1Freq, r.LO2Freq, r.LO3Freq, r.LO4Freq})
        AppendInt(key, f);
    AppendName(key, r.Name);
}

void SatelliteIdentity(std::string& key, const TSATRec& r) {
    AppendInt(key, OrbitKey(r.Orbit));
}

void ChannelSIdentity(std::string& key, const TChannelSRec& r, std::int64_t transponder) {
    AppendInt(key, transponder);
    AppendInt(key, r.SID);
}

void BandChannelIdentity(std::string& key, const TBandChannelRec& r) {
    AppendInt(key, r.Frequency);
    AppendName(key, r.Name);
}

void PlanIdentity(std::string& key, const TFreqPlan& p) {
    AppendName(key, p.Name);
}

int OrbitKey(std::uint16_t orbit) {
    const int tenths = static_cast<int>(OrbitTenths(orbit));
    // 19.2 E gives 192 and 30.0 W gives -300. 180 W is forced positive, so it gives 1800, the same
    // as 180 E.
    return OrbitEast(orbit) || tenths == 1800 ? tenths : -tenths;
}

void PairByKey(std::span<const std::string> keysA, std::span<const std::string> keysB, std::vector<int>& aToB,
               std::vector<int>& bToA) {
    // The views borrow the strings of keysB, which outlive the map because it is local to this
    // call.
    std::unordered_map<std::string_view, std::vector<int>> waiting;
    waiting.reserve(keysB.size());
    // B is walked backwards so each vector holds the lowest position last. For B records 2 and 5
    // sharing a key, the vector is [5, 2]: the first matching A record takes 2 and the next takes
    // 5.
    for (std::size_t j = keysB.size(); j-- > 0;)
        if (bToA[j] < 0 && !keysB[j].empty())
            waiting[keysB[j]].push_back(static_cast<int>(j)); // reversed: the earliest is at the back
    for (std::size_t i = 0; i < keysA.size(); ++i) {
        if (aToB[i] >= 0 || keysA[i].empty())
            continue;
        const auto it = waiting.find(keysA[i]);
        if (it == waiting.end() || it->second.empty())
            continue;
        const int j = it->second.back();
        it->second.pop_back();
        aToB[i] = j;
        bToA[static_cast<std::size_t>(j)] = static_cast<int>(i);
    }
}

bool PlanInUse(const TFreqPlan& p) {
    return p.EntryCount > 0 || p.Name[0] != 0;
}

TDatabaseMatch MatchDatabases(const TDatabase& a, const TDatabase& b) {
    TDatabaseMatch m;
    MatchList(m[TListId::LNBs], a.LNBCount, b.LNBCount,
              [&](std::string& key, std::size_t i, bool inA) { LnbIdentity(key, (inA ? a : b).LNBList[i]); });
    MatchList(m[TListId::Satellites], a.SatCount, b.SatCount,
              [&](std::string& key, std::size_t i, bool inA) { SatelliteIdentity(key, (inA ? a : b).SatList[i]); });
    MatchTransponderLists(a, b, m[TListId::Satellites], m[TListId::Transponders]);
    // A channel's transponder as its position in B: for A's channels through the transponder match. A
    // channel whose transponder is unmatched, or past the end of the list, has no partner.
    const TListMatch& tps = m[TListId::Transponders];
    MatchList(m[TListId::ChannelsS], a.ChannelSCount, b.ChannelSCount, [&](std::string& key, std::size_t i, bool inA) {
        const TChannelSRec& c = (inA ? a : b).ChannelsS[i];
        // A reference past the end of the list leaves the key empty.
        if (c.TPIndex >= (inA ? a.TPCount : b.TPCount))
            return;
        // Both sides key the transponder as a position in B. A's channels translate theirs through
        // aToB, which gives -1 when the transponder is unmatched, and then no key is written.
        const int tp = inA ? tps.aToB[c.TPIndex] : c.TPIndex;
        if (tp >= 0)
            ChannelSIdentity(key, c, tp);
    });
    MatchList(m[TListId::ChannelsT], a.ChannelTCount, b.ChannelTCount,
              [&](std::string& key, std::size_t i, bool inA) { BandChannelIdentity(key, (inA ? a : b).ChannelsT[i]); });
    MatchList(m[TListId::ChannelsC], a.ChannelCCount, b.ChannelCCount,
              [&](std::string& key, std::size_t i, bool inA) { BandChannelIdentity(key, (inA ? a : b).ChannelsC[i]); });
    MatchPlans(a.FreqPlansT, b.FreqPlansT, m[TListId::PlansT]);
    MatchPlans(a.FreqPlansC, b.FreqPlansC, m[TListId::PlansC]);
    return m;
}

TLacking RecordsLacking(const TDatabase& file, const TDatabase& other) {
    // `other` is A and `file` is B, so aToB is indexed by the records of `other`.
    const TDatabaseMatch m = MatchDatabases(other, file);
    TLacking lacking;
    for (std::size_t l = 0; l < kListCount; ++l) {
        const std::vector<int>& toFile = m.lists[l].aToB;
        std::vector<bool>& out = lacking.lists[l];
        out.resize(toFile.size());
        for (std::size_t i = 0; i < toFile.size(); ++i)
            out[i] = toFile[i] < 0;
    }
    for (const auto& [list, plans] :
         {std::pair{TListId::PlansT, &other.FreqPlansT}, std::pair{TListId::PlansC, &other.FreqPlansC}}) {
        std::vector<bool>& out = lacking.lists[static_cast<std::size_t>(list)];
        for (std::size_t p = 0; p < out.size(); ++p)
            out[p] = out[p] && PlanInUse((*plans)[p]);
    }
    return lacking;
}

} // namespace ix
