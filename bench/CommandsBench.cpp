// Each editing command once on a full-capacity store, through the real main window with its grids
// refreshed and repainted, offscreen. The store is put back (untimed) before every run.

#include "ScriptedPrompter.h"
#include "TestStores.h"
#include "app/ComparePanel.h"
#include "app/MainWindow.h"
#include "database/DatabaseFile.h"
#include "editor/NameFields.h"
#include "satellite/ChannelDialog.h"
#include "satellite/SatDialog.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"
#include "widgets/GridView.h"
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace app;

namespace {

// Every list full; every transponder on satellite 0, so that 5000 channel rows show its name.
std::unique_ptr<TDatabase> FullStore() {
    RandomDbOptions full;
    full.full = true;
    auto db = RandomDb(5).Make(full);
    for (std::size_t t = 0; t < db->TPCount; ++t)
        db->TPList[t].SatIndex = static_cast<std::uint8_t>(t < 4000 ? 0 : 1 + t % 200);
    for (auto& plan : db->FreqPlansT)
        plan.EntryCount = 149;
    return db;
}

struct Window {
    std::unique_ptr<TDatabase> source = FullStore();
    std::unique_ptr<TDatabase> db = CopyDb(*source);
    QTemporaryDir dir;
    TScriptedPrompter prompter;
    Tf_main main{*db, prompter, dir.path()};
    Window() {
        main.SetModalRunner([](QDialog*) {});
        main.resize(1200, 800);
        main.show();
        Restore();
    }
    void Restore() {
        *db = *source;
        main.RefreshAll();
        QApplication::processEvents();
    }
};

// warm: the command runs once untimed first, so that what it builds on first use is not in the figure.
template <class Command>
void Run(benchmark::State& state, Command command, bool warm = false) {
    Window w;
    if (warm) {
        command(w);
        QApplication::processEvents();
    }
    for (auto _ : state) {
        state.PauseTiming();
        w.Restore();
        state.ResumeTiming();
        command(w);
        QApplication::processEvents(); // the repaint the command causes
    }
}

void BM_DeleteSatelliteCascade(benchmark::State& state) {
    Run(state, [](Window& w) {
        w.main.SatellitePages().cxGTV_SAT()->SetFocusedRecordIndex(1);
        w.prompter.confirmAnswers = {true};
        w.main.SatellitePages().DeleteSatellite();
    });
}

void BM_DeleteTransponder(benchmark::State& state) {
    Run(state, [](Window& w) {
        w.main.SatellitePages().cxGTV_TP()->SetFocusedRecordIndex(2500);
        w.prompter.confirmAnswers = {true};
        w.main.SatellitePages().DeleteTransponder();
    });
}

void BM_DeleteThousandChannels(benchmark::State& state) {
    Window w;
    TGridView* g = w.main.SatellitePages().cxGTV_Channel();
    for (auto _ : state) {
        state.PauseTiming();
        w.Restore();
        g->ClearSelection();
        for (int r = 0; r < 5000; r += 5)
            g->SelectRecord(r, true);
        w.prompter.confirmAnswers = {true};
        state.ResumeTiming();
        w.main.SatellitePages().DeleteChannels();
        QApplication::processEvents();
    }
}

void BM_MoveLastChannelToTop(benchmark::State& state) {
    Run(state, [](Window& w) {
        TF_Channels* d = w.main.ChannelsDialog();
        d->LoadRecord(4999);
        d->findChild<TSpinEdit*>(QStringLiteral("cxSE_No"))->SetStoredValue(1);
        d->PressOk();
    });
}

void BM_RenameSatelliteShownByAllChannels(benchmark::State& state) {
    Run(state, [](Window& w) {
        TF_SAT* d = w.main.SATDialog();
        d->LoadRecord(0);
        auto* name = d->findChild<TNameEdit*>(QStringLiteral("cxTE_SAT_Descr"));
        name->setText(QStringLiteral("Renamed"));
        name->setModified(true);
        d->PressOk();
    });
}

// The window builds a dialog when it is first asked for: "cold" is the first insert of a session, with the
// entry dialog's build; the other figure is every insert after it.
void BM_InsertPlanEntry(benchmark::State& state) {
    const auto insert = [](Window& w) { w.main.TerrestrialPages().InsertPlanEntry(); };
    if (state.range(0) == 0) {
        Run(state, insert, /*warm=*/true);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Window>();
        state.ResumeTiming();
        insert(*w);
        QApplication::processEvents();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_SortChannelsByName(benchmark::State& state) {
    Window w;
    TGridView* g = w.main.SatellitePages().cxGTV_Channel();
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        g->SortByColumn(3, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        QApplication::processEvents();
    }
}

// What the commands that move or delete records pay for most: refilling the 5000 rows of the channel grid.
void BM_RebuildChannelGrid(benchmark::State& state) {
    Window w;
    TGridPage& page = w.main.SatellitePages().ChannelPage();
    for (auto _ : state) {
        page.Rebuild();
        QApplication::processEvents();
    }
}

// Export to Excel of the 5000-row channel grid: the texts from the grid, then the .xls written.
void BM_ExportChannelsXls(benchmark::State& state) {
    Window w;
    const QString path = w.dir.filePath(QStringLiteral("channels.xls"));
    for (auto _ : state) {
        w.prompter.fileAnswers = {path};
        w.main.aExportExcelExecute();
    }
}

// PDF export of the 5000-row channel grid: the texts from the grid, the pages laid out and drawn, the file
// written through the database's replace. Should stay under 2 s.
void BM_ExportChannelsPdf(benchmark::State& state) {
    Window w;
    const QString path = w.dir.filePath(QStringLiteral("channels.pdf"));
    for (auto _ : state) {
        w.prompter.fileAnswers = {path};
        w.main.aExportExcelExecute();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

// Undo and redo of the heaviest step, a satellite whose transponders carry 4000 of the 5000 channels
// deleted, with every grid refreshed; the two alternate.
void BM_UndoRedoCascade(benchmark::State& state) {
    Window w;
    w.main.SatellitePages().cxGTV_SAT()->SetFocusedRecordIndex(0);
    w.prompter.confirmAnswers = {true};
    w.main.SatellitePages().DeleteSatellite();
    QApplication::processEvents();
    bool undo = true;
    for (auto _ : state) {
        undo ? w.main.Undo() : w.main.Redo();
        undo = !undo;
        QApplication::processEvents();
    }
}

// Typing into the search field above the 5000-row channel grid: each keystroke refilters every row.
// The first keystroke after a refill also gathers each row's texts.
void BM_SearchKeystroke(benchmark::State& state) {
    Window w;
    TGridView* g = w.main.SatellitePages().cxGTV_Channel();
    const bool cold = state.range(0) != 0;
    const QStringList typed = {QStringLiteral("1"),  QStringLiteral("12"), QStringLiteral("123"),
                               QStringLiteral("12"), QStringLiteral("1"),  QString()};
    std::size_t i = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            g->SetSearchText(QString());
            w.main.SatellitePages().ChannelPage().Rebuild();
            QApplication::processEvents();
            state.ResumeTiming();
            g->SetSearchText(QStringLiteral("1"));
        } else {
            g->SetSearchText(typed[static_cast<qsizetype>(i++ % typed.size())]);
        }
        QApplication::processEvents();
    }
}

// Alt+Home on every fifth channel: 1000 records moved to the top as one step.
void BM_MoveThousandChannelsToTop(benchmark::State& state) {
    Window w;
    TGridView* g = w.main.SatellitePages().cxGTV_Channel();
    for (auto _ : state) {
        state.PauseTiming();
        w.Restore();
        g->ClearSelection();
        for (int r = 0; r < 5000; r += 5)
            g->SelectRecord(r, true);
        state.ResumeTiming();
        g->MoveSelected(TGridView::Move::Top);
        QApplication::processEvents();
    }
}

// The compare panel marking the rows this file lacks, another full file beside a full file: the comparison
// of every list and the marks of the 5000 channel rows shown, repainted.
void BM_CompareMarks(benchmark::State& state) {
    Window w;
    auto other = CopyDb(*w.source);
    for (std::size_t t = 0; t < other->TPCount; t += 10)
        other->TPList[t].Frequency = static_cast<std::uint16_t>(other->TPList[t].Frequency + 5);
    for (std::size_t c = 0; c < other->ChannelSCount; c += 10)
        other->ChannelsS[c].SID = static_cast<std::uint16_t>(other->ChannelsS[c].SID + 500);
    const QString path = w.dir.filePath(QStringLiteral("other.db6"));
    WriteDatabase(QFile::encodeName(path).toStdString(), *other);
    w.main.PageControl()->setCurrentIndex(Tf_main::PageChannelS);
    w.main.CompareWith(path);
    QApplication::processEvents();
    TF_Compare* panel = w.main.ComparePanel();
    int lacking = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panel->Grid()->SetRecordMarks({}); // every mark is set anew, and repainted
        QApplication::processEvents();
        state.ResumeTiming();
        panel->UpdateMarks();
        QApplication::processEvents();
        lacking = panel->Lacks(0) ? 1 : 0;
    }
    state.counters["rows"] = panel->Grid()->RecordCount();
    benchmark::DoNotOptimize(lacking);
}

BENCHMARK(BM_CompareMarks)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MoveThousandChannelsToTop)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_UndoRedoCascade)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExportChannelsXls)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExportChannelsPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RebuildChannelGrid)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteSatelliteCascade)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteTransponder)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteThousandChannels)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MoveLastChannelToTop)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RenameSatelliteShownByAllChannels)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InsertPlanEntry)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SortChannelsByName)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
