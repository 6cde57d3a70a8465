#pragma once

// Stores for every test: on the heap (a store is ~600 KB), random ones, a small fixture with one known
// record of each kind, and comparison of what is part of the database (records below the counts; slots
// beyond them are not) or of every byte. Plain C++, for the database tests and the GUI tests alike.

#include "database/Database.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>

using namespace db;

inline std::unique_ptr<TDatabase> NewDb() {
    return std::make_unique<TDatabase>();
}

inline std::unique_ptr<TDatabase> CopyDb(const TDatabase& db) {
    return std::make_unique<TDatabase>(db);
}

struct RandomDbOptions {
    std::size_t maxLNB = TDatabase::LNBCapacity;
    std::size_t maxSat = TDatabase::SatCapacity;
    std::size_t maxTP = 400;
    std::size_t maxChannelS = 400;
    std::size_t maxEntries = TFreqPlan::EntryCapacity;
    std::size_t maxChannelTC = 200;
    // Fraction (in percent) of cross-references that point at or beyond the target list's count.
    int staleRefPercent = 0;
    bool full = false; // every list at its capacity
};

class RandomDb {
public:
    explicit RandomDb(std::uint32_t seed)
        : m_rng(seed) {}

    std::uint32_t Next() { return m_rng(); }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : m_rng() % n; }
    std::size_t UpTo(std::size_t n) { return m_rng() % (n + 1); }

    template <class T>
    void Fill(T& value) {
        auto* p = reinterpret_cast<std::uint8_t*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            p[i] = static_cast<std::uint8_t>(m_rng());
    }

    // 16 bytes: sometimes full without any NUL, often with bytes >= 0x80, sometimes an inner NUL.
    void Name(TName& n) {
        for (auto& b : n)
            b = static_cast<std::uint8_t>(1 + m_rng() % 255);
        const int kind = static_cast<int>(m_rng() % 4);
        if (kind == 1)
            n[Below(16)] = 0;
        else if (kind == 2)
            std::fill(n.begin() + static_cast<long>(Below(16)), n.end(), 0);
    }

    // Every byte random, including the slots beyond the counts, then counts and references made to fit.
    std::unique_ptr<TDatabase> Make(const RandomDbOptions& o = {}) {
        auto db = NewDb();
        Fill(*db);
        auto count = [&](std::size_t max, std::size_t cap) { return o.full ? cap : UpTo(std::min(max, cap)); };
        db->LNBCount = static_cast<std::uint8_t>(count(o.maxLNB, TDatabase::LNBCapacity));
        db->SatCount = static_cast<std::uint8_t>(count(o.maxSat, TDatabase::SatCapacity));
        db->TPCount = static_cast<std::uint16_t>(count(o.maxTP, TDatabase::TPCapacity));
        db->ChannelSCount = static_cast<std::uint16_t>(count(o.maxChannelS, TDatabase::ChannelSCapacity));
        db->ChannelTCount = static_cast<std::uint16_t>(count(o.maxChannelTC, TDatabase::ChannelTCapacity));
        db->ChannelCCount = static_cast<std::uint16_t>(count(o.maxChannelTC, TDatabase::ChannelCCapacity));
        for (auto* plans : {&db->FreqPlansT, &db->FreqPlansC}) {
            for (TFreqPlan& p : *plans) {
                p.EntryCount = static_cast<std::uint8_t>(count(o.maxEntries, TFreqPlan::EntryCapacity));
                Name(p.Name);
                for (TFreqEntry& e : p.Entries)
                    Name(e.Name);
            }
        }
        for (auto& r : db->LNBList)
            Name(r.Name);
        for (auto& r : db->SatList) {
            Name(r.Name);
            r.LNBIndex = static_cast<std::uint8_t>(Ref(db->LNBCount, o.staleRefPercent, 255));
        }
        for (auto& r : db->TPList) {
            Name(r.Network);
            r.SatIndex = static_cast<std::uint8_t>(Ref(db->SatCount, o.staleRefPercent, 255));
        }
        for (auto& r : db->ChannelsS) {
            Name(r.Name);
            r.TPIndex = static_cast<std::uint16_t>(Ref(db->TPCount, o.staleRefPercent, 65535));
        }
        return db;
    }

private:
    // A valid reference, or with the given chance one at or beyond the count (but below `limit`).
    std::size_t Ref(std::size_t count, int stalePercent, std::size_t limit) {
        if (count > 0 && static_cast<int>(m_rng() % 100) >= stalePercent)
            return Below(count);
        return count + Below(limit - count);
    }

    std::mt19937 m_rng;
};

// Equality of everything that is part of the database. Cable plan entries keep EntrySpare in memory only,
// so a round trip through a file may change it; `withCableSpare` = false leaves it out.
inline bool SameDatabase(const TDatabase& a, const TDatabase& b, bool withCableSpare = true) {
    auto sameList = [](const auto& x, const auto& y, std::size_t n) {
        return std::equal(x.begin(), x.begin() + static_cast<long>(n), y.begin());
    };
    auto samePlans = [](const auto& x, const auto& y, bool spare) {
        for (std::size_t p = 0; p < x.size(); ++p) {
            if (x[p].Name != y[p].Name || x[p].EntryCount != y[p].EntryCount || x[p].PlanSpare != y[p].PlanSpare)
                return false;
            for (std::size_t i = 0; i < x[p].EntryCount; ++i) {
                TFreqEntry ex = x[p].Entries[i];
                TFreqEntry ey = y[p].Entries[i];
                if (!spare)
                    ex.EntrySpare = ey.EntrySpare = 0;
                if (!(ex == ey))
                    return false;
            }
        }
        return true;
    };
    return a.LNBCount == b.LNBCount && sameList(a.LNBList, b.LNBList, a.LNBCount) && a.SatCount == b.SatCount &&
           sameList(a.SatList, b.SatList, a.SatCount) && a.TPCount == b.TPCount &&
           sameList(a.TPList, b.TPList, a.TPCount) && a.ChannelSCount == b.ChannelSCount &&
           sameList(a.ChannelsS, b.ChannelsS, a.ChannelSCount) && a.SpectList1 == b.SpectList1 &&
           a.SpectList2 == b.SpectList2 && a.SpectList3 == b.SpectList3 && a.SettingsS == b.SettingsS &&
           samePlans(a.FreqPlansT, b.FreqPlansT, true) && a.ChannelTCount == b.ChannelTCount &&
           sameList(a.ChannelsT, b.ChannelsT, a.ChannelTCount) && a.SettingsT == b.SettingsT &&
           samePlans(a.FreqPlansC, b.FreqPlansC, withCableSpare) && a.ChannelCCount == b.ChannelCCount &&
           sameList(a.ChannelsC, b.ChannelsC, a.ChannelCCount) && a.SettingsC == b.SettingsC &&
           a.SettingsGeneral == b.SettingsGeneral;
}

// Every record of the store, stale slots beyond the counts included: "unchanged" in the strictest sense.
inline bool IdenticalStore(const TDatabase& a, const TDatabase& b) {
    auto samePlans = [](const auto& x, const auto& y) {
        for (std::size_t p = 0; p < x.size(); ++p) {
            if (x[p].Name != y[p].Name || x[p].Entries != y[p].Entries || x[p].EntryCount != y[p].EntryCount ||
                x[p].PlanSpare != y[p].PlanSpare)
                return false;
        }
        return true;
    };
    return a.LNBList == b.LNBList && a.LNBCount == b.LNBCount && a.SatList == b.SatList && a.SatCount == b.SatCount &&
           a.TPList == b.TPList && a.TPCount == b.TPCount && a.ChannelsS == b.ChannelsS &&
           a.ChannelSCount == b.ChannelSCount && a.SpectList1 == b.SpectList1 && a.SpectList2 == b.SpectList2 &&
           a.SpectList3 == b.SpectList3 && a.SettingsS == b.SettingsS && samePlans(a.FreqPlansT, b.FreqPlansT) &&
           a.ChannelsT == b.ChannelsT && a.ChannelTCount == b.ChannelTCount && a.SettingsT == b.SettingsT &&
           samePlans(a.FreqPlansC, b.FreqPlansC) && a.ChannelsC == b.ChannelsC && a.ChannelCCount == b.ChannelCCount &&
           a.SettingsC == b.SettingsC && a.SettingsGeneral == b.SettingsGeneral;
}

inline TName NameOf(const char* text) {
    TName n{};
    StrToName(text, n);
    return n;
}

// Two LNBs, two satellites (one naming an LNB beyond the list), three transponders (one naming a satellite
// beyond the list), three channels (one naming a transponder beyond the list), plans and channels of both
// bands, and a name that fills all 16 bytes.
inline std::unique_ptr<TDatabase> FixtureStore() {
    auto db = NewDb();
    db->LNBCount = 2;
    db->LNBList[0] = {NameOf("UNIVERSAL"), 11700, 9750, 10600, 0, 0, 0, 0, 6, 0};
    db->LNBList[1] = {{}, 0, 10000, 0, 0, 0, 5, 2, 9, 1};
    for (std::size_t i = 0; i < 16; ++i)
        db->LNBList[1].Name[i] = static_cast<std::uint8_t>('A' + i); // 16 bytes, no NUL

    db->SatCount = 2;
    db->SatList[0] = {NameOf("Astra 19.2E"), 0, 2, 2, 6, 0x80C0};
    db->SatList[1] = {NameOf("Lost LNB"), 7, 1, 0, 4, 300};

    db->TPCount = 3;
    db->TPList[0] = {0, NameOf("ASTRA NET"), 11747, 27500, 1};
    db->TPList[1] = {1, NameOf("W NET"), 10729, 22000, 0};
    db->TPList[2] = {9, NameOf("NOWHERE"), 12000, 30000, 3};

    db->ChannelSCount = 3;
    // Service fields (video, audio, PCR, scrambled, radio, video codec, audio codec), then TPIndex, SID, Name.
    db->ChannelsS[0] = {{5101, 5102, 5101, 0, 0, 1, 2}, 0, 28006, NameOf("Das Erste HD")};
    db->ChannelsS[1] = {{0, 800, 800, 3, 1, 7, 9}, 1, 300, NameOf("Jazz")};
    db->ChannelsS[2] = {{1, 2, 3, 0, 0, 0, 3}, 40, 7, NameOf("Orphan")};

    TFreqPlan& t0 = db->FreqPlansT[0];
    t0.Name = NameOf("UHF");
    t0.EntryCount = 2;
    t0.Entries[0] = {NameOf("CH21"), 474000, 1, 4, 0, 0};
    t0.Entries[1] = {NameOf("CH5"), 175250, 0, 0, 55, 0};
    db->FreqPlansT[3].EntryCount = 1;
    db->FreqPlansT[3].Entries[0] = {NameOf("X"), 64020, 1, 0, 0, 0};
    TFreqPlan& c0 = db->FreqPlansC[0];
    c0.Name = NameOf("CABLE");
    c0.EntryCount = 1;
    c0.Entries[0] = {NameOf("S21"), 306000, 1, 9, 0, 0};

    db->ChannelTCount = 1;
    // Service fields, then PlanChannel, Frequency, Bandwidth, Name, then (terrestrial) System and Profile.
    db->ChannelsT[0] = {{{100, 101, 100, 2, 2, 2, 8}, NameOf("CH23"), 490000, 0, NameOf("Regional")}, 1, 1};
    db->ChannelCCount = 1;
    db->ChannelsC[0] = {{{200, 201, 200, 0, 0, 0, 5}, NameOf("S22"), 314000, 1, NameOf("Cable One")}};
    return db;
}

// Records whose every stored field the grids show without loss: codes with a text of their own, plan
// frequencies on 10 kHz, and the fields a grid does not show (a digital entry's sound carrier, an analog
// one's bandwidth, the terrestrial profile) at the values a new record has.
inline std::unique_ptr<TDatabase> ShownStore() {
    auto db = NewDb();
    db->LNBCount = 2;
    db->LNBList[0].Name = NameOf("UNIVERSAL");
    db->LNBList[1].Name = NameOf("Wideband");
    db->SatCount = 4;
    db->SatList[0] = {NameOf("Astra 19.2E"), 0, 2, 3, 1, MakeOrbit(192, true)};
    db->SatList[1] = {NameOf("Hispasat"), 1, 0, 0, 6, MakeOrbit(300, false)};
    db->SatList[2] = {NameOf("Unicable"), 0, 7, 40, 5, MakeOrbit(130, true)};
    db->SatList[3] = {NameOf("Eutelsat"), 1, 1, 1, 0, MakeOrbit(1800, false)};
    db->TPCount = 5;
    db->TPList[0] = {0, NameOf("ASTRA NET"), 11747, 27500, 1};
    db->TPList[1] = {1, NameOf(""), 10729, 22000, 0};
    db->TPList[2] = {2, NameOf("Left"), 12000, 30000, 2};
    db->TPList[3] = {3, NameOf("Twin"), 11747, 27500, 1}; // shows as TP 0 does, on another satellite
    db->TPList[4] = {0, NameOf("Right"), 12500, 1000, 3};
    db->ChannelSCount = 4;
    db->ChannelsS[0] = {{5101, 5102, 5101, 0, 0, 1, 2}, 0, 28006, NameOf("Das Erste HD")};
    db->ChannelsS[1] = {{0, 800, 800, 1, 1, 0, 5}, 3, 300, NameOf("Jazz \"live\", 24h")};
    db->ChannelsS[2] = {{8191, 65535, 0, 0, 0, 2, 0}, 4, 0, NameOf("\xC4rger")};
    db->ChannelsS[3] = {{1, 2, 3, 1, 1, 1, 6}, 1, 7, NameOf("")};
    for (auto* plans : {&db->FreqPlansT, &db->FreqPlansC}) {
        TFreqPlan& p = (*plans)[2];
        p.Name = NameOf("UHF");
        p.EntryCount = 3;
        p.Entries[0] = {NameOf("CH21"), 474000, 1, 1, 55, 0};
        p.Entries[1] = {NameOf("CH5"), 175250, 0, 2, 65, 0};
        p.Entries[2] = {NameOf("CH60"), 786010, 1, 2, 55, 0};
    }
    db->ChannelTCount = 2;
    db->ChannelsT[0] = {{{100, 101, 100, 1, 1, 1, 4}, NameOf("CH23"), 490000, 0, NameOf("Regional")}, 1, 0};
    db->ChannelsT[1] = {{{0, 0, 0, 0, 0, 0, 1}, NameOf(""), 177500, 4, NameOf("DAB")}, 0, 0};
    db->ChannelCCount = 2;
    db->ChannelsC[0] = {{{200, 201, 200, 0, 0, 0, 5}, NameOf("S22"), 314000, 1, NameOf("Cable One")}};
    db->ChannelsC[1] = {{{7, 8, 9, 1, 1, 1, 2}, NameOf("S40"), 450250, 2, NameOf("Cable Two")}};
    return db;
}

// The fixture store with enough satellite lists to move records about: 8 satellites, 16 transponders (tp t
// on satellite t % 8) and 32 channels (channel c on transponder c % 16).
inline std::unique_ptr<TDatabase> MoveStore() {
    auto db = FixtureStore();
    db->SatCount = 8;
    for (std::size_t s = 0; s < 8; ++s)
        db->SatList[s].Name = NameOf(("SAT" + std::to_string(s)).c_str());
    db->TPCount = 16;
    for (std::size_t t = 0; t < 16; ++t)
        db->TPList[t] = {static_cast<std::uint8_t>(t % 8), NameOf("N"), static_cast<std::uint16_t>(10000 + t), 27500,
                         0};
    db->ChannelSCount = 32;
    for (std::size_t c = 0; c < 32; ++c) {
        db->ChannelsS[c].TPIndex = static_cast<std::uint16_t>(c % 16);
        db->ChannelsS[c].SID = static_cast<std::uint16_t>(100 + c);
        db->ChannelsS[c].Name = NameOf(("CH" + std::to_string(c)).c_str());
    }
    return db;
}
