// Reading and writing a full database from memory, measured beside a plain memcpy of the same bytes, and
// the cascading and multi-deletes at full capacity.

#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "database/History.h"
#include "database/SaveDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <unistd.h>

using namespace db;

namespace {

// The fixed seed with the full option gives each benchmark below the same store to work on, so its
// figures can be compared from one run to the next.
std::unique_ptr<TDatabase> FullDb() {
    RandomDbOptions full;
    full.full = true;
    return RandomDb(42).Make(full);
}

void BM_MemcpyFullImage(benchmark::State& state) {
    // The image is made once, outside the loop; only the copy of its bytes is timed.
    const std::vector<std::uint8_t> image = SerializeDatabase(*FullDb());
    std::vector<std::uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    // Bytes processed is iterations times image size, so the report shows a throughput to set
    // beside the read and write figures below.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_MemcpyFullImage);

void BM_ReadFullDatabase(benchmark::State& state) {
    const std::vector<std::uint8_t> image = SerializeDatabase(*FullDb());
    // One store is reused: each parse writes over what the last iteration left in it.
    auto db = NewDb();
    for (auto _ : state) {
        // The result of ok() goes through DoNotOptimize so the parse cannot be dropped as unused;
        // whether the parse succeeded is not checked.
        benchmark::DoNotOptimize(ParseDatabase(image, *db).ok());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ReadFullDatabase);

void BM_WriteFullDatabase(benchmark::State& state) {
    auto db = FullDb();
    // The buffer is sized once with DatabaseFileSize, so the loop times the serializing alone and
    // not the allocation of the output.
    std::vector<std::uint8_t> out(DatabaseFileSize(*db));
    for (auto _ : state) {
        SerializeDatabase(*db, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_WriteFullDatabase);

// No bytes are counted here, so this one reports time only.
void BM_ReadAndWriteFullDatabase(benchmark::State& state) {
    const std::vector<std::uint8_t> image = SerializeDatabase(*FullDb());
    auto db = NewDb();
    std::vector<std::uint8_t> out(image.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseDatabase(image, *db).ok());
        SerializeDatabase(*db, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadAndWriteFullDatabase);

// The editor's whole Save Database of a full store: the working copy and the chosen file, each written,
// flushed, read back and compared, and renamed into place. On the disk of the temporary folder (or of
// ZTQ_BENCH_DIR): a memory file system would hide what flushing and reading back cost.
void BM_SaveFullDatabase(benchmark::State& state) {
    const auto db = FullDb();
    // An unset variable leaves the folder in the system's temporary directory.
    const char* base = std::getenv("ZTQ_BENCH_DIR");
    std::string folder =
        (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "db6bench.XXXXXX";
    // mkdtemp replaces the XXXXXX in place inside the string's own buffer, which is why folder is
    // a mutable std::string passed through data(); if no folder can be made, the benchmark is
    // skipped.
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no folder for the files");
        return;
    }
    for (auto _ : state) {
        // Each iteration writes the same two paths again, over the files the previous one left.
        const TSaveResult saved = SaveDatabase(*db, folder + "/DVB_ZTQ.db6", folder + "/saved.db6");
        // A failure of either the chosen file or the working copy stops the benchmark with the
        // status message.
        if (!saved.ok() || !saved.workingCopy.ok())
            state.SkipWithError(saved.status.message.c_str());
    }
    // The folder and both files are removed once the loop ends.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveFullDatabase)->Unit(benchmark::kMillisecond);

// One satellite owning all 5000 transponders, which carry all 5000 channels.
std::unique_ptr<TDatabase> OneSatelliteOwnsEverything() {
    auto db = FullDb();
    for (std::size_t t = 0; t < db->TPCount; ++t)
        db->TPList[t].SatIndex = 7;
    for (std::size_t c = 0; c < db->ChannelSCount; ++c)
        db->ChannelsS[c].TPIndex = static_cast<std::uint16_t>(c);
    return db;
}

void BM_DeleteSatelliteOwningEverything(benchmark::State& state) {
    const auto source = OneSatelliteOwnsEverything();
    auto db = CopyDb(*source);
    for (auto _ : state) {
        // The delete changes the store, so the copy is put back untimed before every run;
        // otherwise later runs would find nothing to delete.
        state.PauseTiming();
        *db = *source;
        state.ResumeTiming();
        DeleteSatellite(*db, 7);
        benchmark::DoNotOptimize(db->ChannelSCount);
    }
}
BENCHMARK(BM_DeleteSatelliteOwningEverything)->Unit(benchmark::kMicrosecond);

void BM_DeleteFirstTPOfFullList(benchmark::State& state) {
    const auto source = OneSatelliteOwnsEverything();
    auto db = CopyDb(*source);
    for (auto _ : state) {
        state.PauseTiming();
        *db = *source;
        state.ResumeTiming();
        // Index 0 of a full list: every other transponder stands after the one deleted.
        DeleteTP(*db, 0);
        benchmark::DoNotOptimize(db->ChannelSCount);
    }
}
BENCHMARK(BM_DeleteFirstTPOfFullList)->Unit(benchmark::kMicrosecond);

void BM_DeleteAll5000SelectedChannels(benchmark::State& state) {
    const auto source = FullDb();
    auto db = CopyDb(*source);
    // The order a user's selection may come in: scattered.
    std::vector<int> selection(TDatabase::ChannelSCapacity);
    std::iota(selection.begin(), selection.end(), 0);
    // With a fixed seed, the shuffled order is the same in every run.
    std::shuffle(selection.begin(), selection.end(), std::mt19937(3));
    for (auto _ : state) {
        state.PauseTiming();
        *db = *source;
        state.ResumeTiming();
        DeleteChannelsS(*db, selection);
        benchmark::DoNotOptimize(db->ChannelSCount);
    }
}
BENCHMARK(BM_DeleteAll5000SelectedChannels)->Unit(benchmark::kMicrosecond);

void BM_DeleteEverySecondChannel(benchmark::State& state) {
    const auto source = FullDb();
    auto db = CopyDb(*source);
    std::vector<int> selection;
    // Counting down by two from capacity minus one: with 5000 this gives 4999, 4997, …, 1, that is
    // 2500 indices, highest first.
    for (int i = static_cast<int>(TDatabase::ChannelSCapacity) - 1; i >= 0; i -= 2)
        selection.push_back(i);
    for (auto _ : state) {
        state.PauseTiming();
        *db = *source;
        state.ResumeTiming();
        DeleteChannelsS(*db, selection);
        benchmark::DoNotOptimize(db->ChannelSCount);
    }
}
BENCHMARK(BM_DeleteEverySecondChannel)->Unit(benchmark::kMicrosecond);

} // namespace
// (the satellite, transponder and channel lists are kept whole per step). And the cost of a one-field edit.
void BM_History200Cascades(benchmark::State& state) {
    RandomDbOptions full;
    full.full = true;
    auto source = RandomDb(9).Make(full);
    for (std::size_t t = 0; t < source->TPCount; ++t)
        source->TPList[t].SatIndex = 0; // satellite 0 owns everything
    // With c % TPCount, every channel lies on a transponder of satellite 0, so each cascade takes
    // all of them.
    for (std::size_t c = 0; c < source->ChannelSCount; ++c)
        source->ChannelsS[c].TPIndex = static_cast<std::uint16_t>(c % source->TPCount);
    auto db = CopyDb(*source);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new history in each iteration, so the byte count is that of exactly 200 steps.
        THistory history;
        for (int i = 0; i < 200; ++i) {
            const TEdit cascade = DeleteSatelliteEdit(0);
            // Capture comes before mutate: the step records the lists as they were before the
            // cascade.
            THistory::TStep step = history.Capture(*db, cascade);
            cascade.mutate(*db);
            history.Commit(std::move(step));
            state.PauseTiming();
            *db = *source;
            state.ResumeTiming();
        }
        bytes = history.Bytes();
        benchmark::DoNotOptimize(bytes);
    }
    // For example, 104857600 bytes would show as 100 MB.
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    THistory one;
    // The channel is replaced by its own value: the step shows what one record's edit costs in
    // history bytes, apart from any change.
    one.Commit(one.Capture(*db, ChannelSEdit(7, db->ChannelsS[7], 7)));
    state.counters["one-field edit bytes"] = static_cast<double>(one.Bytes());
}
BENCHMARK(BM_History200Cascades)->Unit(benchmark::kMillisecond)->Iterations(3);

// A multi-record move as one operation: every second of 5000 channels dropped at the top, and every
// second of 5000 transponders (5000 channels following them) likewise.
void BM_MoveHalfOfTheChannelsToTheTop(benchmark::State& state) {
    RandomDbOptions full;
    full.full = true;
    auto db = RandomDb(10).Make(full);
    std::vector<int> every2nd;
    // Odd positions 1 to 4999: 2500 records.
    for (int i = 1; i < 5000; i += 2)
        every2nd.push_back(i);
    for (auto _ : state) {
        // The store is not restored, so each iteration moves the 2500 odd positions of the order
        // the last one left.
        ReorderChannelsS(*db, BlockMoveOrder(db->ChannelSCount, every2nd, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MoveHalfOfTheChannelsToTheTop)->Unit(benchmark::kMillisecond);

void BM_MoveHalfOfTheTranspondersToTheTop(benchmark::State& state) {
    RandomDbOptions full;
    full.full = true;
    auto db = RandomDb(11).Make(full);
    std::vector<int> every2nd;
    for (int i = 1; i < 5000; i += 2)
        every2nd.push_back(i);
    for (auto _ : state) {
        ReorderTPs(*db, BlockMoveOrder(db->TPCount, every2nd, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MoveHalfOfTheTranspondersToTheTop)->Unit(benchmark::kMillisecond);
