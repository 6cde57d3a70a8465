/*
 * Drives the main editor window through a TEditorFixture and checks it. Each slot builds a fixture
 * in its own folder, may write a working copy (DVB_ZTQ.db6) or a settings file there, calls Start,
 * then triggers actions or calls handlers directly and checks the title, visible tabs, usage bars,
 * grids and the fixture's store. Questions and dialogs go through a scripted prompter: a test
 * queues fileAnswers and confirmAnswers before the step that asks, then reads back the recorded
 * informs, confirms, errors and file dialogs. ReadAll and Image give file bytes and a serialized
 * store, so saved files are compared byte for byte. Watchdog bounds the tests that open FIFOs.
 */
#include "app/MainWindow.h"
#include "EditorFixture.h"
#include "Immutable.h"
#include "ScriptedPrompter.h"
#include "TestStores.h"
#include "app/Splash.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"
#include "widgets/IniFile.h"
#include "widgets/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace app;

namespace {

// The open result is not checked: a file that cannot be opened reads as an empty array, so a
// comparison against a non-empty image fails instead of crashing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Serializes the store with SerializeDatabase and copies the bytes into a QByteArray, the form
// that saved files are compared against.
QByteArray Image(const TDatabase& db) {
    const std::vector<std::uint8_t> image = SerializeDatabase(db);
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

// Ends the test program when a step blocks (a pipe read or written as a file), instead of hanging the run.
struct Watchdog {
    // alarm schedules SIGALRM in 20 seconds; its default action ends the process, so an open that
    // blocks on a FIFO stops the run.
    Watchdog() { ::alarm(20); }
    // alarm(0) cancels the pending alarm, so later tests are not cut off.
    ~Watchdog() { ::alarm(0); }
};

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies the rows for the slot of the
// same name.
class MainWindowTest : public QObject {
    Q_OBJECT

    using Editor = TEditorFixture;

private slots:
    // With no working copy in the folder, the window starts with the default title, no tabs, a
    // hidden page control, disabled Save and Settings, and three bars at "0 (0%)".
    void startsEmptyWithoutWorkingCopy() {
        Editor e;
        e.Start();
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
        QVERIFY(e.VisibleTabs().isEmpty());
        QVERIFY(!e.window->PageControl()->isVisible());
        // The ribbon keeps its height at the top; the page area below it stays, empty.
        e.window->resize(800, 600);
        // activate applies the new size at once, so the geometry read below reflects 800x600
        // without waiting for the event loop.
        e.window->centralWidget()->layout()->activate();
        const QWidget* ribbon = e.window->findChild<QWidget*>("dxRibbon1");
        QCOMPARE(ribbon->y(), 0);
        QVERIFY(ribbon->height() < 150);
        QVERIFY(e.window->findChild<QWidget*>("pageArea")->height() > 300);
        QVERIFY(!e.Action("dxBLB_Save")->isEnabled());
        QVERIFY(!e.Action("dxBLB_Settings")->isEnabled());
        QCOMPARE(e.BarTexts(), QStringList({"0 (0%)", "0 (0%)", "0 (0%)"}));
        QVERIFY(e.prompter.Idle());

        // A band button shows that band's pages, empty; the Satellites bar goes away.
        e.Action("dxBLB_DVBT")->trigger();
        QCOMPARE(e.VisibleTabs(), QStringList({"Freq. Plan T", "Channels T"}));
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageFreqT));
        QVERIFY(e.window->PageControl()->isVisible());
        QVERIFY(!e.window->UsageBar(0)->isVisible());
        QCOMPARE(e.window->TerrestrialPages().PlanGrid()->RecordCount(), 0);
        QVERIFY(!e.Action("dxBLB_Save")->isEnabled());
    }

    // A working copy written before Start is loaded at startup, and the grids hold the fixture
    // store's records: 2 LNBs, 2 satellites, 3 TPs, 3 channels, 2 entries in plan 0 and 1 cable
    // channel.
    void startsWithWorkingCopyFilledAndUnmodified() {
        Editor e;
        QVERIFY(WriteStore(e.Path("DVB_ZTQ.db6"), *FixtureStore()));
        e.Start();
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
        QCOMPARE(e.window->SatellitePages().cxGTV_LNB()->RecordCount(), 2);
        QCOMPARE(e.window->SatellitePages().cxGTV_SAT()->RecordCount(), 2);
        QCOMPARE(e.window->SatellitePages().cxGTV_TP()->RecordCount(), 3);
        QCOMPARE(e.window->SatellitePages().cxGTV_Channel()->RecordCount(), 3);
        QCOMPARE(e.window->TerrestrialPages().PlanGrid()->RecordCount(), 2);
        // The selector lists 30 plans however many of them hold entries.
        QCOMPARE(e.window->TerrestrialPages().PlanSelector()->count(), 30);
        QCOMPARE(e.window->CablePages().ChannelGrid()->RecordCount(), 1);
        QCOMPARE(e.VisibleTabs(), QStringList({"Channel List", "TP List", "Satellite List", "LNB List"}));
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageChannelS));
        QVERIFY(!e.window->IsModified());
        QVERIFY(e.Action("dxBLB_Settings")->isEnabled());
        QCOMPARE(e.BarTexts(), QStringList({"2 (0%)", "3 (0%)", "3 (0%)"}));

        // Nothing changed, so closing asks nothing.
        QVERIFY(e.window->close());
        QVERIFY(e.prompter.Idle());
    }

    // A working copy whose bytes the loader refuses is reported at startup and leaves an empty
    // window and store.
    void refusedWorkingCopyLeavesTheWindowEmpty() {
        Editor e;
        QFile f(e.Path("DVB_ZTQ.db6"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xA0\x25garbage");
        f.close();
        e.Start();
        // The message names the file it refused.
        QCOMPARE(e.prompter.informs, QStringList({"File Error, wrong file type.\n" + e.Path("DVB_ZTQ.db6")}));
        QVERIFY(e.VisibleTabs().isEmpty());
        QVERIFY(!e.Action("dxBLB_Settings")->isEnabled());
        QCOMPARE(e.db->SatCount, 0);
    }

    // Loading from an unmodified window asks no save question and goes straight to the open
    // dialog.
    void loadMarksModifiedSetsTitleAndExitAsks() {
        Editor e;
        e.Start();
        const QString file = e.Path("other.db6");
        QVERIFY(WriteStore(file, *FixtureStore()));
        e.prompter.fileAnswers = {file};
        e.Action("dxBarLargeButton1")->trigger();
        QCOMPARE(e.prompter.fileDialogs.at(0).title, QStringLiteral("Open Database"));
        QCOMPARE(e.prompter.fileDialogs.at(0).filter, QStringLiteral("KP52 ZTQ Database Files (*.db6)"));
        QCOMPARE(e.prompter.fileDialogs.at(0).defaultSuffix, QStringLiteral("db6"));
        // The loaded file counts as modified until it is saved: the title says so.
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("DVB S2-T2-C PC SOFTWARE - ") + file + u'*');
        QCOMPARE(e.db->SatCount, 2);
        QVERIFY(e.window->IsModified());

        // Exit: the save question; No closes without saving.
        e.prompter.confirmAnswers = {false};
        QVERIFY(e.window->close());
        QCOMPARE(e.prompter.confirms, QStringList({"Do you want to save changes?"}));
        // Start found no working copy, and answering No writes none, so the file is still absent
        // after the close.
        QVERIFY(!QFile::exists(e.Path("DVB_ZTQ.db6")));
        QVERIFY(e.prompter.Idle());
    }

    // Checks the save question that comes before a load or a close, and what a cancelled dialog
    // does at each step; a nullopt file answer stands for a cancelled dialog.
    void savePromptAnswersAndCancelledDialogs() {
        Editor e;
        e.Start();
        const QString file = e.Path("other.db6");
        QVERIFY(WriteStore(file, *FixtureStore()));

        // Modified, Load, No, cancel the open dialog: the changes stay.
        e.Modify();
        e.prompter.confirmAnswers = {false};
        e.prompter.fileAnswers = {std::nullopt};
        // This calls the handler behind the load button directly, without going through the
        // action.
        e.window->aLoadDatabaseExecute();
        QVERIFY(e.HoldsChange(*e.db));
        QVERIFY(e.window->IsModified());

        // Modified, Load, Yes, cancel the save dialog: the load stops there and the changes stay.
        e.prompter.confirmAnswers = {true};
        e.prompter.fileAnswers = {std::nullopt};
        e.window->aLoadDatabaseExecute();
        // fileDialogs records dialogs in order: index 0 is the open dialog cancelled after the
        // first No, and index 1 is this save dialog.
        QCOMPARE(e.prompter.fileDialogs.at(1).title, QStringLiteral("Save Database"));
        QCOMPARE(e.prompter.fileDialogs.size(), 2); // no open dialog after the cancelled save
        QVERIFY(e.HoldsChange(*e.db));
        QVERIFY(e.window->IsModified());

        // Yes on exit, then a cancelled save dialog: the window stays open with the changes.
        e.prompter.confirmAnswers = {true};
        e.prompter.fileAnswers = {std::nullopt};
        // close returns false when the window refuses the close event, as it does after the
        // cancelled save.
        QVERIFY(!e.window->close());
        QVERIFY(e.window->isVisible());
        QVERIFY(e.window->IsModified());
        QVERIFY(!QFile::exists(e.Path("DVB_ZTQ.db6")));

        // No closes without saving; the settings file is written all the same.
        e.prompter.confirmAnswers = {false};
        QVERIFY(e.window->close());
        QVERIFY(QFile::exists(e.window->SettingsPath()));
        QVERIFY(e.prompter.Idle());
    }

    // Each row gives the bytes of the file to load, whether to create it at all, and how the
    // expected message starts.
    void refusedFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong type") << QByteArray("\xA0\x25xx") << true << "File Error, wrong file type.";
        QTest::newRow("one byte") << QByteArray("\xA0") << true << "Read beyond end of file";
        QTest::newRow("missing") << QByteArray() << false << "File not found";
    }

    // For each row, a failed load leaves the started store, title, modified flag and grids as they
    // were.
    void refusedFileChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        Editor e;
        QVERIFY(WriteStore(e.Path("DVB_ZTQ.db6"), *FixtureStore()));
        e.Start();
        // A copy of the store taken before the load, compared with IdenticalStore afterwards.
        const auto before = std::make_unique<TDatabase>(*e.db);
        const QString bad = e.Path("bad.db6");
        if (exists) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        e.prompter.fileAnswers = {bad};
        e.window->aLoadDatabaseExecute();
        // The message may come as an inform or as an error, so both lists are joined; startsWith
        // allows text after it, such as the path.
        const QString shown = (e.prompter.informs + e.prompter.errors).join(u'|');
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
        QVERIFY(!e.window->IsModified());
        QVERIFY(IdenticalStore(*e.db, *before));
        QCOMPARE(e.window->SatellitePages().cxGTV_SAT()->RecordCount(), 2);
    }

    // Saving writes the chosen target and also the working copy, both with the serialized bytes of
    // the current store.
    void saveWritesWorkingCopyAndTarget() {
        Editor e;
        *e.db = *FixtureStore();
        e.Start();
        e.Modify();
        const QString target = e.Path("out/saved.db6");
        QDir(e.dir.path()).mkdir(QStringLiteral("out"));
        e.prompter.fileAnswers = {target};
        // dxBLB_SaveClick returns a SaveResult, so the outcome is checked without reading
        // messages.
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        const std::vector<std::uint8_t> image = SerializeDatabase(*e.db);
        const QByteArray expected(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
        QCOMPARE(ReadAll(e.Path("DVB_ZTQ.db6")), expected);
        QCOMPARE(ReadAll(target), expected);
        QVERIFY(!e.window->IsModified());
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor")); // saving does not rename

        // The dialog offers the name chosen last time; the working copy itself is a valid target.
        e.Modify();
        e.prompter.fileAnswers = {e.Path("DVB_ZTQ.db6")};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        // fileDialogLastNames records the name each dialog was preset with; the second save dialog
        // offers the first save's target.
        QCOMPARE(e.prompter.fileDialogLastNames.at(1), target);
        QVERIFY(e.prompter.errors.isEmpty());
    }

    // A target in a missing folder makes the save return Failed with one error, and the working
    // copy is not written either.
    void failedSaveKeepsModifiedAndTheWindowOpen() {
        Editor e;
        e.Start();
        e.Modify();
        e.prompter.fileAnswers = {e.Path("no/such/folder/x.db6")};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Failed);
        QCOMPARE(e.prompter.errors.size(), 1);
        // Said before anything is written, naming the folder that is missing.
        QVERIFY(e.prompter.errors.at(0).contains(e.Path("no/such/folder")));
        QVERIFY(e.prompter.errors.at(0).contains(QStringLiteral("does not exist")));
        QVERIFY(!QFileInfo::exists(e.Path("DVB_ZTQ.db6")));
        QVERIFY(e.window->IsModified());

        // The close that started this save is cancelled, and so is a load.
        e.prompter.confirmAnswers = {true};
        e.prompter.fileAnswers = {e.Path("no/such/folder/x.db6")};
        QVERIFY(!e.window->close());
        QVERIFY(e.window->isVisible());
        e.prompter.confirmAnswers = {true};
        e.prompter.fileAnswers = {e.Path("no/such/folder/x.db6")};
        e.window->aLoadDatabaseExecute();
        // Three dialogs in all: the first save, the save started by the close, and the save
        // started by the load.
        QCOMPARE(e.prompter.fileDialogs.size(), 3); // no open dialog after the failed save
        QVERIFY(e.HoldsChange(*e.db));
        QVERIFY(e.prompter.Idle());
    }

    // FIFOs stand in place of database files; the watchdog is armed first because opening a FIFO
    // for reading can block while no writer is present.
    void pipesAreRefusedAtStartAndOnLoad() {
        const Watchdog watchdog;
        Editor e;
        // mkfifo returns 0 on success; the path is encoded with QFile::encodeName for the file
        // system.
        QVERIFY(::mkfifo(QFile::encodeName(e.Path("DVB_ZTQ.db6")).constData(), 0644) == 0);
        e.Start();
        QCOMPARE(e.prompter.errors, QStringList({e.Path("DVB_ZTQ.db6") + " is not a regular file"}));
        QVERIFY(e.VisibleTabs().isEmpty());

        QVERIFY(::mkfifo(QFile::encodeName(e.Path("pipe.db6")).constData(), 0644) == 0);
        e.prompter.fileAnswers = {e.Path("pipe.db6")};
        e.window->aLoadDatabaseExecute();
        // The load's error is appended after the one from startup.
        QCOMPARE(e.prompter.errors.size(), 2);
        QCOMPARE(e.prompter.errors.at(1), e.Path("pipe.db6") + " is not a regular file");
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
        QVERIFY(e.prompter.Idle());
    }

    // Each row blocks the working copy one way: a folder occupies its path, or the program folder
    // is made immutable so no file can be created in it; reason is the text the message must
    // contain.
    void unwritableWorkingCopyStillSavesTheChosenFile_data() {
        QTest::addColumn<bool>("immutableFolder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("working copy is a folder") << false << "is not a regular file";
        QTest::newRow("program folder takes no new file") << true << "File access denied";
    }

    // On close, an unwritable working copy does not stop the save to the chosen file; it is
    // reported as information, and the window still closes.
    void unwritableWorkingCopyStillSavesTheChosenFile() {
        QFETCH(bool, immutableFolder);
        QFETCH(QString, reason);
        Editor e;
        e.Start();
        e.Modify();
        // The out folder is made before the folder is made immutable, which would refuse a new
        // entry later.
        QVERIFY(QDir(e.dir.path()).mkdir(QStringLiteral("out")));
        const QString target = e.Path("out/saved.db6");
        // Held in an optional so that only the immutable row constructs a guard, which then lives
        // until the test ends.
        std::optional<ImmutableGuard> immutable;
        if (immutableFolder) {
            immutable.emplace(QFile::encodeName(e.dir.path()).toStdString());
            // If the flag cannot be set here, the row is skipped rather than failed.
            if (!immutable->set())
                QSKIP("no immutable flag on this machine");
        } else {
            QVERIFY(QDir(e.dir.path()).mkdir(QStringLiteral("DVB_ZTQ.db6")));
        }

        // Exit, Yes, the chosen file: saved, the user told about the working copy, and the window closes.
        e.prompter.confirmAnswers = {true};
        e.prompter.fileAnswers = {target};
        QVERIFY(e.window->close());
        QCOMPARE(ReadAll(target), Image(*e.db));
        QCOMPARE(e.prompter.informs.size(), 1);
        const QString told = e.prompter.informs.at(0);
        QVERIFY2(told.startsWith("The database was saved to\n" + target + "\n\nThe working copy\n" +
                                 e.window->WorkingCopyPath() + "\ncould not be updated: "),
                 qPrintable(told));
        QVERIFY2(told.contains(reason), qPrintable(told));
        // Only the settings file may fail besides (it lives in the same folder).
        for (const QString& error : e.prompter.errors)
            QVERIFY2(error.startsWith(QStringLiteral("The settings file")), qPrintable(error));
        QVERIFY(e.prompter.Idle());
    }

    // A target with a hard link is refused for replacement; the user is asked whether to write it
    // in place after a backup.
    void aFileThatCannotBeReplacedIsWrittenInPlaceOnlyWhenTheUserAgrees() {
        Editor e;
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // Points XDG_DATA_HOME into the test folder, so AppDataLocation, where backups go, lies
        // inside it; the old value is restored at the end.
        qputenv("XDG_DATA_HOME", QFile::encodeName(e.Path("data")));
        // Read after the variable is changed, so it resolves to the redirected location.
        const QString backups = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(backups.startsWith(e.Path("data")));
        e.Start();
        e.Modify();
        // A file with a second name: replacing it would leave the other name on the old data.
        const QString target = e.Path("saved.db6");
        const QString other = e.Path("other-name.db6");
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // link gives the same file a second name, so the file now has 2 names, the count the
        // question below reports.
        QVERIFY(::link(QFile::encodeName(target), QFile::encodeName(other)) == 0);

        // No: nothing is written, the changes stay unsaved.
        e.prompter.fileAnswers = {target};
        e.prompter.confirmAnswers = {false};
        // Declining the in-place write returns Cancelled, not Failed, and writes no backup.
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Cancelled);
        QCOMPARE(e.prompter.confirms.size(), 1);
        QCOMPARE(e.prompter.confirms.at(0),
                 "The database could not be saved to\n" + target +
                     "\n\nThe file has 2 names (hard links); replacing it would separate them.\n\nWrite the file in "
                     "place instead, after keeping a backup copy of it in\n" +
                     backups + "?");
        QCOMPARE(ReadAll(target), QByteArray("old"));
        QVERIFY(e.window->IsModified());
        QVERIFY(!QFileInfo::exists(backups));

        // Yes: written in place, so both names show the new data, after a backup of the old.
        e.prompter.fileAnswers = {target};
        e.prompter.confirmAnswers = {true};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QCOMPARE(ReadAll(target), Image(*e.db));
        QCOMPARE(ReadAll(other), Image(*e.db));
        // Exactly one backup, named after the target with a suffix, holding the old bytes.
        const QStringList kept = QDir(backups).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.at(0).startsWith(QStringLiteral("saved.db6.")), qPrintable(kept.at(0)));
        QCOMPARE(ReadAll(backups + u'/' + kept.at(0)), QByteArray("old"));
        QVERIFY(!e.window->IsModified());
        QVERIFY(e.prompter.errors.isEmpty());
        QVERIFY(e.prompter.Idle());
        // qgetenv returns a null array when the variable was unset, so unset and set-but-empty are
        // restored differently.
        if (dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome);
    }

    // Each row gives INI text, appended after an unrelated section, and the window size expected
    // from it. With WIDTH=500 and HEIGHT=300, both are raised to the 800x400 minimum, giving
    // 800x400. Values that are not integers fall back to 800x600.
    void settingsFileDefaultsAndKeyOrder_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("missing") << QString() << 800 << 600;
        QTest::newRow("too small") << "[FORM]\nWIDTH=500\nHEIGHT=300\n" << 800 << 400;
        QTest::newRow("not integers") << "[FORM]\nWIDTH=wide\nHEIGHT=12.5\nLANG=x\n" << 800 << 600;
        QTest::newRow("stored") << "[FORM]\nLEFT=5000\nTOP=-20\nWIDTH=1000\nHEIGHT=700\nLANG=7\n" << 1000 << 700;
    }

    void settingsFileDefaultsAndKeyOrder() {
        QFETCH(QString, ini);
        QFETCH(int, width);
        QFETCH(int, height);
        Editor e;
        // An empty row writes no settings file at all, which is the "missing" case.
        if (!ini.isEmpty()) {
            QFile f(e.Path("DVB_ZTQ.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The comment line and the [OTHER] section come first, to check that rewriting the
            // file keeps them ahead of [FORM].
            f.write(("; kept\n[OTHER]\nA=1\n" + ini).toUtf8());
        }
        e.Start();
        QCOMPARE(e.window->width(), width);
        QCOMPARE(e.window->height(), height);
        QCOMPARE(e.window->minimumSize(), QSize(800, 400));
        QVERIFY(e.window->close());

        const TIniFile written(e.Path("DVB_ZTQ.ini"));
        QCOMPARE(written.ReadInteger("FORM", "WIDTH", -1), width);
        // Every row expects LANG written back as 0, including the rows stored with x and 7.
        QCOMPARE(written.ReadInteger("FORM", "LANG", -1), 0); // no language beyond the built-in one
        const QString text = QString::fromUtf8(ReadAll(e.Path("DVB_ZTQ.ini")));
        if (ini.isEmpty()) {
            // With no earlier file, the written file holds only the FORM section, with CRLF line
            // ends.
            QVERIFY(text.startsWith(QStringLiteral("[FORM]\r\nLEFT=")));
            QStringList keys;
            for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                keys << line.section(u'=', 0, 0);
            QCOMPARE(keys, QStringList({"[FORM]", "LEFT", "TOP", "WIDTH", "HEIGHT", "LANG"}));
        } else {
            // With an earlier file, its comment and other section stay first, rewritten with CRLF.
            QVERIFY(text.startsWith(QStringLiteral("; kept\r\n[OTHER]\r\nA=1\r\n[FORM]")));
        }
    }

    // A folder at the settings path makes the write fail: the close still succeeds, and one error
    // names the path.
    void unwritableSettingsFileIsReportedAndTheCloseGoesOn() {
        Editor e;
        QDir(e.dir.path()).mkdir(QStringLiteral("DVB_ZTQ.ini")); // a folder where the file should be
        e.Start();
        QVERIFY(e.window->close());
        QCOMPARE(e.prompter.errors.size(), 1);
        QVERIFY(e.prompter.errors.at(0).contains(e.Path("DVB_ZTQ.ini")));
    }

    // Raising the counts in the store drives the percentages the bars show.
    void bandSwitchPagesAndBars() {
        Editor e;
        auto db = FixtureStore();
        db->SatCount = 124;
        db->TPCount = 4999;
        // Index 29 is the last of the 30 terrestrial plans.
        db->FreqPlansT[29].EntryCount = 150;
        db->ChannelTCount = 1000;
        QVERIFY(WriteStore(e.Path("DVB_ZTQ.db6"), *db));
        e.Start();
        QCOMPARE(e.BarTexts(), QStringList({"124 (50%)", "4999 (99%)", "3 (0%)"}));
        // The shown list has the keyboard, so its keys work without a click first.
        QCOMPARE(e.window->focusWidget(), e.window->SatellitePages().cxGTV_Channel()->Table());

        // The band that is already down switches again: back to its first page.
        e.window->PageControl()->setCurrentIndex(Tf_main::PageTPS);
        QCOMPARE(e.window->focusWidget(), e.window->SatellitePages().cxGTV_TP()->Table());
        e.Action("dxBLB_DVBS")->trigger();
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageChannelS));
        QVERIFY(e.Action("dxBLB_DVBS")->isChecked());

        e.Action("dxBLB_DVBT")->trigger();
        QVERIFY(!e.Action("dxBLB_DVBS")->isChecked());
        // The fixture's 3 plan entries plus the 150 set in the last plan give 153; 1000
        // terrestrial channels fill that bar.
        QCOMPARE(e.BarTexts().mid(1), QStringList({"153 (3%)", "1000 (100%)"})); // all 30 plans count
        QVERIFY(!e.window->UsageBar(0)->isVisible());

        e.Action("dxBLB_DVBC")->trigger();
        QCOMPARE(e.VisibleTabs(), QStringList({"Freq. Plan C", "Channels C"}));
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageFreqC));
        QCOMPARE(e.window->focusWidget(), e.window->CablePages().PlanGrid()->Table());
        QCOMPARE(e.BarTexts().mid(1), QStringList({"1 (0%)", "1 (0%)"}));
        // Switching bands does not mark the store modified.
        QVERIFY(!e.window->IsModified());

        e.Action("dxBLB_DVBS")->trigger();
        QVERIFY(e.window->UsageBar(0)->isVisible());
    }

    // Checks the cell texts each grid builds from the fixture store, row by row.
    void gridCellTexts() {
        Editor e;
        QVERIFY(WriteStore(e.Path("DVB_ZTQ.db6"), *FixtureStore()));
        e.Start();
        const TSatellitePages& s = e.window->SatellitePages();
        QCOMPARE(RowTexts(s.cxGTV_LNB(), 0), QStringList({"1", "UNIVERSAL", "UNIVERSAL", "11700 MHz", "9750 MHz",
                                                          "10600 MHz", "0 MHz", "0 MHz", "NO", "AUTO", "NO"}));
        QCOMPARE(RowTexts(s.cxGTV_LNB(), 1), QStringList({"2", "ABCDEFGHIJKLMNOP", "SINGLE", "0 MHz", "10000 MHz",
                                                          "0 MHz", "0 MHz", "0 MHz", "NO", "OFF", "YES"}));
        QCOMPARE(RowTexts(s.cxGTV_SAT(), 0),
                 QStringList({"1", "Astra 19.2E", "UNIVERSAL", "DISEQC 1.0", "PORT C", "AUTO", "19.2\u00B0 E"}));
        QCOMPARE(RowTexts(s.cxGTV_SAT(), 1),
                 QStringList({"2", "Lost LNB", "", "TONE BURST", "TONE A", "13V 22KHZ", "30.0\u00B0 W"}));
        QCOMPARE(RowTexts(s.cxGTV_TP(), 0), QStringList({"1", "Astra 19.2E", "ASTRA NET", "11747", "27500", "HOR"}));
        QCOMPARE(RowTexts(s.cxGTV_TP(), 2), QStringList({"3", "", "NOWHERE", "12000", "30000", "RIGHT"}));
        QCOMPARE(RowTexts(s.cxGTV_Channel(), 0),
                 QStringList({"1", "Astra 19.2E", "11747-H-27500", "Das Erste HD", "28006", "5101", "5102", "5101",
                              "TV", "H.264", "AC3", "FTA"}));
        QCOMPARE(RowTexts(s.cxGTV_Channel(), 1), QStringList({"2", "Lost LNB", "10729-V-22000", "Jazz", "300", "0",
                                                              "800", "800", "RADIO", "?", "?", "$"}));
        QCOMPARE(RowTexts(s.cxGTV_Channel(), 2),
                 QStringList({"3", "", "", "Orphan", "7", "1", "2", "3", "TV", "MPEG2", "MPEG", "FTA"}));

        // Frequencies and bandwidths use the locale's decimal point, so mhz rewrites the
        // expectations to match under any locale.
        const QString dot = QLocale().decimalPoint();
        const auto mhz = [&](QString text) { return text.replace(u'.', dot); };
        const TBandPages& t = e.window->TerrestrialPages();
        QCOMPARE(RowTexts(t.PlanGrid(), 0), QStringList({"1", "DVB-T/T2", "CH21", mhz("474.00 MHz"), mhz("8.0 MHz")}));
        QCOMPARE(RowTexts(t.PlanGrid(), 1), QStringList({"2", "ANALOG T", "CH5", mhz("175.25 MHz"), mhz("5.5 MHz")}));
        QCOMPARE(RowTexts(t.ChannelGrid(), 0), QStringList({"1", "DVB-T2", "CH23", mhz("490.00 MHz"), mhz("1.7"),
                                                            "Regional", "100", "101", "100", "RADIO", "?", "?", "$"}));
        const TBandPages& c = e.window->CablePages();
        QCOMPARE(RowTexts(c.PlanGrid(), 0), QStringList({"1", "DVB-C", "S21", mhz("306.00 MHz"), mhz("8.0 MHz")}));
        QCOMPARE(RowTexts(c.ChannelGrid(), 0), QStringList({"1", "S22", mhz("314.00 MHz"), mhz("7.0 MHz"), "Cable One",
                                                            "200", "201", "200", "TV", "MPEG2", "AAC", "FTA"}));
        // Selecting another plan rebuilds the plan grid.
        e.window->TerrestrialPages().PlanSelector()->setCurrentIndex(3);
        QCOMPARE(RowTexts(t.PlanGrid(), 0), QStringList({"1", "DVB-T/T2", "X", mhz("64.02 MHz"), mhz("1.7 MHz")}));
        QCOMPARE(t.PlanGrid()->RecordCount(), 1);
    }

    void refreshAllSelectsPlanZeroAgain() {
        Editor e;
        QVERIFY(WriteStore(e.Path("DVB_ZTQ.db6"), *FixtureStore()));
        e.Start();
        // Item 0 is already selected; a changed store must still reach the plan grid.
        e.db->FreqPlansT[0].EntryCount = 1;
        // With plan 0 cut to one entry, the grid shows 1 record instead of the fixture's 2.
        e.Reread();
        QCOMPARE(e.window->TerrestrialPages().PlanGrid()->RecordCount(), 1);
    }

    // After sorting, row 0 shows record 1, and the double-click signal and the focused record
    // report record 1, not row 0.
    void sortedGridKeepsRecordIdentity() {
        Editor e;
        QVERIFY(WriteStore(e.Path("DVB_ZTQ.db6"), *FixtureStore()));
        e.Start();
        TGridView* tp = e.window->SatellitePages().cxGTV_TP();
        tp->SortByColumn(3, Qt::AscendingOrder); // Frequency: 10729 (record 1) first
        QCOMPARE(tp->RecordAtRow(0), 1);
        QSignalSpy spy(tp, &TGridView::RecordDoubleClicked);
        QTableView* table = tp->Table();
        // The centre of the column-2 cell in row 0, where both clicks land.
        const QRect cell = table->visualRect(table->model()->index(0, 2));
        // A real double-click is a press and release, then the double-click event.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QCOMPARE(tp->FocusedRecordIndex(), 1);
        QCOMPARE(tp->FocusedRowIndex(), 0);
    }

    // A click hides the splash. A direct call to its timer handler closes it and stops the timer.
    // Shown modal after that, it stays open until clicked.
    void splashClosesOnClickOrAtItsFirstTick() {
        TF_Splash clicked;
        clicked.show();
        QVERIFY(clicked.TimerActive());
        QTest::mouseClick(&clicked, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!clicked.isVisible());

        // The first tick closes it and stops the timer for good (the tick is the timer's handler).
        TF_Splash ticking;
        ticking.show();
        ticking.Timer1Timer();
        QVERIFY(!ticking.isVisible());
        QVERIFY(!ticking.TimerActive());
        // As the About window, after its tick, only a click closes it: no timer is left to do so.
        bool timerRunning = true;
        // ShowModal blocks in its own event loop, so the check and the click run from a timer
        // inside that loop.
        QTimer poll; // answers the modal window once it runs (polled: showing it may take a moment)
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &ticking, [&] {
            // activeModalWidget equals the splash only once its modal loop is running; until then
            // the timer keeps polling.
            if (QApplication::activeModalWidget() != &ticking)
                return;
            poll.stop();
            // Read before the click, while the modal window is still up.
            timerRunning = ticking.TimerActive();
            ticking.Image1Click();
        });
        poll.start();
        ticking.ShowModal();
        QVERIFY(!timerRunning);
        QCOMPARE(ticking.findChild<QLabel*>("Label1")->text(), QStringLiteral("05.09.2018 - V1.4"));
    }

    // Help with no help.pdf in the fixture folder shows an inform naming the path where it was
    // expected.
    void helpNamesTheMissingDocument() {
        Editor e;
        e.Start();
        e.Action("dxBarLargeButton2")->trigger();
        QCOMPARE(e.prompter.informs.size(), 1);
        QVERIFY(e.prompter.informs.at(0).contains(e.Path("help.pdf")));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
