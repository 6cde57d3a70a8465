// The database check at full capacity: the editor's check panel runs it after every change, so it has to
// stay far below what a person notices (10 ms).

#include "TestStores.h"
#include "interchange/DatabaseCheck.h"

#include <benchmark/benchmark.h>

using namespace db;
using namespace ix;

namespace {

std::unique_ptr<TDatabase> FullDb() {
    RandomDbOptions full;
    full.full = true;
    return RandomDb(42).Make(full);
}

void BM_AuditFullDatabase(benchmark::State& state) {
    const auto db = FullDb();
    std::size_t findings = 0;
    for (auto _ : state) {
        const std::vector<TFinding> found = CheckDatabase(*db);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_AuditFullDatabase)->Unit(benchmark::kMillisecond);

// The worst case for the sentences: every second transponder and channel of every list repeats the one
// before it, so there are thousands of findings to build.
void BM_AuditFullDatabaseOfDuplicates(benchmark::State& state) {
    auto db = FullDb();
    for (std::size_t i = 1; i < db->TPCount; i += 2)
        db->TPList[i] = db->TPList[i - 1];
    for (std::size_t i = 1; i < db->ChannelSCount; i += 2)
        db->ChannelsS[i] = db->ChannelsS[i - 1];
    for (std::size_t i = 1; i < db->ChannelTCount; i += 2)
        db->ChannelsT[i] = db->ChannelsT[i - 1];
    for (std::size_t i = 1; i < db->ChannelCCount; i += 2)
        db->ChannelsC[i] = db->ChannelsC[i - 1];
    std::size_t findings = 0;
    for (auto _ : state) {
        const std::vector<TFinding> found = CheckDatabase(*db);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_AuditFullDatabaseOfDuplicates)->Unit(benchmark::kMillisecond);

// Fix all on the same store: each iteration fixes a fresh copy.
void BM_FixAllFullDatabaseOfDuplicates(benchmark::State& state) {
    auto db = FullDb();
    for (std::size_t i = 1; i < db->TPCount; i += 2)
        db->TPList[i] = db->TPList[i - 1];
    for (std::size_t i = 1; i < db->ChannelSCount; i += 2)
        db->ChannelsS[i] = db->ChannelsS[i - 1];
    auto work = NewDb();
    for (auto _ : state) {
        state.PauseTiming();
        *work = *db;
        state.ResumeTiming();
        benchmark::DoNotOptimize(FixAll(*work).actions.size());
    }
}
BENCHMARK(BM_FixAllFullDatabaseOfDuplicates)->Unit(benchmark::kMillisecond);

} // namespace
