// Arranging and finding in the real editor: moving records with the keys and by drag and drop, copying
// rows as text, and the quick search.

#include "EditorFixture.h"
#include "database/DatabaseOps.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"
#include "widgets/FilterBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
        QCOMPARE(e.window->statusBar()->currentMessage(), QStringLiteral("Sort by No to move records"));

        channels->SortByColumn(0, Qt::AscendingOrder); // by No: the list's own order again
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(NameToStr(e.db->ChannelsS[4].Name), std::string("CH5"));

        channels->SortByColumn(4, Qt::DescendingOrder); // by SID, with rows left out: still refused
        channels->SetSearchText(QStringLiteral("CH1"));
        const auto sorted = CopyDb(*e.db);
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier);
        QVERIFY(IdenticalStore(*e.db, *sorted));
    }

    void aFilteredViewMovesPastTheShownNeighbours() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        e.window->PageControl()->setCurrentIndex(Tf_main::PageChannelS);
        // The channels of one satellite: CH2, CH10, CH18, CH26 of 32.
        channels->ApplyFilterBoxEntry(1, 4 + channels->FilterValues(1).indexOf(QStringLiteral("SAT2")));
        QCOMPARE(channels->FilterBar()->CountText(), QStringLiteral("4 of 32"));
        QCOMPARE(e.window->statusBar()->findChild<QLabel*>(QStringLiteral("shownCount"))->text(),
                 QStringLiteral("4 of 32"));
        channels->SetFocusedRecordIndex(18);
        const auto before = CopyDb(*e.db);
        auto expected = CopyDb(*before);
        // Each step as the same record's "No" change would make it: the hidden channels between keep their
        // order, and the shown neighbour is passed.
        struct Step {
            Qt::Key key;
            int from, to;
        };
        for (const Step step : {Step{Qt::Key_Up, 18, 10},     // before CH10, past CH11..CH17
                                Step{Qt::Key_Down, 10, 11},   // after CH10 (its hidden followers stay after it)
                                Step{Qt::Key_End, 11, 26},    // after CH26, the last one shown
                                Step{Qt::Key_Home, 26, 2}}) { // before CH2, the first one shown
            QTest::keyClick(channels->Table(), step.key, Qt::AltModifier);
            MoveChannelS(*expected, static_cast<std::size_t>(step.from), static_cast<std::size_t>(step.to));
            QVERIFY(IdenticalStore(*e.db, *expected));
            QCOMPARE(channels->FocusedRecordIndex(), step.to);
        }
        QTest::keyClick(channels->Table(), Qt::Key_Up, Qt::AltModifier); // first shown already: no step
        QCOMPARE(e.window->History().UndoCount(), 4u);
        // A drop into the gap under the third shown row (CH10) lands right after CH10.
        channels->MoveSelected(TGridView::Move::Before, channels->BeforeShownRow(3));
        MoveChannelS(*expected, 2, 11);
        QVERIFY(IdenticalStore(*e.db, *expected));

        // What is saved is exactly those moves.
        const QString saved = e.Path(QStringLiteral("saved.db6"));
        e.prompter.fileAnswers = {saved};
        e.prompter.confirmAnswers = {false, false, false};
        e.window->dxBLB_SaveClick();
        auto read = NewDb();
        QVERIFY(ReadDatabase(QFile::encodeName(saved).toStdString(), *read).ok());
        QVERIFY(IdenticalStore(*read, *expected));
        while (e.window->History().UndoCount() > 0)
            e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *before));
        channels->ClearFilter();
        QCOMPARE(channels->FilterBar()->CountText(), QString());
    }

    void moveToPositionAsksForANo() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->SortByColumn(3, Qt::DescendingOrder); // the No asked for is the list's, whatever the sort
        channels->SelectRecord(5, false);
        channels->SelectRecord(2, true);
        const auto before = CopyDb(*e.db);
        QAction* moveTo =
            e.window->SatellitePages().pmChannels()->findChild<QAction*>(QStringLiteral("pmChannelsMoveTo"));
        QVERIFY(moveTo);
        // Refused answers change nothing and say why.
        for (const char* answer : {"0", "33", "two", ""}) {
            e.prompter.inputAnswers = {QString::fromLatin1(answer)};
            moveTo->trigger();
            QVERIFY(IdenticalStore(*e.db, *before));
        }
        QCOMPARE(e.prompter.errors.size(), 4);
        QCOMPARE(e.prompter.errors.last(),
                 QStringLiteral("Nothing was moved: the No must be a whole number from 1 to 32."));
        QCOMPARE(e.prompter.inputs.last(),
                 QStringLiteral("Move to position|Move the selected records to No (1 to 32):|3"));
        // No 2: the first selected lands there, the other right after it, as two "No" changes make it.
        e.prompter.inputAnswers = {QStringLiteral("2")};
        moveTo->trigger();
        auto expected = CopyDb(*before);
        MoveChannelS(*expected, 2, 1);
        MoveChannelS(*expected, 5, 2);
        QVERIFY(IdenticalStore(*e.db, *expected));
        QCOMPARE(Sorted(channels->SelectedRecordIndexes()), std::vector<int>({1, 2}));
        QVERIFY(e.prompter.Idle());
    }

    void makeThisSortTheOrderRenumbersAsShown() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* tps = e.window->SatellitePages().cxGTV_TP();
        tps->SortByColumn(3, Qt::DescendingOrder);  // by frequency: 10015 ... 10000
        tps->SetSearchText(QStringLiteral("1000")); // 10000 ... 10009 shown
        const auto before = CopyDb(*e.db);
        e.window->SatellitePages().pmTPs()->findChild<QAction*>(QStringLiteral("pmTPsSortOrder"))->trigger();
        // The shown ones in the shown order, then the hidden ones in their own order; channels follow.
        std::vector<std::size_t> order = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12, 13, 14, 15};
        auto expected = CopyDb(*before);
        ReorderList(*expected, TListId::Transponders, -1, order);
        QVERIFY(IdenticalStore(*e.db, *expected));
        QCOMPARE(int(e.db->TPList[0].Frequency), 10009);
        QCOMPARE(int(e.db->ChannelsS[9].TPIndex), 0); // CH9 is on the transponder of 10009 MHz
        QCOMPARE(LabelText(TTextConstants(), e.window->History().NextUndo()->label),
                 std::string("renumber 16 records"));
        // Once more changes nothing: no step.
        e.window->SatellitePages().pmTPs()->findChild<QAction*>(QStringLiteral("pmTPsSortOrder"))->trigger();
        QCOMPARE(e.window->History().UndoCount(), 1u);
        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *before));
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
