// RefreshAll of the real main window on a database filled to every capacity, offscreen.

#include "ScriptedPrompter.h"
#include "TestStores.h"
#include "app/MainWindow.h"
#include "database/DatabaseFile.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

std::unique_ptr<TDatabase> FullStore() {
    RandomDbOptions full;
    full.full = true;
    return RandomDb(5).Make(full);
}

// The real main window on `db`, shown at a usual size.
struct Window {
    QTemporaryDir dir;
    TScriptedPrompter prompter;
    Tf_main main;
    explicit Window(TDatabase& db)
        : main(db, prompter, dir.path()) {
        main.resize(1200, 800);
        main.show();
        QApplication::processEvents();
    }
};

void BM_RefreshAllFullDatabase(benchmark::State& state) {
    auto db = FullStore();
    Window w(*db);
    Tf_main& window = w.main;
    for (auto _ : state) {
        window.RefreshAll();
        QApplication::processEvents(); // the repaint the rebuild causes
    }
}
BENCHMARK(BM_RefreshAllFullDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first fill after a load: every grid goes from empty to full.
void BM_RefreshAllFromEmpty(benchmark::State& state) {
    const auto source = FullStore();
    auto empty = std::make_unique<TDatabase>();
    auto db = std::make_unique<TDatabase>();
    Window w(*db);
    Tf_main& window = w.main;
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

// Load of a full file as the Load command does it: read, check, every grid refilled and repainted.
void BM_LoadFullFile(benchmark::State& state) {
    auto db = std::make_unique<TDatabase>();
    Window w(*db);
    const QString path = w.dir.filePath(QStringLiteral("full.db6"));
    if (!WriteDatabase(path.toStdString(), *FullStore()).ok()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        *db = TDatabase();
        w.main.RefreshAll();
        QApplication::processEvents();
        state.ResumeTiming();
        w.main.OpenDatabase(path);
        QApplication::processEvents();
    }
    if (db->ChannelSCount == 0)
        state.SkipWithError("the file was not loaded");
}
BENCHMARK(BM_LoadFullFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
