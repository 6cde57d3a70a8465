// The JSON form and the diff at full capacity: export and import of a store with every list full, and the
// diff of two full stores that differ by a few deletes, inserts, moves and edits.

#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "interchange/DatabaseDiff.h"
#include "interchange/DatabaseJson.h"

#include <benchmark/benchmark.h>

using namespace db;
using namespace ix;

namespace {

std::unique_ptr<TDatabase> FullDb() {
    RandomDbOptions full;
    full.full = true;
    return RandomDb(42).Make(full);
}

void BM_ExportFullDatabase(benchmark::State& state) {
    const auto db = FullDb();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = ExportJson(*db);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ExportFullDatabase)->Unit(benchmark::kMillisecond);

void BM_ImportFullDatabase(benchmark::State& state) {
    const std::string text = ExportJson(*FullDb());
    auto db = NewDb();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportJson(text, *db).ok());
    state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ImportFullDatabase)->Unit(benchmark::kMillisecond);

// The same at the size a real full database has: plain ASCII names rather than random bytes, which
// export to longer escapes and two-byte characters.
std::unique_ptr<TDatabase> FullAsciiDb() {
    auto db = FullDb();
    const auto ascii = [](TName& n) {
        for (auto& b : n)
            b = b == 0 ? 0 : static_cast<std::uint8_t>('A' + b % 26);
    };
    for (auto& r : db->LNBList)
        ascii(r.Name);
    for (auto& r : db->SatList)
        ascii(r.Name);
    for (auto& r : db->TPList)
        ascii(r.Network);
    for (auto& r : db->ChannelsS)
        ascii(r.Name);
    for (auto* list : {&db->FreqPlansT, &db->FreqPlansC}) {
        for (auto& p : *list) {
            ascii(p.Name);
            for (auto& e : p.Entries)
                ascii(e.Name);
        }
    }
    for (auto& r : db->ChannelsT) {
        ascii(r.Name);
        ascii(r.PlanChannel);
    }
    for (auto& r : db->ChannelsC) {
        ascii(r.Name);
        ascii(r.PlanChannel);
    }
    return db;
}

void BM_ExportFullAsciiDatabase(benchmark::State& state) {
    const auto db = FullAsciiDb();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportJson(*db).data());
}
BENCHMARK(BM_ExportFullAsciiDatabase)->Unit(benchmark::kMillisecond);

void BM_ImportFullAsciiDatabase(benchmark::State& state) {
    const std::string text = ExportJson(*FullAsciiDb());
    auto db = NewDb();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportJson(text, *db).ok());
    state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ImportFullAsciiDatabase)->Unit(benchmark::kMillisecond);

void BM_DiffFullDatabases(benchmark::State& state) {
    const auto a = FullDb();
    auto b = CopyDb(*a);
    DeleteTP(*b, 10);
    DeleteChannelS(*b, 2000);
    MoveTP(*b, 100, 4000);
    MoveChannelS(*b, 300, 20);
    b->ChannelsS[4000].AudioPID ^= 1;
    b->ChannelsT[500].Frequency += 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffDatabases(*a, *b).size());
}
BENCHMARK(BM_DiffFullDatabases)->Unit(benchmark::kMillisecond);

} // namespace
