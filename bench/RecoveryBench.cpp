// What keeping unsaved changes for recovery costs the editor: the part of a debounced write that runs on
// the GUI thread (handing a copy of a full store to the writer's thread), beside the serialise-and-write
// that the writer's thread does with it, and what a tick costs when nothing changed (nothing is written).

#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/FileIo.h"
#include "database/Recovery.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace db;

namespace {

std::unique_ptr<TDatabase> FullDb() {
    RandomDbOptions full;
    full.full = true;
    return RandomDb(42).Make(full);
}

std::string ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "recoverybench.XXXXXX").string();
    return ::mkdtemp(tmpl.data());
}

// The GUI thread's share, once a second at most: the copy of the store under the writer's lock. The wait
// for the writer afterwards is outside the measurement; the editor never waits for it.
void BM_RecoveryWriteGuiThread(benchmark::State& state) {
    const auto db = FullDb();
    const std::string folder = ScratchFolder();
    {
        TRecoveryWriter writer(folder);
        for (auto _ : state) {
            writer.Write(*db, "/home/user/full.db6");
            state.PauseTiming();
            writer.Wait();
            state.ResumeTiming();
        }
        writer.Close();
        writer.Wait();
        state.counters["writes"] = static_cast<double>(writer.Writes());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecoveryWriteGuiThread)->Unit(benchmark::kMillisecond);

// The writer thread's share: the file image of a full store written atomically, as Save writes it.
void BM_RecoveryWriteWorkerThread(benchmark::State& state) {
    const auto db = FullDb();
    const std::string folder = ScratchFolder();
    for (auto _ : state) {
        const std::vector<std::uint8_t> image = SerializeDatabase(*db);
        benchmark::DoNotOptimize(WriteFileAtomic(folder + "/slot.db6", image));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecoveryWriteWorkerThread)->Unit(benchmark::kMillisecond);

// Nothing changed: no job is handed over, the writer's thread is never started, nothing is written.
void BM_RecoveryNothingChanged(benchmark::State& state) {
    const std::string folder = ScratchFolder();
    TRecoveryWriter writer(folder);
    for (auto _ : state)
        writer.Wait();
    state.counters["writes"] = static_cast<double>(writer.Writes());
    if (writer.Writes() != 0 || std::filesystem::exists(writer.Paths().database))
        state.SkipWithError("something was written without a change");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecoveryNothingChanged);

} // namespace

BENCHMARK_MAIN();
