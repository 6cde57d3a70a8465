// Paste through the real main window, offscreen: 1000 rows of the channel grid's copy (with their satellite
// and transponder texts, as Ctrl+C writes them) read, inserted after the first channel of a store of 3000
// channels on 2000 transponders, and the grids brought up to date, with the shipped language files beside
// the program. The goal is 100 ms. The bare table reader on the same text is measured beside it.

#include "ScriptedPrompter.h"
#include "TestStores.h"
#include "app/MainWindow.h"
#include "database/DatabaseOps.h"
#include "interchange/TableImport.h"
#include "satellite/SatellitePages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

std::unique_ptr<TDatabase> Store() {
    auto db = NewDb();
    for (; db->SatCount < 40; ++db->SatCount) {
        db->SatList[db->SatCount] = DefaultSatellite();
        StrToName("Satellite " + std::to_string(db->SatCount), db->SatList[db->SatCount].Name);
        db->SatList[db->SatCount].Orbit = MakeOrbit(10 * db->SatCount, true);
    }
    for (std::uint16_t i = 0; db->TPCount < 2000; ++i) {
        TTPRec& tp = db->TPList[db->TPCount++];
        tp.SatIndex = static_cast<std::uint8_t>(i % 40);
        tp.Frequency = static_cast<std::uint16_t>(10700 + i / 2);
        tp.SymbolRate = 27500;
        tp.Polarity = static_cast<std::uint8_t>(i % 2);
    }
    for (std::uint16_t i = 0; db->ChannelSCount < 3000; ++i) {
        TChannelSRec& c = db->ChannelsS[db->ChannelSCount++];
        c = DefaultChannelS();
        c.TPIndex = static_cast<std::uint16_t>(i % 2000);
        c.SID = i;
        c.VideoPID = static_cast<std::uint16_t>(100 + i % 7000);
        StrToName("Channel " + std::to_string(i), c.Name);
    }
    return db;
}

// The last 1000 channels as the grid copies them.
QString CopiedRows(const TDatabase& db) {
    const TTextConstants texts;
    const TCellContext context{db, texts};
    const TGridTable& table = GridTable(TGridId::Channel);
    QStringList lines;
    QStringList captions;
    for (const TColumn& c : table.columns)
        captions << QString::fromUtf8(c.caption);
    lines << captions.join(u'\t');
    for (std::size_t r = db.ChannelSCount - 1000; r < db.ChannelSCount; ++r) {
        QStringList cells;
        for (const TColumn& c : table.columns)
            cells << QString::fromStdString(CellText(c, c.cell(context, r)));
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void BM_Paste1000Channels(benchmark::State& state) {
    auto db = Store();
    QTemporaryDir dir;
    // The shipped languages, whose captions a paste reads.
    const QDir shipped(QCoreApplication::applicationDirPath());
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(shipped.filePath(name), dir.filePath(name));
    TScriptedPrompter prompter;
    Tf_main main{*db, prompter, dir.path()};
    main.SetModalRunner([](QDialog*) {});
    main.resize(800, 600);
    main.show();
    main.RefreshAll();
    QApplication::processEvents();
    QMimeData data;
    data.setText(CopiedRows(*db));
    TGridPage& page = main.SatellitePages().ChannelPage();
    for (auto _ : state) {
        page.Grid()->SetFocusedRecordIndex(0);
        if (!page.Paste(data) || db->ChannelSCount != 4000) {
            state.SkipWithError("the paste was refused");
            return;
        }
        QApplication::processEvents(); // painted
        state.PauseTiming();
        main.Undo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste1000Channels)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Read1000ChannelRows(benchmark::State& state) {
    auto db = Store();
    const std::string text = CopiedRows(*db).toStdString();
    TTableTarget target;
    target.grid = TGridId::Channel;
    for (auto _ : state) {
        const TTableRead read = ReadTable(*db, target, SplitTabText(text));
        if (!read.ok() || read.Count() != 1000) {
            state.SkipWithError("the rows were refused");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_Read1000ChannelRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
