// The compare panel in the real window: another file opened beside the lists, the rows this one lacks
// marked, records copied by drag and drop and by the clipboard as one undo step each, with what they
// carry, and this file put in the other's order.

#include "EditorFixture.h"
#include "TestStores.h"
#include "app/ComparePanel.h"
#include "database/DatabaseOps.h"
#include "satellite/SatellitePages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace app;

namespace {

// Eight satellites at distinct places, as MoveStore has them with their transponders and channels.
std::unique_ptr<TDatabase> Mine() {
    auto db = MoveStore();
    for (std::size_t s = 0; s < db->SatCount; ++s)
        db->SatList[s].Orbit = MakeOrbit(static_cast<int>(100 + 10 * s), true);
    return db;
}

// Mine in the reverse order of satellites, with a ninth satellite carrying two transponders and three
// channels that Mine lacks.
std::unique_ptr<TDatabase> Colleagues() {
    auto db = Mine();
    db->SatList[8] = {NameOf("NEW SAT"), 0, 0, 0, 0, MakeOrbit(900, true)};
    db->SatCount = 9;
    db->TPList[16] = {8, NameOf("N"), 12000, 27500, 0};
    db->TPList[17] = {8, NameOf("N"), 12100, 27500, 1};
    db->TPCount = 18;
    for (std::size_t c = 32; c < 35; ++c) {
        db->ChannelsS[c].TPIndex = static_cast<std::uint16_t>(16 + c % 2);
        db->ChannelsS[c].SID = static_cast<std::uint16_t>(500 + c);
        db->ChannelsS[c].Name = NameOf(("NEW" + std::to_string(c)).c_str());
    }
    db->ChannelSCount = 35;
    std::vector<std::size_t> reversed(db->SatCount);
    for (std::size_t s = 0; s < reversed.size(); ++s)
        reversed[s] = reversed.size() - 1 - s;
    ReorderList(*db, TListId::Satellites, -1, reversed);
    return db;
}

} // namespace

class CompareTest : public QObject {
    Q_OBJECT

private slots:
    void copiesBySatelliteDropAndAppliesTheOrder() {
        TEditorFixture e;
        e.StartWith(*Mine());
        const QString other = e.Path(QStringLiteral("colleague.db6"));
        QVERIFY(WriteStore(other, *Colleagues()));
        e.window->resize(800, 600);
        e.window->PageControl()->setCurrentIndex(Tf_main::PageSatS);
        e.prompter.fileAnswers = {other};
        e.Action("aCompare")->trigger();
        TF_Compare* panel = e.window->ComparePanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->FileLabel()->text(), QStringLiteral("Other file: colleague.db6"));
        TGridView* theirs = panel->Grid();
        QCOMPARE(theirs->RecordCount(), 9);
        QCOMPARE(theirs->DisplayText(0, 1), QStringLiteral("NEW SAT"));
        // Only the new satellite is marked: the others are Mine's, wherever they stand.
        for (int r = 0; r < 9; ++r)
            QCOMPARE(panel->Lacks(r), r == 0);

        // Dragged onto the window's satellites: it comes with its transponders and channels, one step.
        const auto before = CopyDb(*e.db);
        theirs->SetFocusedRecordIndex(0);
        QMimeData data;
        panel->AddRecordsData(data);
        TGridView* sats = e.window->SatellitePages().cxGTV_SAT();
        QWidget* viewport = sats->Table()->viewport();
        const QPoint to(10, 10);
        QDragEnterEvent enter(to, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(to), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(e.db->SatCount, 9u);
        QCOMPARE(int(e.db->TPCount), 18);
        QCOMPARE(int(e.db->ChannelSCount), 35);
        QCOMPARE(NameToStr(e.db->ChannelsS[34].Name), std::string("NEW34"));
        QCOMPARE(int(e.db->TPList[e.db->ChannelsS[34].TPIndex].SatIndex), 8);
        QCOMPARE(e.window->History().UndoCount(), std::size_t{1});
        QCOMPARE(LabelText(TTextConstants(), e.window->History().NextUndo()->label),
                 std::string("copy 6 records from the other file"));
        QTRY_VERIFY(!panel->Lacks(0));
        // Rows of the panel's file dropped onto another list's grid are not taken.
        QDragEnterEvent wrongList(to, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(e.window->SatellitePages().cxGTV_TP()->Table()->viewport(), &wrongList);
        QVERIFY(!wrongList.isAccepted());

        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *before));
        QTRY_VERIFY(panel->Lacks(0)); // the marks follow the current file

        // The other file's order, all lists: one step, undone as one.
        panel->OrderScope()->setCurrentIndex(1);
        panel->OrderButton()->click();
        for (std::size_t s = 0; s < 8; ++s)
            QCOMPARE(NameToStr(e.db->SatList[s].Name), "SAT" + std::to_string(7 - s));
        QCOMPARE(e.window->History().UndoCount(), std::size_t{1});
        QCOMPARE(LabelText(TTextConstants(), e.window->History().NextUndo()->label),
                 std::string("apply the other file's order"));
        panel->OrderButton()->click(); // in that order already: said, no step
        QCOMPARE(e.prompter.informs.last(), QStringLiteral("This database is in the other file's order already."));
        QCOMPARE(e.window->History().UndoCount(), std::size_t{1});
        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *before));
        QVERIFY(e.prompter.Idle());
    }

    void clipboardCarriesTheRecordsAndThePanelFollowsThePage() {
        TEditorFixture e;
        e.StartWith(*Mine());
        const QString other = e.Path(QStringLiteral("colleague.db6"));
        QVERIFY(WriteStore(other, *Colleagues()));
        e.window->PageControl()->setCurrentIndex(Tf_main::PageChannelS);
        e.window->CompareWith(other);
        TF_Compare* panel = e.window->ComparePanel();
        TGridView* theirs = panel->Grid();
        QCOMPARE(theirs->RecordCount(), 35);
        QCOMPARE(theirs->Column(3).caption, e.window->SatellitePages().cxGTV_Channel()->Column(3).caption);
        // Ctrl+C: the rows' text, as every grid copies, and the records for a paste.
        theirs->SelectRecord(33, false);
        theirs->SelectRecord(3, true);
        QTest::keySequence(theirs->Table(), QKeySequence::Copy);
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(clip->text().contains(QStringLiteral("NEW33")));
        QVERIFY(clip->hasFormat(QString::fromLatin1(kRecordsMime)));
        // Ctrl+V in this file's channel grid copies the records, not the rows' text.
        QTest::keySequence(e.window->SatellitePages().cxGTV_Channel()->Table(), QKeySequence::Paste);
        // CH3 is Mine's already; NEW33 comes with its transponder and satellite.
        QCOMPARE(int(e.db->ChannelSCount), 33);
        QCOMPARE(NameToStr(e.db->ChannelsS[32].Name), std::string("NEW33"));
        QCOMPARE(int(e.db->SatCount), 9);
        QCOMPARE(int(e.db->TPCount), 17);
        QCOMPARE(e.window->History().UndoCount(), std::size_t{1});
        // Records of a file the panel does not show are not pasted.
        QMimeData stranger;
        stranger.setData(QString::fromLatin1(kRecordsMime),
                         clip->data(QString::fromLatin1(kRecordsMime)).replace("colleague", "stranger"));
        QVERIFY(!panel->PasteRecords(stranger));

        // The panel shows the list of the page in front.
        e.window->PageControl()->setCurrentIndex(Tf_main::PageTPS);
        QCOMPARE(theirs->RecordCount(), 18);
        // A file Load would refuse is refused with Load's message; the panel keeps its file.
        e.window->CompareWith(e.Path(QStringLiteral("missing.db6")));
        QCOMPARE(e.prompter.errors.size(), 1);
        QVERIFY(e.prompter.errors.at(0).contains(QStringLiteral("File not found")));
        QCOMPARE(panel->OtherPath(), other);
    }
};

QTEST_MAIN(CompareTest)
#include "CompareTest.moc"
