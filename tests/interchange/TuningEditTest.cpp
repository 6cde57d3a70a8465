// The import as an editing step: it alters nothing but what it declares (or an undo would give back only
// part of it), and it is the merge itself.

#include "interchange/TuningEdit.h"
#include "TestStores.h"
#include "database/History.h"
#include "interchange/TuningFormats.h"

#include <gtest/gtest.h>

namespace {

using namespace ix;

// A tuning set as a list a few months younger than the store would be: the store's satellites and
// transponders, some left out, some moved by up to 2 MHz or given another symbol rate, services on some
// with the stored channels' service ids and new ones; new satellites and carriers; terrestrial and cable
// tables and services.
TTuningSet YoungerList(RandomDb& rnd, const TDatabase& db) {
    TTuningSet set = TuningSetFromDatabase(db);
    set.format = TTuningFormat::VdrChannels;
    set.sourceName = "channels.conf";
    // Where each stored transponder went in the set.
    std::vector<std::pair<std::size_t, std::size_t>> placeOf(db.TPCount, {SIZE_MAX, 0});
    std::vector<std::size_t> next(set.satellites.size(), 0);
    for (std::size_t i = 0; i < db.TPCount; ++i) {
        const std::size_t sat = db.TPList[i].SatIndex;
        if (sat < set.satellites.size())
            placeOf[i] = {sat, next[sat]++};
    }
    for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
        const std::size_t tp = db.ChannelsS[c].TPIndex;
        if (tp >= db.TPCount || placeOf[tp].first == SIZE_MAX || rnd.Below(3) != 0)
            continue;
        TTuningService s;
        s.sid = db.ChannelsS[c].SID;
        s.name = "Renamed " + std::to_string(c);
        s.videoPid = static_cast<std::uint16_t>(rnd.Below(8000));
        set.satellites[placeOf[tp].first].transponders[placeOf[tp].second].services.push_back(s);
    }
    for (TSatellite& sat : set.satellites) {
        std::vector<TTransponder> kept;
        for (TTransponder& tp : sat.transponders) {
            if (rnd.Below(5) == 0)
                continue; // gone from the list: pruned when asked
            if (rnd.Below(3) == 0)
                tp.frequencyKHz = tp.frequencyKHz + static_cast<std::uint32_t>(rnd.Below(4001)) - 2000;
            if (rnd.Below(4) == 0)
                tp.symbolRate = 1000 * static_cast<std::uint32_t>(1000 + rnd.Below(40000));
            if (rnd.Below(4) == 0) {
                TTuningService s;
                s.sid = static_cast<std::uint16_t>(rnd.Below(65536));
                s.name = "New";
                s.radio = true;
                tp.services.push_back(s);
            }
            kept.push_back(tp);
        }
        for (std::size_t n = rnd.Below(3); n > 0; --n) {
            TTransponder tp;
            tp.frequencyKHz = 10'700'000 + static_cast<std::uint32_t>(rnd.Below(2'000'000));
            tp.symbolRate = 27'500'000;
            tp.polarization = static_cast<TPolarization>(rnd.Below(4));
            kept.push_back(tp);
        }
        sat.transponders = std::move(kept);
    }
    for (std::size_t n = rnd.Below(3); n > 0; --n) {
        TSatellite sat;
        sat.position = static_cast<int>(rnd.Below(3601)) - 1800;
        sat.name = "New satellite";
        sat.transponders.resize(rnd.Below(4));
        for (TTransponder& tp : sat.transponders)
            tp.frequencyKHz = 11'000'000 + static_cast<std::uint32_t>(rnd.Below(1'000'000));
        set.satellites.push_back(sat);
    }
    for (const TBandKind band : {TBandKind::Terrestrial, TBandKind::Cable}) {
        if (rnd.Below(2) == 0) {
            TBandTable& table = set.tables.emplace_back();
            table.band = band;
            table.entries.resize(rnd.Below(TFreqPlan::EntryCapacity + 1));
            for (TBandEntry& e : table.entries) {
                e.frequencyKHz = 100'000 + 8'000 * static_cast<std::uint32_t>(rnd.Below(100));
                e.bandwidthKHz = 8000;
                e.symbolRate = 6'900'000;
            }
        }
        for (std::size_t n = rnd.Below(4); n > 0; --n) {
            TBandService s;
            s.band = band;
            s.frequencyKHz = 474'000;
            s.service.name = "Regional";
            s.service.sid = static_cast<std::uint16_t>(n);
            set.bandServices.push_back(s);
        }
    }
    return set;
}

TEST(TuningEdit, AltersOnlyWhatItDeclaresAndIsTheMerge) {
    int applied = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.staleRefPercent = 10;
        o.maxSat = 40;
        auto db = rnd.Make(o);
        for (int round = 0; round < 12; ++round) {
            const TTuningSet set = YoungerList(rnd, *db);
            TMergeOptions options;
            options.prune = rnd.Below(2) == 0;
            options.plan = static_cast<int>(rnd.Below(TDatabase::PlanCount));
            const TTuningEdit step = TuningEdit(*db, set, options);
            if (!step.preview.ok())
                continue; // a full list: the editor offers no step then
            ++applied;
            EXPECT_EQ(LabelText(TTextConstants(), step.edit.label), "import channels.conf");
            const auto before = CopyDb(*db);
            auto merged = CopyDb(*db);
            ASSERT_TRUE(MergeTuning(*merged, set, options).ok());
            step.edit.mutate(*db);
            ASSERT_TRUE(DiffersOnlyIn(*before, *db, RegionsOf(step.edit.touched)))
                << "seed " << seed << ", round " << round;
            ASSERT_TRUE(IdenticalStore(*db, *merged)) << "seed " << seed << ", round " << round;
        }
    }
    EXPECT_GT(applied, 40); // most lists fit: the check above ran on real merges
}

} // namespace
