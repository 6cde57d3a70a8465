// Tuning lists at full capacity: reading a generated 2000-transponder satellites.xml and merging it into
// a store whose every satellite-side list is full, and the same for a 3000-line channels.conf. The lists
// name what the store already holds, moved by a MHz or renamed, so that the merge matches and updates
// rather than being refused for want of room. Each iteration copies the store, reads and merges.

#include "TestStores.h"
#include "TuningLists.h"
#include "database/DatabaseOps.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"

#include <benchmark/benchmark.h>

using namespace db;
using namespace ix;

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The list merged into an empty store, then every satellite-side list filled to its capacity.
std::unique_ptr<TDatabase> FullStoreHolding(const std::string& list) {
    auto db = NewDb();
    const TMergeResult merged = MergeTuning(*db, ReadTuning(Bytes(list), "list").set, {});
    if (!merged.ok())
        return nullptr;
    while (db->SatCount < TDatabase::SatCapacity) {
        TSATRec& s = db->SatList[db->SatCount];
        s = DefaultSatellite();
        s.Orbit = MakeOrbit(1000 + db->SatCount, true);
        ++db->SatCount;
    }
    for (std::uint16_t i = 0; db->TPCount < TDatabase::TPCapacity; ++i) {
        TTPRec& tp = db->TPList[db->TPCount++];
        tp = DefaultTP();
        tp.SatIndex = static_cast<std::uint8_t>(100 + i % 100);
        tp.Frequency = static_cast<std::uint16_t>(10700 + i % 2000);
        tp.Polarity = static_cast<std::uint8_t>(i % 2);
    }
    for (std::uint16_t i = 0; db->ChannelSCount < TDatabase::ChannelSCapacity; ++i) {
        TChannelSRec& c = db->ChannelsS[db->ChannelSCount++];
        c = DefaultChannelS();
        c.TPIndex = static_cast<std::uint16_t>(i % TDatabase::TPCapacity);
        c.SID = i;
    }
    return db;
}

void Run(benchmark::State& state, const std::string& stored, const std::string& merged) {
    const auto full = FullStoreHolding(stored);
    if (!full) {
        state.SkipWithError("the list does not fit an empty store");
        return;
    }
    auto db = CopyDb(*full);
    for (auto _ : state) {
        *db = *full;
        const TTuningRead read = ReadTuning(Bytes(merged), "list");
        const TMergeResult result = MergeTuning(*db, read.set, {});
        if (!result.ok()) {
            state.SkipWithError("the merge was refused");
            return;
        }
        benchmark::DoNotOptimize(db->TPCount);
    }
    state.counters["source_bytes"] = static_cast<double>(merged.size());
}

void BM_SatellitesXmlIntoFullStore(benchmark::State& state) {
    // 2000 transponders on 40 satellites; the merged list has every frequency one MHz higher.
    Run(state, tuning_lists::SatellitesXml(40, 2000), tuning_lists::SatellitesXml(40, 2000, 1000));
}
BENCHMARK(BM_SatellitesXmlIntoFullStore)->Unit(benchmark::kMillisecond);

void BM_ChannelsConfIntoFullStore(benchmark::State& state) {
    std::string renamed = tuning_lists::ChannelsConf(40, 3000);
    for (std::size_t at = renamed.find("Service "); at != std::string::npos; at = renamed.find("Service ", at + 1))
        renamed[at] = 's';
    Run(state, tuning_lists::ChannelsConf(40, 3000), renamed);
}
BENCHMARK(BM_ChannelsConfIntoFullStore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
