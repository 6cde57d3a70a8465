// Every editing command once, through the real window: exactly the grids that show what it touched tell
// their views about a change, and the database is modified afterwards.

#include "DialogTestSupport.h"
#include "EditorFixture.h"
#include "editor/DetailDialog.h"
#include "editor/NameFields.h"
#include "satellite/ChannelDialog.h"
#include "satellite/LNBDialog.h"
#include "satellite/SatDialog.h"
#include "satellite/SatellitePages.h"
#include "satellite/TPDialog.h"
#include "settings/SettingsDialog.h"
#include "terrestrial_cable/BandChannelDialog.h"
#include "terrestrial_cable/BandPages.h"
#include "terrestrial_cable/FreqDialog.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace settings;

namespace {

// The fixture with a user LNB, and a second transponder and channel on satellite 0.
std::unique_ptr<TDatabase> Store() {
    // Raises each count before filling the slot at the old count, so the added transponder (index
    // 3) and channel (index 3, a copy of channel 0 moved onto that transponder) are the last valid
    // records; cable plan 0 gets a second entry copied from its first, so the delete-plan-entries
    // case can select record 1 and still leave one behind.
    auto db = FixtureStore();
    db->LNBList[0].UserLNB = 1;
    db->TPCount = 4;
    db->TPList[3] = {0, NameOf("MORE"), 12500, 27500, 0};
    db->ChannelSCount = 4;
    db->ChannelsS[3] = db->ChannelsS[0];
    db->ChannelsS[3].TPIndex = 3;
    db->FreqPlansC[0].EntryCount = 2;
    db->FreqPlansC[0].Entries[1] = db->FreqPlansC[0].Entries[0];
    return db;
}

// Types the fixed text "Renamed" into the named field of `d`; insertAndItsDialogAreOneStep reads
// that same text back from the stored channel name.
void Rename(QDialog* d, const char* field) {
    Type(Child<TNameEdit>(d, field), QStringLiteral("Renamed"));
}

// `grids` holds object names of the grids whose models must signal a change; an empty list (plan
// rename, device settings) means no grid may signal, though the database must still end up
// modified.
struct Case {
    const char* command;
    std::function<void(TEditorFixture&)> run;
    QStringList grids; // the grids that change
};

// Every editing command of the editor, once.
std::vector<Case> Cases() {
    // A generic lambda, so one helper serves every dialog type that has PressOk; QVERIFY inside it
    // returns only from the lambda, so a failed OK is recorded and the case's remaining checks
    // still run.
    const auto ok = [](auto* dialog) { QVERIFY(dialog->PressOk()); };
    return {
        {"insert satellite", [](TEditorFixture& e) { e.window->SatellitePages().InsertSatellite(); }, {"cxGTV_SAT"}},
        {"delete satellite",
         [](TEditorFixture& e) {
             // Record 0 is focused before the delete so the command acts on a known satellite; the
             // queued Yes answers the confirmation that the deletes in this list ask for.
             e.window->SatellitePages().cxGTV_SAT()->SetFocusedRecordIndex(0);
             e.prompter.confirmAnswers = {true};
             e.window->SatellitePages().DeleteSatellite();
         },
         {"cxGTV_SAT", "cxGTV_TP", "cxGTV_Channel"}},
        {"insert transponder", [](TEditorFixture& e) { e.window->SatellitePages().InsertTransponder(); }, {"cxGTV_TP"}},
        {"delete transponder",
         [](TEditorFixture& e) {
             e.window->SatellitePages().cxGTV_TP()->SetFocusedRecordIndex(1);
             e.prompter.confirmAnswers = {true};
             e.window->SatellitePages().DeleteTransponder();
         },
         {"cxGTV_TP", "cxGTV_Channel"}},
        {"insert channel", [](TEditorFixture& e) { e.window->SatellitePages().InsertChannel(); }, {"cxGTV_Channel"}},
        {"delete channels",
         [](TEditorFixture& e) {
             e.window->SatellitePages().cxGTV_Channel()->SelectRecord(1, false);
             e.prompter.confirmAnswers = {true};
             e.window->SatellitePages().DeleteChannels();
         },
         {"cxGTV_Channel"}},
        {"rename a user LNB",
         [ok](TEditorFixture& e) {
             // Only the LNB dialog's OK makes the step; the satellite grid must signal along with
             // the LNB grid.
             e.window->LNBDialog()->LoadRecord(0);
             Rename(e.window->LNBDialog(), "cxTE_LNB_Descr");
             ok(e.window->LNBDialog());
         },
         {"cxGTV_LNB", "cxGTV_SAT"}},
        {"rename a satellite",
         [ok](TEditorFixture& e) {
             e.window->SATDialog()->LoadRecord(0);
             Rename(e.window->SATDialog(), "cxTE_SAT_Descr");
             ok(e.window->SATDialog());
         },
         {"cxGTV_SAT", "cxGTV_TP", "cxGTV_Channel"}},
        {"move a satellite",
         [ok](TEditorFixture& e) {
             e.window->SATDialog()->LoadRecord(0);
             // Typing 2 into the No field moves satellite 0; unlike the satellite rename, only the
             // satellite grid is expected to signal.
             Type(Child<TSpinEdit>(e.window->SATDialog(), "cxSE_No"), QStringLiteral("2"));
             ok(e.window->SATDialog());
         },
         {"cxGTV_SAT"}},
        {"retune a transponder",
         [ok](TEditorFixture& e) {
             e.window->TPDialog()->LoadRecord(0);
             // A frequency change on transponder 0 must reach the channel grid as well as the
             // transponder grid.
             Type(Child<TSpinEdit>(e.window->TPDialog(), "cxSE_Frequency"), QStringLiteral("11748"));
             ok(e.window->TPDialog());
         },
         {"cxGTV_TP", "cxGTV_Channel"}},
        {"rename a channel",
         [ok](TEditorFixture& e) {
             e.window->ChannelsDialog()->LoadRecord(0);
             Rename(e.window->ChannelsDialog(), "cxTE_Channel");
             ok(e.window->ChannelsDialog());
         },
         {"cxGTV_Channel"}},
        {"insert terrestrial plan entry",
         [](TEditorFixture& e) { e.window->TerrestrialPages().InsertPlanEntry(); },
         {"cxGTV_FreqPlanT"}},
        {"edit cable plan entry",
         [ok](TEditorFixture& e) {
             e.window->FreqCDialog()->LoadRecord(0, 0);
             Rename(e.window->FreqCDialog(), "cxTE_Channel");
             ok(e.window->FreqCDialog());
         },
         {"cxGTV_FreqPlanC"}},
        {"delete cable plan entries",
         [](TEditorFixture& e) {
             // Record 1 is the entry added by Store(), so the plan keeps one entry after the
             // delete.
             e.window->CablePages().PlanGrid()->SelectRecord(1, false);
             e.prompter.confirmAnswers = {true};
             e.window->CablePages().DeletePlanEntries();
         },
         {"cxGTV_FreqPlanC"}},
        {"rename terrestrial plan",
         [](TEditorFixture& e) {
             // The queued input answers the rename prompt; the selector's first item must show the
             // new name even though no grid is expected to signal.
             e.prompter.inputAnswers = {QStringLiteral("NEW")};
             e.window->TerrestrialPages().RenamePlan();
             QCOMPARE(e.window->TerrestrialPages().PlanSelector()->itemText(0), QStringLiteral("NEW"));
         },
         {}},
        {"insert terrestrial channel",
         [](TEditorFixture& e) { e.window->TerrestrialPages().InsertChannel(); },
         {"cxGTV_ChannelT"}},
        {"edit cable channel",
         [ok](TEditorFixture& e) {
             e.window->ChannelCDialog()->LoadRecord(0);
             Rename(e.window->ChannelCDialog(), "cxTE_Channel");
             ok(e.window->ChannelCDialog());
         },
         {"cxGTV_ChannelC"}},
        {"delete terrestrial channels",
         [](TEditorFixture& e) {
             e.window->TerrestrialPages().ChannelGrid()->SelectRecord(0, false);
             e.prompter.confirmAnswers = {true};
             e.window->TerrestrialPages().DeleteChannels();
         },
         {"cxGTV_ChannelT"}},
        {"device settings",
         [](TEditorFixture& e) {
             // The dialog is shown first, then the volume scroll bar is set and Update applies it;
             // no grid must signal, yet IsModified must turn true.
             e.window->SettingsDialog()->FormShow();
             e.window->SettingsDialog()->findChild<QScrollBar*>("sb_Volume")->setValue(3);
             e.window->SettingsDialog()->cxB_UpdateClick();
         },
         {}},
    };
}

// Every text of every grid, as the window shows them.
// Every grid's texts, grid by grid in name order (showing a page raises it among its siblings), each plan
// grid showing plan 0.
QStringList GridTexts(const Tf_main& window) {
    // Both selectors go to plan 0 first, so the texts do not depend on whichever plan an earlier
    // command left selected.
    window.TerrestrialPages().PlanSelector()->setCurrentIndex(0);
    window.CablePages().PlanSelector()->setCurrentIndex(0);
    QList<TGridView*> grids = window.findChildren<TGridView*>();
    // findChildren follows child order, which showing a page changes, so without this sort two
    // equal windows could compare unequal.
    std::sort(grids.begin(), grids.end(), [](auto* a, auto* b) { return a->objectName() < b->objectName(); });
    QStringList texts;
    for (const TGridView* g : grids) {
        texts << g->objectName();
        // Loops over RecordCount and passes record indexes, so every record is listed in list
        // order whatever sort, search or filter the grid has; each grid's name precedes its rows,
        // so a row that moves to another grid changes the result.
        for (int r = 0; r < g->RecordCount(); ++r)
            texts << RowTexts(g, r).join(u'|');
    }
    return texts;
}

// The same of a window that has just read `store`.
QStringList FreshGridTexts(const TDatabase& store) {
    // A new window that has just read `store` is the reference: after undo or redo, the live
    // window's grids must show the same as one that never went through the edits.
    TEditorFixture fresh;
    fresh.StartWith(store);
    return GridTexts(*fresh.window);
}

} // namespace

class ChangePathTest : public QObject {
    Q_OBJECT

private slots:
    // Each case gets its own fixture, so signals and the modified mark from one command cannot
    // leak into the next.
    void everyCommandRefreshesExactlyTheGridsItTouched() {
        const std::vector<Case> cases = Cases();
        for (const Case& c : cases) {
            TEditorFixture e;
            e.StartWith(*Store());
            // Every way a model tells its views that something changed.
            std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
            // Spies are attached after StartWith, so the signals of loading the store are not
            // counted.
            for (TGridView* g : e.window->findChildren<TGridView*>()) {
                QAbstractItemModel* m = g->Model();
                spies.emplace_back(g->objectName(), std::make_unique<QSignalSpy>(m, &QAbstractItemModel::dataChanged));
                spies.emplace_back(g->objectName(), std::make_unique<QSignalSpy>(m, &QAbstractItemModel::rowsInserted));
                spies.emplace_back(g->objectName(), std::make_unique<QSignalSpy>(m, &QAbstractItemModel::modelReset));
            }
            // The command must start from an unmodified database, so the check after `run` proves
            // the command itself set the mark.
            QVERIFY(!e.window->IsModified());
            c.run(e);
            QStringList changed;
            for (const auto& [grid, spy] : spies) {
                // A grid with several signals firing is listed once.
                if (spy->count() > 0 && !changed.contains(grid))
                    changed << grid;
            }
            // Both lists are sorted, since spy order follows findChildren and the case lists grids
            // in any order.
            changed.sort();
            QStringList expected = c.grids;
            expected.sort();
            // On a mismatch the message names the command and the grids that actually signaled.
            QVERIFY2(changed == expected, qPrintable(QStringLiteral("%1: %2").arg(c.command, changed.join(u' '))));
            QVERIFY2(e.window->IsModified(), c.command);
        }
    }

    // All commands run in turn on one fixture, each acting on what the earlier ones left, which
    // gives undo and redo a long chain of mixed steps.
    void everyCommandCanBeUndoneAndRedoneByteForByte() {
        TEditorFixture e;
        auto store = Store();
        store->SatList[100].Name = NameOf("stale slot"); // beyond the count: must come back too
        e.StartWith(*store);
        const auto start = CopyDb(*e.db);
        const std::vector<Case> cases = Cases();
        for (const Case& c : cases)
            c.run(e);
        const auto end = CopyDb(*e.db);
        // Inserts with their dialog, multi-record deletes and settings each count as exactly one
        // step.
        QCOMPARE(e.window->History().UndoCount(), cases.size()); // one step per command

        while (e.window->History().UndoCount() > 0)
            e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *start));
        // Undoing every step returns to the state last read from file, so the modified mark must
        // be gone.
        QVERIFY(!e.window->IsModified()); // back at what the file holds
        QCOMPARE(GridTexts(*e.window), FreshGridTexts(*start));

        // Redo replays the whole chain; the end state must match the one captured before undoing,
        // byte for byte and in every grid.
        while (e.window->History().RedoCount() > 0)
            e.window->Redo();
        QVERIFY(IdenticalStore(*e.db, *end));
        QCOMPARE(GridTexts(*e.window), FreshGridTexts(*end));
    }

    // Undoing back to what the file holds makes the database unmodified: Save is disabled, the title loses
    // its mark. Redo brings the mark back.
    void undoingToTheSavedStateClearsTheModifiedMark() {
        TEditorFixture e;
        e.StartWith(*Store());
        TGridView* g = e.window->SatellitePages().cxGTV_Channel();
        g->SetFocusedRecordIndex(0);
        e.prompter.confirmAnswers = {true};
        e.window->SatellitePages().DeleteChannels();
        // Store() holds four satellite channels; deleting the focused first one leaves three.
        QCOMPARE(e.db->ChannelSCount, 3);
        QAction* save = e.Action("dxBLB_Save");
        QVERIFY(save->isEnabled());
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor*"));
        e.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
        // The shortcut, not a direct Undo call, is used so the key binding itself is checked.
        QTest::keySequence(e.window.get(), QKeySequence::Undo);
        QCOMPARE(e.db->ChannelSCount, 4);
        QVERIFY(!save->isEnabled());
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
        e.window->Redo();
        QVERIFY(save->isEnabled());
    }

    // Insert opens the dialog on the new record: its OK is part of the same step, so one undo leaves no
    // blank record behind, and one redo brings the filled-in record back.
    void insertAndItsDialogAreOneStep() {
        TEditorFixture e;
        e.StartWith(*Store());
        const auto start = CopyDb(*e.db);
        // The fixture calls this for the dialog that InsertChannel opens modally; naming and OK
        // happen inside the same command.
        e.onModal = [](QDialog* d) {
            Rename(d, "cxTE_Channel");
            QVERIFY(static_cast<TDetailDialog*>(d)->PressOk());
        };
        e.window->SatellitePages().InsertChannel();
        // The new channel is appended after the four existing ones, at index 4.
        QCOMPARE(e.db->ChannelSCount, 5);
        QCOMPARE(NameToStr(e.db->ChannelsS[4].Name), std::string("Renamed"));
        QCOMPARE(e.window->History().UndoCount(), 1u);
        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *start));
        QVERIFY(!e.window->IsModified());
        e.window->Redo();
        QCOMPARE(NameToStr(e.db->ChannelsS[4].Name), std::string("Renamed"));
    }

    // An undo on another band than the one shown goes there, to the page and the records it brought back.
    void undoShowsWhereTheStepHappened() {
        TEditorFixture e;
        e.StartWith(*Store());
        TGridView* g = e.window->SatellitePages().cxGTV_Channel();
        // Two non-adjacent records, so the restored selection shows that undo brings back each
        // deleted record, not a range.
        g->SelectRecord(1, false);
        g->SelectRecord(3, true);
        e.prompter.confirmAnswers = {true};
        e.window->SatellitePages().DeleteChannels();
        // Switching to the cable band moves the pages away from the satellite channels before the
        // undo.
        e.Action("dxBLB_DVBC")->trigger();
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageFreqC));
        e.window->Undo();
        QVERIFY(e.Action("dxBLB_DVBS")->isChecked());
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageChannelS));
        QCOMPARE(Sorted(g->SelectedRecordIndexes()), std::vector<int>({1, 3}));
    }

    void undoBringsDeletedChannelsBackSelectedWithTheFocusOnTheFirst() {
        TEditorFixture e;
        e.StartWith(*Store());
        TGridView* g = e.window->SatellitePages().cxGTV_Channel();
        g->SelectRecord(2, false);
        g->SelectRecord(3, true); // the focus is on the last one selected
        e.prompter.confirmAnswers = {true};
        e.window->SatellitePages().DeleteChannels();
        // Four channels less the two selected leaves two.
        QCOMPARE(e.db->ChannelSCount, 2);
        QAction* undo = e.window->findChild<QAction*>("aUndo");
        // The tooltip combines the step's label with the shortcut text.
        QCOMPARE(undo->toolTip(), QStringLiteral("Undo: delete 2 channels (Ctrl+Z)"));
        e.window->activateWindow(); // shortcuts work in the active window
        QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
        QTest::keySequence(e.window.get(), QKeySequence::Undo);
        QCOMPARE(e.db->ChannelSCount, 4);
        QCOMPARE(g->RecordCount(), 4);
        QCOMPARE(g->FocusedRecordIndex(), 2); // the first of the channels that came back
        QCOMPARE(Sorted(g->SelectedRecordIndexes()), std::vector<int>({2, 3})); // both came back selected
        QCOMPARE(e.window->findChild<QAction*>("aRedo")->toolTip(), QStringLiteral("Redo: delete 2 channels (Ctrl+Y)"));
        // The delete was the only step, so after undoing it nothing is left to undo.
        QVERIFY(!undo->isEnabled());

        // A new step drops what could be redone; loading a database starts a new history.
        e.Modify();
        // e.Modify records a new step, which must drop the redo entry while enabling undo again.
        QVERIFY(!e.window->findChild<QAction*>("aRedo")->isEnabled());
        QVERIFY(undo->isEnabled());
        const QString other = e.Path("other.db6");
        QVERIFY(WriteStore(other, *Store()));
        // The database is modified, so loading asks a question first; the queued No lets the load
        // go ahead without saving.
        e.prompter.confirmAnswers = {false};
        e.prompter.fileAnswers = {other};
        e.window->aLoadDatabaseExecute();
        // A loaded database starts an empty history, so the step made just before cannot be
        // undone.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(e.window->History().UndoCount(), 0u);
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ChangePathTest)
#include "ChangePathTest.moc"
