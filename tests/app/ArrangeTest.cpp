// Arranging and finding in the real editor: moving records with the keys and by drag and drop, copying
// rows as text, and the quick search.

#include "EditorFixture.h"
#include "database/DatabaseOps.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QWindow>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;

namespace {} // namespace

class ArrangeTest : public QObject {
    Q_OBJECT

private slots:
    void keysMoveTheSelectionAsOneUndoableStep() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        const auto before = CopyDb(*e.db);
        // A transponder one place up: its channels follow, exactly as a changed "No" makes them.
        TGridView* tps = e.window->SatellitePages().cxGTV_TP();
        tps->SetFocusedRecordIndex(5);
        QTest::keyClick(tps->Table(), Qt::Key_Up, Qt::AltModifier);
        auto expected = CopyDb(*before);
        MoveTP(*expected, 5, 4);
        QVERIFY(IdenticalStore(*e.db, *expected));
        QCOMPARE(tps->FocusedRecordIndex(), 4);

        // Two channels to the top, in their order: the same as two "No" changes, byte for byte.
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->SelectRecord(9, false);
        channels->SelectRecord(3, true);
        QTest::keyClick(channels->Table(), Qt::Key_Home, Qt::AltModifier);
        MoveChannelS(*expected, 3, 0);
        MoveChannelS(*expected, 9, 1);
        QVERIFY(IdenticalStore(*e.db, *expected));
        QCOMPARE(Sorted(channels->SelectedRecordIndexes()), std::vector<int>({0, 1}));
        QCOMPARE(channels->FocusedRecordIndex(), 0); // the focus went with its record (CH3)
        QCOMPARE(LabelText(TTextConstants(), e.window->History().NextUndo()->label), std::string("move 2 channels"));

        QTest::keyClick(channels->Table(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(Sorted(channels->SelectedRecordIndexes()), std::vector<int>({1, 2}));
        QTest::keyClick(channels->Table(), Qt::Key_End, Qt::AltModifier);
        QCOMPARE(Sorted(channels->SelectedRecordIndexes()), std::vector<int>({30, 31}));
        QTest::keyClick(channels->Table(), Qt::Key_Down, Qt::AltModifier); // at the bottom already: no step
        QCOMPARE(e.window->History().UndoCount(), 4u);
        // Records that stay apart stay selected apart.
        channels->ClearSelection();
        channels->SelectRecord(10, true);
        channels->SelectRecord(20, true);
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(Sorted(channels->SelectedRecordIndexes()), std::vector<int>({9, 19}));

        while (e.window->History().UndoCount() > 0)
            e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *before));
    }

    void movingNeedsTheListsOwnOrder() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->SortByColumn(3, Qt::AscendingOrder); // by name
        channels->SetFocusedRecordIndex(5);
        const auto before = CopyDb(*e.db);
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier);
        QVERIFY(IdenticalStore(*e.db, *before));
        QCOMPARE(e.window->statusBar()->currentMessage(),
                 QStringLiteral("Sort by No and clear the filter to move records"));

        channels->SortByColumn(0, Qt::AscendingOrder); // by No: the list's own order again
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(NameToStr(e.db->ChannelsS[4].Name), std::string("CH5"));

        channels->SetSearchText(QStringLiteral("CH1")); // a search is a filter too
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(NameToStr(e.db->ChannelsS[4].Name), std::string("CH5"));
    }

    void dragAndDropMovesTheSelection() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        e.window->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(e.window.get()));
        TGridView* sats = e.window->SatellitePages().cxGTV_SAT();
        e.window->PageControl()->setCurrentIndex(Tf_main::PageSatS);
        QTableView* table = sats->Table();
        QTRY_VERIFY(table->isVisible());
        sats->SetFocusedRecordIndex(6);
        // Press on satellite 6 and move: through the window, as a mouse delivers it, the drag starts.
        QSignalSpy started(sats, &TGridView::DragStarted);
        QWindow* window = e.window->windowHandle();
        const auto at = [&](const QPoint& p) { return table->viewport()->mapTo(e.window.get(), p); };
        const QPoint from = table->visualRect(table->model()->index(6, 1)).center();
        QTest::mousePress(window, Qt::LeftButton, {}, at(from));
        for (int dy = 4; dy <= 40; dy += 4)
            QTest::mouseMove(window, at(from - QPoint(0, dy)));
        QCOMPARE(started.count(), 1);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(from - QPoint(0, 40)));
        // The offscreen platform runs no drag loop, so the events of the drag itself are sent here:
        // entering, moving just above row 1, dropping.
        const QRect row1 = table->visualRect(table->model()->index(1, 1));
        const QPointF to(row1.center().x(), row1.top() + 2);
        QWidget* viewport = table->viewport();
        const std::unique_ptr<QMimeData> foreign(e.window->SatellitePages().cxGTV_TP()->NewDragData());
        QDragEnterEvent foreignEnter(to.toPoint(), Qt::MoveAction, foreign.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &foreignEnter);
        QVERIFY(!foreignEnter.isAccepted()); // rows of another grid are not dropped here

        const std::unique_ptr<QMimeData> data(sats->NewDragData());
        QDragEnterEvent enter(to.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(to.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(to, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(NameToStr(e.db->SatList[1].Name), std::string("SAT6"));
        QCOMPARE(NameToStr(e.db->SatList[2].Name), std::string("SAT1"));
        // Transponders followed their satellite.
        QCOMPARE(int(e.db->TPList[6].SatIndex), 1);
        QCOMPARE(sats->FocusedRecordIndex(), 1);
    }

    void copyTakesTheRowsAsShown() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->SortByColumn(4, Qt::DescendingOrder); // by SID
        channels->SetSearchText(QStringLiteral("ch2"));
        channels->Table()->selectAll();
        QTest::keySequence(channels->Table(), QKeySequence::Copy);
        QStringList expected;
        QStringList header;
        for (int c = 0; c < channels->ColumnCount(); ++c)
            header << channels->Column(c).caption;
        expected << header.join(u'\t');
        for (int row = 0; row < channels->RowCount(); ++row)
            expected << RowTexts(channels, channels->RecordAtRow(row)).join(u'\t');
        QCOMPARE(channels->RowCount(), 11); // CH2, CH20 ... CH29
        QCOMPARE(QGuiApplication::clipboard()->text(), expected.join(u'\n') + u'\n');
        QVERIFY(QGuiApplication::clipboard()->text().section(u'\n', 1, 1).contains(QStringLiteral("CH29")));
    }

    void searchCombinesWithTheHeaderFilters() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->ApplyFilterBoxEntry(1, 4 + channels->FilterValues(1).indexOf(QStringLiteral("SAT2")));
        QCOMPARE(channels->RowCount(), 4); // CH2, CH10, CH18, CH26
        channels->SearchField()->setText(QStringLiteral("ch1"));
        QCOMPARE(channels->RowCount(), 2); // CH10, CH18
        QCOMPARE(channels->RecordAtRow(0), 10);
        // Escape clears the search; the header filter stays.
        QTest::keyClick(channels->SearchField(), Qt::Key_Escape);
        QCOMPARE(channels->SearchField()->text(), QString());
        QCOMPARE(channels->RowCount(), 4);
        // A number column is searched as shown: "10002" is transponder 2's frequency.
        TGridView* tps = e.window->SatellitePages().cxGTV_TP();
        tps->SearchField()->setText(QStringLiteral("10002"));
        QCOMPARE(tps->RowCount(), 1);
    }
};

QTEST_MAIN(ArrangeTest)
#include "ArrangeTest.moc"
