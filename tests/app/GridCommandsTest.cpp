// What the grid commands act on in the real editor: the keys select where they move, the commands act on
// the selection the user sees, a filter never adds a row to it; numbers compare as numbers everywhere; the
// keyboard's way through the window.

#include "EditorFixture.h"
#include "satellite/ChannelDialog.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"
#include "widgets/FilterFile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;

namespace {

QList<int> SortedList(QList<int> records) {
    std::sort(records.begin(), records.end());
    return records;
}

QStringList Names(const TDatabase& db) {
    QStringList names;
    for (std::size_t c = 0; c < db.ChannelSCount; ++c)
        names << QString::fromStdString(NameToStr(db.ChannelsS[c].Name));
    return names;
}

QStringList ChannelNames(int from, int to) {
    QStringList names;
    for (int c = from; c < to; ++c)
        names << QStringLiteral("CH%1").arg(c);
    return names;
}

void ClickRow(TGridView* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTableView* table = grid->Table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                      table->visualRect(table->model()->index(row, 3)).center());
}

} // namespace

class GridCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void theKeysSelectWhereTheyMoveAndCommandsActOnTheSelection() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        QTableView* table = channels->Table();
        // Click channel 3, Ctrl+End, Delete: only the last channel goes, the one shown selected.
        ClickRow(channels, 2);
        QCOMPARE(channels->SelectedRecordIndexes(), QList<int>({2}));
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(channels->FocusedRecordIndex(), 31);
        QCOMPARE(channels->SelectedRecordIndexes(), QList<int>({31}));
        e.prompter.confirmAnswers = {true};
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(Names(*e.db), ChannelNames(0, 31));

        // Ctrl+Home, Ctrl+Down, then Shift to extend and Ctrl+Space to take the focused row out again: Enter,
        // Ctrl+C and Alt+Down then act on CH1 and CH2, the rows shown selected, the focused one among them.
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(channels->SelectedRecordIndexes(), QList<int>({0}));
        QTest::keyClick(table, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(SortedList(channels->SelectedRecordIndexes()), QList<int>({1, 2, 3}));
        QTest::keyClick(table, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(SortedList(channels->SelectedRecordIndexes()), QList<int>({1, 2}));
        QCOMPARE(channels->FocusedRecordIndex(), 2);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(e.shown.size(), 1);
        QCOMPARE(e.window->ChannelsDialog()->EditIndex(), 2);
        QTest::keySequence(table, QKeySequence::Copy);
        const QStringList copied = QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 3);
        QVERIFY(copied[1].contains(QStringLiteral("\tCH1\t")) && copied[2].contains(QStringLiteral("\tCH2\t")));
        QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(Names(*e.db).mid(0, 4), QStringList({"CH0", "CH3", "CH1", "CH2"}));
    }

    void aFilterNeverAddsARowToTheSelection() {
        TEditorFixture e;
        auto store = MoveStore();
        for (std::size_t c = 0; c < store->ChannelSCount; ++c)
            store->ChannelsS[c].VideoCodec = c % 4 == 0 ? 1 : 0; // H.264 : MPEG2
        e.StartWith(*store);
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        const int codec = 9;
        QCOMPARE(channels->Column(codec).caption, QStringLiteral("Video Codec"));
        // The focused channel is H.264; showing the MPEG2 ones keeps the other selected channel only.
        channels->SelectRecord(5, false);
        channels->SelectRecord(4, true);
        channels->ApplyFilterBoxEntry(codec, 4 + channels->FilterValues(codec).indexOf(QStringLiteral("MPEG2")));
        QCOMPARE(channels->SelectedRecordIndexes(), QList<int>({5}));
        QCOMPARE(channels->FocusedRecordIndex(), 5);
        channels->ClearFilter();
        // "does not equal" hiding the one selected channel: nothing is selected, and Delete asks nothing.
        channels->SelectRecord(8, false);
        channels->SetColumnFilter(codec,
                                  TFilterNode::Condition(codec, TFilterOperator::NotEqual, {QStringLiteral("H.264")}));
        QVERIFY(channels->SelectedRecordIndexes().isEmpty());
        QCOMPARE(channels->FocusedRecordIndex(), -1);
        QTest::keyClick(channels->Table(), Qt::Key_Delete);
        QVERIFY(e.prompter.confirms.isEmpty());
        QCOMPARE(e.db->ChannelSCount, 32);
    }

    void numbersCompareAsNumbers() {
        TEditorFixture e;
        auto store = MoveStore();
        const int sids[] = {625, 20000, 5, 1000, 20001, 999, 15000, 300};
        store->ChannelSCount = 8;
        for (std::size_t c = 0; c < 8; ++c)
            store->ChannelsS[c].SID = static_cast<std::uint16_t>(sids[c]);
        store->ChannelsT[0].Frequency = 474250;
        e.StartWith(*store);
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        const int sid = 4;
        QCOMPARE(channels->Column(sid).caption, QStringLiteral("SID"));
        QVERIFY(channels->Column(sid).Numeric());
        QCOMPARE(channels->DisplayText(0, sid), QStringLiteral("625")); // shown as before
        for (const int pid : {5, 6, 7})
            QVERIFY(channels->Column(pid).Numeric());

        // The header sort and the drop-down's values, by value.
        channels->SortByColumn(sid, Qt::AscendingOrder);
        QList<int> order;
        for (int row = 0; row < channels->RowCount(); ++row)
            order << channels->RecordAtRow(row);
        QCOMPARE(order, QList<int>({2, 7, 0, 5, 3, 6, 1, 4}));
        QCOMPARE(channels->FilterValues(sid),
                 QStringList({"5", "300", "625", "999", "1000", "15000", "20000", "20001"}));
        // "SID between 1000 and 20000", typed as the custom filter takes it.
        const std::optional<QVariantList> values = ParseConditionValues(
            channels->Column(sid), TFilterOperator::Between, QStringLiteral("1000"), QStringLiteral("20000"));
        QVERIFY(values);
        channels->SetColumnFilter(sid, TFilterNode::Condition(sid, TFilterOperator::Between, *values));
        QCOMPARE(SortedList(QList<int>({channels->RecordAtRow(0), channels->RecordAtRow(1), channels->RecordAtRow(2)})),
                 QList<int>({1, 3, 6}));
        QCOMPARE(channels->RowCount(), 3);

        // A .flt stores the numbers as numbers; one with quoted numbers still opens.
        const QByteArray written = FilterToFlt(channels->Filter(), channels->Model()->Columns());
        QVERIFY2(written.contains("1000,") && !written.contains("\"1000\""), written.constData());
        const QByteArray quoted = R"({"format": "ztq-filter", "version": 1, "root": {"group": "and", "items": [
            {"column": "SID", "operator": "between", "values": ["1000", "20000"]}]}})";
        QCOMPARE(FilterFromFlt(quoted, channels->Model()->Columns()), std::optional(channels->Filter()));

        // The quick search finds a number typed with either decimal separator.
        TGridView* terrestrial = e.window->TerrestrialPages().ChannelGrid();
        QCOMPARE(terrestrial->DisplayText(0, 3), QStringLiteral("474.25 MHz"));
        for (const char* typed : {"474,25", "474.25", "74,2"}) {
            terrestrial->SetSearchText(QString::fromLatin1(typed));
            QCOMPARE(terrestrial->RowCount(), 1);
        }
        terrestrial->SetSearchText(QStringLiteral("474,3"));
        QCOMPARE(terrestrial->RowCount(), 0);
        terrestrial->SetLocale(QLocale(QLocale::German)); // "474,25 MHz" on screen
        terrestrial->SetSearchText(QStringLiteral("474.25"));
        QCOMPARE(terrestrial->RowCount(), 1);
    }

    void tabWalksTheWindowFromTopToBottom() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        // Round the window once with Tab, from the first ribbon button.
        QToolButton* load = e.window->findChild<QToolButton*>(QStringLiteral("dxBarLargeButton1"));
        QVERIFY(load);
        load->setFocus(Qt::TabFocusReason);
        QList<QWidget*> walk;
        for (int i = 0; i < 60 && (walk.isEmpty() || QApplication::focusWidget() != load); ++i) {
            walk << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QStringList names;
        for (QWidget* w : walk)
            names << w->objectName() + u':' + QString::fromLatin1(w->metaObject()->className());
        const auto at = [&](QWidget* w) { return walk.indexOf(w); };
        QWidget* tabs = e.window->PageControl()->tabBar();
        QWidget* language = e.window->findChild<QComboBox*>(QStringLiteral("cxCB_Lang"));
        QVERIFY2(at(tabs) > at(load) && at(channels->SearchField()) > at(tabs) &&
                     at(channels->Table()) == at(channels->SearchField()) + 1 && at(language) > at(channels->Table()),
                 qPrintable(names.join(u' ')));
        channels->Table()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(channels->Table(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), channels->SearchField());
    }
};

QTEST_MAIN(GridCommandsTest)
#include "GridCommandsTest.moc"
