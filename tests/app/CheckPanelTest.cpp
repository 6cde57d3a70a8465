// The Check panel in the real window: the fixes as one undo step each, a finding leading to its record,
// the list following the changes of the database, and Save Database's offer to look at the errors first.

#include "app/CheckPanel.h"
#include "EditorFixture.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/SampleDatabase.h"
#include "interchange/DatabaseCheck.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"
#include "widgets/IniFile.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace app;

namespace {

// The example database with errors of every kind that has a fix, one without a fix (a satellite on an LNB
// past the end) and a note (a plan entry at 0 kHz).
struct TPlanted {
    std::unique_ptr<TDatabase> db = NewDb();
    int duplicateTP = 0;      // repeats transponder kTP and carries `moved`
    int moved = 0;            // a channel of transponder kTP, put on the duplicate
    int duplicateChannel = 0; // repeats satellite channel 3
    int orphan = 0;           // a channel on no transponder
    int lostTP = 0;           // a transponder on no satellite
    int duplicateCable = 0;   // repeats cable channel 1
    static constexpr int kTP = 5;
    static constexpr int kPlan = 2; // terrestrial plan with an entry at 0 kHz
    static constexpr int kEntry = 3;

    TPlanted() {
        BuildSampleDatabase(*db);
        while (db->ChannelsS[static_cast<std::size_t>(moved)].TPIndex != kTP)
            ++moved;
        TTPRec duplicate = db->TPList[kTP];
        duplicate.SymbolRate = 30000;
        duplicateTP = db->TPCount;
        db->TPList[db->TPCount++] = duplicate;
        db->ChannelsS[static_cast<std::size_t>(moved)].TPIndex = static_cast<std::uint16_t>(duplicateTP);
        duplicateChannel = db->ChannelSCount;
        db->ChannelsS[db->ChannelSCount++] = db->ChannelsS[3];
        orphan = db->ChannelSCount;
        TChannelSRec lost = db->ChannelsS[0];
        lost.TPIndex = 4999;
        lost.SID = 999;
        db->ChannelsS[db->ChannelSCount++] = lost;
        lostTP = db->TPCount;
        TTPRec nowhere = db->TPList[0];
        nowhere.SatIndex = 200;
        db->TPList[db->TPCount++] = nowhere;
        duplicateCable = db->ChannelCCount;
        db->ChannelsC[db->ChannelCCount++] = db->ChannelsC[1];
        db->SatList[1].LNBIndex = 40;
        db->FreqPlansT[kPlan].Entries[kEntry].Frequency = 0;
    }
};

int Count(const std::vector<TFinding>& findings, TCheckKind kind) {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [kind](const TFinding& f) { return f.kind == kind; }));
}

TF_Check* OpenPanel(TEditorFixture& e) {
    e.Action("aCheck")->trigger();
    return e.window->CheckPanel();
}

} // namespace

class CheckPanelTest : public QObject {
    Q_OBJECT

    using Editor = TEditorFixture;

private slots:
    void fixAllIsOneStepUndoneToTheByte() {
        const TPlanted planted;
        Editor e;
        e.StartWith(*planted.db);
        const auto read = CopyDb(*e.db);
        TF_Check* panel = OpenPanel(e);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->Findings().size(), CheckDatabase(*read).size());
        // Errors first, each kind under its heading with its count.
        const QAbstractItemModel* model = panel->List()->model();
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Transponders on no satellite (1)"));
        QCOMPARE(model->index(model->rowCount() - 1, 0).data().toString(),
                 QStringLiteral("Plan entries at frequency 0 (1)"));
        QCOMPARE(panel->Summary()->text(), QStringLiteral("Errors: 6\nNotes: 1"));

        QVERIFY(panel->FixAllButton()->isEnabled());
        QTest::mouseClick(panel->FixAllButton(), Qt::LeftButton);
        QCOMPARE(e.window->History().UndoCount(), 1u);
        QCOMPARE(QString::fromStdString(LabelText(TTextConstants(), e.window->History().NextUndo()->label)),
                 QStringLiteral("fix 5 errors the check found"));
        const auto fixed = CopyDb(*e.db);
        auto expected = CopyDb(*read);
        FixAll(*expected);
        QVERIFY(IdenticalStore(*fixed, *expected));
        // What is left has no fix: the satellite's LNB is the user's to choose.
        QCOMPARE(Count(panel->Findings(), TCheckKind::SatelliteOnNoLNB), 1);
        QCOMPARE(panel->Findings().size(), 2u);
        QVERIFY(!panel->FixAllButton()->isEnabled());

        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *read));
        QTRY_COMPARE(panel->Findings().size(), CheckDatabase(*read).size());
        e.window->Redo();
        QVERIFY(IdenticalStore(*e.db, *fixed));
        QTRY_COMPARE(panel->Findings().size(), 2u);
        QVERIFY(e.prompter.Idle());
    }

    void fixAndFixKindAreOneStepEach() {
        const TPlanted planted;
        Editor e;
        e.StartWith(*planted.db);
        const auto read = CopyDb(*e.db);
        TF_Check* panel = OpenPanel(e);

        // Kinds without a fix offer none; Fix all is there for the others.
        for (const TCheckKind kind : {TCheckKind::SatelliteOnNoLNB, TCheckKind::ZeroFrequency}) {
            QVERIFY(panel->Select(kind, 0));
            QVERIFY(!panel->FixButton()->isEnabled());
            QVERIFY(!panel->FixKindButton()->isEnabled());
            QVERIFY(panel->FixAllButton()->isEnabled());
        }

        // Fix: the one finding, and the one after it is selected in its place.
        QVERIFY(panel->Select(TCheckKind::DuplicateChannelTC, 0));
        QVERIFY(panel->FixButton()->isEnabled());
        QTest::mouseClick(panel->FixButton(), Qt::LeftButton);
        QCOMPARE(e.window->History().UndoCount(), 1u);
        QCOMPARE(int(e.db->ChannelCCount), planted.duplicateCable);
        QCOMPARE(Count(panel->Findings(), TCheckKind::DuplicateChannelTC), 0);
        QVERIFY(panel->SelectedFinding() == nullptr ||
                panel->SelectedFinding()->kind != TCheckKind::DuplicateChannelTC);

        // Fix kind, from the kind's heading: the duplicate's channel goes back onto the kept transponder.
        QVERIFY(panel->Select(TCheckKind::DuplicateTransponder));
        QVERIFY(!panel->FixButton()->isEnabled());
        QVERIFY(panel->FixKindButton()->isEnabled());
        QTest::mouseClick(panel->FixKindButton(), Qt::LeftButton);
        QCOMPARE(e.window->History().UndoCount(), 2u);
        QCOMPARE(QString::fromStdString(LabelText(TTextConstants(), e.window->History().NextUndo()->label)),
                 QStringLiteral("merge duplicate transponder"));
        QCOMPARE(int(e.db->ChannelsS[static_cast<std::size_t>(planted.moved)].TPIndex), TPlanted::kTP);
        QCOMPARE(Count(panel->Findings(), TCheckKind::DuplicateTransponder), 0);
        // The other kinds are as they were.
        QCOMPARE(Count(panel->Findings(), TCheckKind::ChannelOnNoTransponder), 1);
        QCOMPARE(Count(panel->Findings(), TCheckKind::TransponderOnNoSatellite), 1);

        // Undone, the transponder list shows the transponder that came back, selected.
        e.window->Undo();
        QCOMPARE(e.window->PageControl()->currentIndex(), int(Tf_main::PageTPS));
        QCOMPARE(e.window->SatellitePages().cxGTV_TP()->FocusedRecordIndex(), planted.duplicateTP);
        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *read));
        QTRY_COMPARE(panel->Findings().size(), CheckDatabase(*read).size());
    }

    void aFindingLeadsToItsRecord() {
        const TPlanted planted;
        Editor e;
        e.StartWith(*planted.db);
        TF_Check* panel = OpenPanel(e);
        QTreeView* list = panel->List();
        TSatellitePages& s = e.window->SatellitePages();
        // The channel the finding names is hidden by the grid's search: going to it clears the search.
        s.cxGTV_Channel()->SetSearchText(QStringLiteral("no channel is called this"));

        struct Case {
            TCheckKind kind;
            int page;
            TGridView* grid;
            int record;
            QComboBox* plans = nullptr;
            int plan = -1;
        };
        const Case cases[] = {
            {TCheckKind::DuplicateChannelTC, Tf_main::PageChannelC, e.window->CablePages().ChannelGrid(),
             planted.duplicateCable},
            {TCheckKind::ZeroFrequency, Tf_main::PageFreqT, e.window->TerrestrialPages().PlanGrid(), TPlanted::kEntry,
             e.window->TerrestrialPages().PlanSelector(), TPlanted::kPlan},
            {TCheckKind::ChannelOnNoTransponder, Tf_main::PageChannelS, s.cxGTV_Channel(), planted.orphan},
            {TCheckKind::SatelliteOnNoLNB, Tf_main::PageSatS, s.cxGTV_SAT(), 1},
            {TCheckKind::DuplicateTransponder, Tf_main::PageTPS, s.cxGTV_TP(), planted.duplicateTP},
        };
        bool byKey = false;
        for (const Case& c : cases) {
            QVERIFY(panel->Select(c.kind, 0));
            const QModelIndex finding = list->currentIndex().siblingAtColumn(1);
            list->scrollTo(finding);
            // By a double-click and by Enter, in turns.
            if (byKey) {
                QTest::keyClick(list, Qt::Key_Return);
            } else {
                // The first click of the double-click, which QTest leaves out.
                const QPoint at = list->visualRect(finding).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
            byKey = !byKey;
            QCOMPARE(e.window->PageControl()->currentIndex(), c.page);
            QCOMPARE(c.grid->FocusedRecordIndex(), c.record);
            if (c.plans)
                QCOMPARE(c.plans->currentIndex(), c.plan);
        }
        QVERIFY(s.cxGTV_Channel()->SearchField()->text().isEmpty());
        QCOMPARE(e.window->History().UndoCount(), 0u);
    }

    void refreshesOncePerTurnAfterChanges() {
        const TPlanted planted;
        Editor e;
        e.StartWith(*planted.db);
        TF_Check* panel = e.window->CheckPanel();
        QSignalSpy checks(panel->List()->model(), &QAbstractItemModel::modelReset);

        // Hidden, the panel checks nothing; opened, it checks at once.
        e.Modify();
        QCoreApplication::processEvents();
        QCOMPARE(checks.count(), 0);
        OpenPanel(e);
        QCOMPARE(checks.count(), 1);
        QCOMPARE(Count(panel->Findings(), TCheckKind::DuplicateChannelS), 1);

        // Two changes in one turn of the event loop: one check, after both.
        e.window->Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {planted.duplicateChannel}));
        e.Modify();
        QCOMPARE(checks.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(checks.count(), 2);
        QCOMPARE(Count(panel->Findings(), TCheckKind::DuplicateChannelS), 0);
        QCOMPARE(Count(panel->Findings(), TCheckKind::ChannelOnNoTransponder), 1);

        // Undone (the rename, then the delete), the finding is back; a database read afresh is checked anew.
        e.window->Undo();
        e.window->Undo();
        QTRY_COMPARE(Count(panel->Findings(), TCheckKind::DuplicateChannelS), 1);
        *e.db = *NewDb();
        BuildSampleDatabase(*e.db);
        e.Reread();
        QTRY_VERIFY(panel->Findings().empty());
        QCOMPARE(panel->Summary()->text(), QStringLiteral("Nothing found."));
        QVERIFY(!panel->FixAllButton()->isEnabled());
    }

    void saveOffersTheCheckFirst() {
        const TPlanted planted;
        Editor e;
        e.StartWith(*planted.db);
        e.Modify();
        TF_Check* panel = e.window->CheckPanel();
        QVERIFY(panel->isHidden());
        QVERIFY(panel->CheckBeforeSaving()); // on by default

        // Yes: the panel opens, and nothing is saved.
        e.prompter.confirmAnswers = {true};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Cancelled);
        QCOMPARE(e.prompter.confirms,
                 QStringList({"The database has 6 errors the meter may trip over. Check them before saving?"}));
        QVERIFY(e.prompter.fileDialogs.isEmpty());
        QVERIFY(panel->isVisible());
        QVERIFY(e.window->IsModified());

        // No: saved as ever.
        e.prompter.confirmAnswers = {false};
        e.prompter.fileAnswers = {e.Path("no.db6")};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QVERIFY(QFileInfo::exists(e.Path("no.db6")));
        QVERIFY(!e.window->IsModified());

        // One error left: the question says so. Without errors, Save asks nothing.
        panel->FixAll();
        e.prompter.confirmAnswers = {false};
        e.prompter.fileAnswers = {e.Path("one.db6")};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QCOMPARE(e.prompter.confirms.last(),
                 QStringLiteral("The database has an error the meter may trip over. Check it before saving?"));
        TSATRec satellite = e.db->SatList[1];
        satellite.LNBIndex = 0;
        e.window->Apply(SatelliteEdit(1, satellite, 1));
        e.prompter.fileAnswers = {e.Path("clean.db6")};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QCOMPARE(e.prompter.confirms.size(), 3);

        // Switched off in the panel, Save asks nothing, and the setting is kept for the next start.
        e.db->SatList[1].LNBIndex = 40;
        e.Reread();
        e.Modify();
        auto* box = panel->findChild<QCheckBox*>(QStringLiteral("cxCB_BeforeSave"));
        box->click();
        QVERIFY(!panel->CheckBeforeSaving());
        e.prompter.fileAnswers = {e.Path("off.db6")};
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QCOMPARE(e.prompter.confirms.size(), 3);
        QVERIFY(e.window->close());
        QCOMPARE(
            TIniFile(e.window->SettingsPath()).ReadInteger(QStringLiteral("CHECK"), QStringLiteral("BEFORESAVE"), 1),
            0);
        e.Start();
        QVERIFY(!e.window->CheckPanel()->CheckBeforeSaving());
        QVERIFY(e.prompter.Idle());
    }
};

QTEST_MAIN(CheckPanelTest)
#include "CheckPanelTest.moc"
