// RefreshAll of the real main window on a database filled to every capacity, offscreen.

#include "MainWindow.h"
#include "ScriptedPrompter.h"
#include "TestDb.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_RefreshAllFullDatabase(benchmark::State& state) {
    RandomDbOptions full;
    full.full = true;
    auto db = RandomDb(5).Make(full);
    QTemporaryDir dir;
    TScriptedPrompter prompter;
    Tf_main window(*db, prompter, dir.path());
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.RefreshAll();
        QApplication::processEvents(); // the repaint the rebuild causes
    }
}
BENCHMARK(BM_RefreshAllFullDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first fill after a load: every grid goes from empty to full.
void BM_RefreshAllFromEmpty(benchmark::State& state) {
    RandomDbOptions full;
    full.full = true;
    const auto source = RandomDb(5).Make(full);
    auto empty = std::make_unique<TDatabase>();
    auto db = std::make_unique<TDatabase>();
    QTemporaryDir dir;
    TScriptedPrompter prompter;
    Tf_main window(*db, prompter, dir.path());
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        *db = *empty;
        window.RefreshAll();
        QApplication::processEvents();
        *db = *source;
        state.ResumeTiming();
        window.RefreshAll();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshAllFromEmpty)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
