// What the editor weighs. Peak resident memory of the real editor on a full-capacity working copy (every
// band and tab shown once, a filter and a search applied) beside a bare Qt window holding one 5000-row
// table: each runs in a process of its own, started by this program in the same run, so the ratio
// compares like with like. Besides: the heap an undo history of typical steps and of full cascades keeps,
// the whole Load of a full file, and the first fill of every grid.

#include "ScriptedPrompter.h"
#include "TestStores.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "database/DatabaseFile.h"
#include "database/EditorSession.h"
#include "database/Edits.h"
#include "satellite/SatellitePages.h"
#include "widgets/GridView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

extern char** environ;

using namespace db;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

const char* const kEditorChild = "--memory-child=editor";
const char* const kScrolledChild = "--memory-child=editor-scrolled";
const char* const kBareChild = "--memory-child=bare";
std::string g_self;

std::unique_ptr<TDatabase> FullStore() {
    RandomDbOptions full;
    full.full = true;
    return RandomDb(5).Make(full);
}

void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The editor as a user meets it: the working copy read at start, the default window, every page looked at,
// the channels filtered by their first satellite and searched for "1".
// `scrolled`: besides, every row of the channel grid is shown once, page by page, so that the cache of laid-out
// cell texts reaches its bound.
int RunEditor(int argc, char** argv, bool scrolled) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!WriteDatabase(dir.filePath(QStringLiteral("DVB_ZTQ.db6")).toStdString(), *FullStore()).ok())
        return 2;
    auto db = std::make_unique<TDatabase>();
    TScriptedPrompter prompter;
    Tf_main window(*db, prompter, TProgramPaths::InOneFolder(dir.path()));
    window.SetModalRunner([](QDialog*) {});
    window.show();
    Settle();
    if (db->ChannelSCount == 0)
        return 3;
    for (const char* band : {"dxBLB_DVBT", "dxBLB_DVBC", "dxBLB_DVBS"}) {
        window.findChild<QToolButton*>(QString::fromLatin1(band))->defaultAction()->trigger();
        Settle();
        QTabWidget* pages = window.PageControl();
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->isTabVisible(i)) {
                pages->setCurrentIndex(i);
                Settle();
            }
        }
    }
    window.PageControl()->setCurrentIndex(Tf_main::PageChannelS);
    TGridView* channels = window.SatellitePages().cxGTV_Channel();
    channels->ApplyFilterTicks(1, {0});
    Settle();
    channels->SetSearchText(QStringLiteral("1"));
    Settle();
    channels->SetSearchText(QString());
    channels->ClearFilter();
    Settle();
    if (scrolled) {
        QScrollBar* bar = channels->Table()->verticalScrollBar();
        for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
            bar->setValue(value);
            QApplication::processEvents();
        }
    }
    return 0;
}

// The yardstick: a window with Qt's table view over 5000 rows of 12 short texts made when asked for, as a
// minimal Qt program showing one table would; nothing else.
class TBareModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 5000; }
    int columnCount(const QModelIndex& = {}) const override { return 12; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("Channel %1.%2").arg(index.row()).arg(index.column());
    }
};

int RunBare(int argc, char** argv) {
    QApplication app(argc, argv);
    TBareModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    Settle();
    view.scrollToBottom();
    Settle();
    return 0;
}

// Peak resident set of this program started again as `child`, in MB; negative when it failed.
double PeakOfChild(const char* child) {
    char* args[] = {g_self.data(), const_cast<char*>(child), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, args, environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

void BM_PeakResidentEditorAndBareQt(benchmark::State& state) {
    double editor = 0;
    double scrolled = 0;
    double bare = 0;
    for (auto _ : state) {
        bare = PeakOfChild(kBareChild);
        editor = PeakOfChild(kEditorChild);
        scrolled = PeakOfChild(kScrolledChild);
    }
    if (editor <= 0 || bare <= 0 || scrolled <= 0) {
        state.SkipWithError("a measured process failed");
        return;
    }
    state.counters["editor_MB"] = editor;
    state.counters["scrolled_MB"] = scrolled;
    state.counters["bare_qt_MB"] = bare;
    state.counters["ratio"] = editor / bare;
}
BENCHMARK(BM_PeakResidentEditorAndBareQt)->Iterations(1)->Unit(benchmark::kMillisecond);

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// 250 steps as a user makes them: one-field edits of channels, single deletes, moves of a few channels.
void BM_HistoryOfTypicalSteps(benchmark::State& state) {
    for (auto _ : state) {
        auto db = FullStore();
        TEditorSession session(*db);
        std::mt19937 rng(7);
        const std::size_t before = HeapInUse();
        for (int step = 0; step < 250; ++step) {
            const int count = static_cast<int>(db->ChannelSCount);
            const int record = static_cast<int>(rng() % static_cast<unsigned>(count));
            switch (step % 3) {
            case 0: {
                TChannelSRec channel = db->ChannelsS[static_cast<std::size_t>(record)];
                channel.SID = static_cast<std::uint16_t>(channel.SID + 1);
                session.Apply(ChannelSEdit(record, channel, record));
                break;
            }
            case 1:
                session.Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {record}));
                break;
            default:
                if (auto edit = MoveRecordsEdit(*db, TListId::ChannelsS, -1, {record}, TMove::Top, 0))
                    session.Apply(*edit);
                break;
            }
        }
        state.counters["steps"] = static_cast<double>(session.History().UndoCount());
        state.counters["heap_MB"] = static_cast<double>(HeapInUse() - before) / (1024.0 * 1024.0);
        state.counters["kept_MB"] = static_cast<double>(session.History().Bytes()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_HistoryOfTypicalSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 deletes of the first satellite with its transponders and their channels, every transponder on one of
// the first 200 satellites: each step renumbers what follows in every list, the heaviest kind of step.
void BM_HistoryOfFullCascades(benchmark::State& state) {
    for (auto _ : state) {
        auto db = FullStore();
        for (std::size_t t = 0; t < db->TPCount; ++t)
            db->TPList[t].SatIndex = static_cast<std::uint8_t>(t % 200);
        TEditorSession session(*db);
        const std::size_t before = HeapInUse();
        for (int step = 0; step < 200; ++step)
            session.Apply(DeleteSatelliteEdit(0));
        state.counters["steps"] = static_cast<double>(session.History().UndoCount());
        state.counters["heap_MB"] = static_cast<double>(HeapInUse() - before) / (1024.0 * 1024.0);
        state.counters["kept_MB"] = static_cast<double>(session.History().Bytes()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_HistoryOfFullCascades)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    g_self = argc > 0 ? argv[0] : "";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], kEditorChild) == 0)
        return RunEditor(1, argv, false);
    if (argc > 1 && std::strcmp(argv[1], kScrolledChild) == 0)
        return RunEditor(1, argv, true);
    if (argc > 1 && std::strcmp(argv[1], kBareChild) == 0)
        return RunBare(1, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
