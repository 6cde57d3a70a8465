#pragma once

// Helpers for the database tests: stores on the heap (a store is ~600 KB), random stores, and comparison of
// what is part of the database (records below the counts; slots beyond them are not).

#include "Database.h"

#include <algorithm>
#include <memory>
#include <random>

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
