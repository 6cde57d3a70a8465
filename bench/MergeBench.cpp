// Merging, ordering and finding what one database lacks, with both files at full capacity: 200 satellites
// with 25 transponders each (5000), a channel on every transponder (5000), 1000 terrestrial and 1000 cable
// channels, 30 named plans a band.

#include "database/Lists.h"
#include "interchange/DatabaseMerge.h"
#include "interchange/Identity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>

using namespace db;
using namespace ix;

namespace {

// Builds the full file from fixed formulas, so both files in each benchmark hold the same records.
// There are two LNBs, and satellites alternate between them; satellite s = 150 gets orbit argument
// 1350.
std::unique_ptr<TDatabase> FullDb() {
    auto db = std::make_unique<TDatabase>();
    db->LNBCount = 2;
    StrToName("UNIVERSAL", db->LNBList[0].Name);
    db->LNBList[0].LO1Freq = 9750;
    db->LNBList[0].LO2Freq = 10600;
    StrToName("C-BAND", db->LNBList[1].Name);
    db->LNBList[1].LO1Freq = 5150;
    db->SatCount = 200;
    for (std::size_t s = 0; s < db->SatCount; ++s) {
        TSATRec& sat = db->SatList[s];
        StrToName("SAT " + std::to_string(s), sat.Name);
        sat.Orbit = MakeOrbit(static_cast<std::int64_t>(s * 9 % 1800), s % 2 == 0);
        sat.LNBIndex = static_cast<std::uint8_t>(s % 2);
    }
    // This code sets both counts to their capacities and fills them in one loop with one channel
    // per transponder.
    db->TPCount = TDatabase::TPCapacity;
    db->ChannelSCount = TDatabase::ChannelSCapacity;
    for (std::size_t t = 0; t < db->TPCount; ++t) {
        TTPRec& tp = db->TPList[t];
        // Twenty-five consecutive transponders share a satellite and network; for example t = 27
        // gives SatIndex 1, Frequency 10870, Polarity 1, network "NET 1", and channel SID 1002.
        tp.SatIndex = static_cast<std::uint8_t>(t / 25);
        tp.Frequency = static_cast<std::uint16_t>(10714 + (t % 25) * 78);
        tp.Polarity = static_cast<std::uint8_t>(t % 2);
        tp.SymbolRate = 27500;
        StrToName("NET " + std::to_string(t / 25), tp.Network);
        TChannelSRec& c = db->ChannelsS[t];
        c.TPIndex = static_cast<std::uint16_t>(t);
        c.SID = static_cast<std::uint16_t>(1000 + t % 25);
        StrToName("Channel " + std::to_string(t), c.Name);
    }
    db->ChannelTCount = TDatabase::ChannelTCapacity;
    db->ChannelCCount = TDatabase::ChannelCCapacity;
    // Every 20 channels share a frequency 8000 higher than the previous group; for example i = 45
    // gives 490000 terrestrial and 322000 cable.
    for (std::size_t i = 0; i < 1000; ++i) {
        db->ChannelsT[i].Frequency = static_cast<std::uint32_t>(474000 + i / 20 * 8000);
        StrToName("T " + std::to_string(i), db->ChannelsT[i].Name);
        db->ChannelsC[i].Frequency = static_cast<std::uint32_t>(306000 + i / 20 * 8000);
        StrToName("C " + std::to_string(i), db->ChannelsC[i].Name);
    }
    for (std::size_t p = 0; p < TDatabase::PlanCount; ++p) {
        StrToName("PLAN " + std::to_string(p), db->FreqPlansT[p].Name);
        StrToName("PLAN " + std::to_string(p), db->FreqPlansC[p].Name);
        // Every plan claims 100 entries without filling them.
        db->FreqPlansT[p].EntryCount = 100;
        db->FreqPlansC[p].EntryCount = 100;
    }
    return db;
}

// Uses one generator with the fixed seed 5 for every list in turn, so each run gives the same
// order, and each list's permutation depends on the lists shuffled before it.
void Shuffle(TDatabase& db) {
    std::mt19937 rng(5);
    for (const TListId list : kOrderedLists) {
        std::size_t count = 0;
        switch (list) {
        case TListId::Satellites:
            count = db.SatCount;
            break;
        case TListId::Transponders:
            count = db.TPCount;
            break;
        default:
            // Any list other than satellites, transponders and satellite channels is taken to hold
            // 1000 records.
            count = list == TListId::ChannelsS ? db.ChannelSCount : 1000;
        }
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::shuffle(order.begin(), order.end(), rng);
        ReorderList(db, list, -1, order);
    }
}

// Gives the same records as `FullDb`, in a different order in each list.
std::unique_ptr<TDatabase> Shuffled() {
    auto db = FullDb();
    Shuffle(*db);
    return db;
}

// Every record of the other file matched, none to bring: the whole cost of matching two full files.
void BM_MergeFullNothingLacking(benchmark::State& state) {
    // The file is not reset between iterations; the other file holds only records the file already
    // has.
    auto file = FullDb();
    const auto other = Shuffled();
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeDatabases(*file, *other).ok());
}
BENCHMARK(BM_MergeFullNothingLacking)->Unit(benchmark::kMillisecond);

// The file lacks a tenth of every list (20 satellites with their 500 transponders and channels, 100
// terrestrial and cable channels); the other file is full and shuffled.
void BM_MergeTenthLacking(benchmark::State& state) {
    // Cutting the counts drops satellites 180 to 199. It also drops transponders 4500 to 4999,
    // which are exactly theirs because t / 25 is at least 180 there. The channels on those
    // transponders go too, along with the last 100 terrestrial and cable channels.
    auto base = FullDb();
    base->SatCount = 180;
    base->TPCount = 4500;
    base->ChannelSCount = 4500;
    base->ChannelTCount = 900;
    base->ChannelCCount = 900;
    const auto other = Shuffled();
    auto file = std::make_unique<TDatabase>();
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        *file = *base;
        state.ResumeTiming();
        const TDatabaseMergeResult result = MergeDatabases(*file, *other);
        // This keeps the count from the last iteration.
        added = result.report.Added(TListId::ChannelsS);
    }
    state.counters["channels_added"] = added;
}
BENCHMARK(BM_MergeTenthLacking)->Unit(benchmark::kMillisecond);

void BM_OrderLikeShuffled(benchmark::State& state) {
    const auto base = FullDb();
    const auto reference = Shuffled();
    auto file = std::make_unique<TDatabase>();
    for (auto _ : state) {
        state.PauseTiming();
        *file = *base;
        state.ResumeTiming();
        benchmark::DoNotOptimize(OrderLike(*file, *reference).touched.size());
    }
}
BENCHMARK(BM_OrderLikeShuffled)->Unit(benchmark::kMillisecond);

// The rows the editor marks in the other file's grids: a shuffled full file of which a tenth differs.
void BM_RecordsLacking(benchmark::State& state) {
    const auto file = FullDb();
    auto other = Shuffled();
    // Every tenth record of each list in the shuffled file is changed, so that record has no match
    // in the file.
    for (std::size_t t = 0; t < other->TPCount; t += 10)
        other->TPList[t].Frequency = static_cast<std::uint16_t>(other->TPList[t].Frequency + 5);
    for (std::size_t c = 0; c < other->ChannelSCount; c += 10)
        other->ChannelsS[c].SID = static_cast<std::uint16_t>(other->ChannelsS[c].SID + 500);
    for (std::size_t c = 0; c < 1000; c += 10) {
        other->ChannelsT[c].Frequency += 1000;
        other->ChannelsC[c].Frequency += 1000;
    }
    std::size_t lacking = 0;
    for (auto _ : state) {
        // Marks hold one flag per record of each list; counting the true flags of the satellite
        // channels gives the counter.
        const TLacking marks = RecordsLacking(*file, *other);
        lacking = static_cast<std::size_t>(
            std::count(marks[TListId::ChannelsS].begin(), marks[TListId::ChannelsS].end(), true));
    }
    state.counters["channels_lacking"] = static_cast<double>(lacking);
}
BENCHMARK(BM_RecordsLacking)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies `main`, which runs every registered benchmark.
BENCHMARK_MAIN();
