// Import's preview through the real main window, offscreen: a generated 2000-transponder satellites.xml
// (40 satellites, every frequency a MHz above the stored one) read, recognised, merged as a dry run into a
// store whose satellite-side lists are full, and shown with its tree painted. The goal is 100 ms.

#include "ScriptedPrompter.h"
#include "TestStores.h"
#include "TuningLists.h"
#include "app/MainWindow.h"
#include "database/DatabaseOps.h"
#include "editor/ImportDialog.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

// Views the string's characters as bytes without copying, so the span is valid only while `text`
// lives and stays unchanged.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The list merged into an empty store, then every satellite-side list filled to its capacity.
std::unique_ptr<TDatabase> FullStoreHolding(const std::string& list) {
    // Returns null when the list cannot be merged into the empty store; the benchmark reports that
    // as a skip instead of running against a partial store.
    auto db = NewDb();
    if (!MergeTuning(*db, ReadTuning(Bytes(list), "list").set, {}).ok())
        return nullptr;
    // Satellites are appended after those the merge made, each with an orbit argument of 1000 plus
    // its index, until the satellite list is at capacity.
    while (db->SatCount < TDatabase::SatCapacity) {
        TSATRec& s = db->SatList[db->SatCount];
        s = DefaultSatellite();
        s.Orbit = MakeOrbit(1000 + db->SatCount, true);
        ++db->SatCount;
    }
    // Transponders point at satellite indices 100 to 199, with frequencies cycling through 10700
    // to 12699 and alternating polarity; for example i = 205 gives SatIndex 105, Frequency 10905,
    // Polarity 1.
    for (std::uint16_t i = 0; db->TPCount < TDatabase::TPCapacity; ++i) {
        TTPRec& tp = db->TPList[db->TPCount++];
        tp = DefaultTP();
        tp.SatIndex = static_cast<std::uint8_t>(100 + i % 100);
        tp.Frequency = static_cast<std::uint16_t>(10700 + i % 2000);
        tp.Polarity = static_cast<std::uint8_t>(i % 2);
    }
    // Channels spread over transponder indices by `i % TPCapacity`, and each takes its running
    // count as its SID.
    for (std::uint16_t i = 0; db->ChannelSCount < TDatabase::ChannelSCapacity; ++i) {
        TChannelSRec& c = db->ChannelsS[db->ChannelSCount++];
        c = DefaultChannelS();
        c.TPIndex = static_cast<std::uint16_t>(i % TDatabase::TPCapacity);
        c.SID = i;
    }
    return db;
}

void BM_ImportPreviewOpens(benchmark::State& state) {
    // The store is built from the two-argument list, while the file written below comes from the
    // three-argument one, so the preview compares two different lists.
    auto db = FullStoreHolding(tuning_lists::SatellitesXml(40, 2000));
    if (!db) {
        state.SkipWithError("the list does not fit an empty store");
        return;
    }
    // The folder and its file last until the function returns, which the loop needs because
    // `LoadFile` reads the file again on every iteration.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("satellites.xml"));
    const std::string list = tuning_lists::SatellitesXml(40, 2000, 1000);
    QFile file(path);
    // The write counts as failed only when it returns a negative count.
    if (!file.open(QIODevice::WriteOnly) || file.write(list.data(), static_cast<qint64>(list.size())) < 0) {
        state.SkipWithError("the list cannot be written");
        return;
    }
    // Closing flushes the bytes before the dialog reads the path.
    file.close();
    TScriptedPrompter prompter;
    Tf_main main{*db, prompter, dir.path()};
    // The window gets a runner that does nothing with the dialog it is handed.
    main.SetModalRunner([](QDialog*) {});
    main.resize(800, 600);
    main.show();
    // The window is refreshed and its events processed before timing, so its first layout and
    // paint are not counted.
    main.RefreshAll();
    QApplication::processEvents();
    TF_Import* dialog = main.ImportDialog();
    // Each timed iteration loads, previews, shows and paints; only the hide that follows runs with
    // the clock paused, so the next show has to lay out and paint again.
    for (auto _ : state) {
        if (!dialog->LoadFile(path) || !dialog->Preview().ok()) {
            state.SkipWithError("the preview was refused");
            return;
        }
        dialog->show();
        QApplication::processEvents(); // laid out and painted
        state.PauseTiming();
        dialog->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // The report read here comes from the dialog's last preview and sums the updated transponders
    // of every satellite.
    int updated = 0;
    for (const TSatelliteReport& r : dialog->Preview().report.satellites)
        updated += r.tpUpdated;
    state.counters["source_bytes"] = static_cast<double>(list.size());
    state.counters["tp_updated"] = updated;
}
// The iteration count is fixed at 20.
BENCHMARK(BM_ImportPreviewOpens)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // The platform is set before `QApplication` is constructed, because Qt chooses it at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after `QApplication`, which has already taken its own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
