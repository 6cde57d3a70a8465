// Grid filters: the operators over number, decimal and text columns, groups, the column filters of the
// drop-down and the custom dialog, the filter builder and its .flt files, the filter bar, and the texts.

#include "ScriptedPrompter.h"
#include "editor/GridPage.h"
#include "widgets/CustomFilterDialog.h"
#include "widgets/FilterBar.h"
#include "widgets/FilterBuilder.h"
#include "widgets/FilterDropDown.h"
#include "widgets/FilterFile.h"
#include "widgets/GridModel.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <random>

using namespace db;
using namespace widgets;
using namespace editor;

// Registering the operator enum lets it travel through QVariant, so
// QTest::addColumn<TFilterOperator> and QFETCH can carry it in the data rows of operators.
Q_DECLARE_METATYPE(TFilterOperator)

namespace {

// Values 0, 1 and 2 follow the order of Columns(). The tests use them both as column numbers and
// as indices of the builder's column box.
enum Column { No, Freq, Name };

// Freq's format "0.00 MHz" decides the text the grid shows, with two decimals and the unit. Every
// expectation on shown frequencies, such as "474.12 MHz" or "2499.25 MHz", rests on it.
std::vector<TGridColumn> Columns() {
    return {
        {"No", TColumnKind::Integer, Qt::AlignRight, {}},
        {"Freq", TColumnKind::Float, Qt::AlignRight, "0.00 MHz"},
        {"Name", TColumnKind::Text, Qt::AlignLeft, {}},
    };
}

// Record 1's frequency lies halfway between two shown values and shows as "474.12 MHz"; record 3 is blank
// in every column.
void Fill(TGridView& g) {
    // The records are 0 to 4 in list order. Their numbers are 1, 2, 10, blank and 20; their names
    // differ in case and separators so that case-blind text comparison and like patterns can be
    // told apart.
    const QList<QVariantList> rows = {
        {1, 474.0, "Astra 19.2E"},    {2, 474.125, "astra 28.2E"}, {10, 11493.75, "Hotbird_13E"},
        {QVariant(), QVariant(), ""}, {20, 64.02, "Thor 1W"},
    };
    // The record count is set before the cells are written, all inside one update bracket.
    g.BeginUpdate();
    g.SetRecordCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Three columns per record, matching Columns().
        for (int c = 0; c < 3; ++c)
            g.SetValue(r, c, rows[r][c]);
    }
    g.EndUpdate();
}

// Collects the record behind each visible row, which is what a filter decides on.
QList<int> Shown(const TGridView& g) {
    QList<int> records;
    for (int row = 0; row < g.RowCount(); ++row)
        records << g.RecordAtRow(row);
    // Sorted so that the expected lists do not depend on the order in which the grid shows its
    // rows.
    std::sort(records.begin(), records.end());
    return records;
}

// Values default to empty for the blank tests, which take none.
TFilterNode Cond(int column, TFilterOperator op, QVariantList values = {}) {
    return TFilterNode::Condition(column, op, std::move(values));
}

TFilterNode Group(TFilterBoolOperator op, std::vector<TFilterNode> children) {
    return TFilterNode::Group(op, std::move(children));
}

using Op = TFilterOperator;
using Bool = TFilterBoolOperator;

} // namespace

// Each slot builds its own grid and fills it, so no slot depends on what another left behind.
// QVERIFY and QCOMPARE inside the modal-runner lambdas fail the test but only leave the lambda, so
// results that matter afterwards are also checked outside it.
class FilterTest : public QObject {
    Q_OBJECT

private slots:
    // One data row per case, named after it. The record lists are written sorted, as Shown returns
    // them.
    void operators_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<TFilterOperator>("op");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("records");
        // Worked examples: "no like 1%" keeps records 0 and 2, whose shown numbers are 1 and 10.
        // Between takes its bounds in either order, so {10, 2} still keeps 2 and 10. "freq =
        // stored" with 474.125 keeps nothing, since record 1 is compared by its shown 474.12.
        const struct {
            const char* name;
            int column;
            Op op;
            QVariantList values;
            QList<int> records;
        } cases[] = {
            // A number column: numbers compare as numbers ("10" after "2"), a blank cell fits no comparison
            // and so every negation; like matches the shown text.
            {"no =", No, Op::Equal, {10.0}, {2}},
            {"no <>", No, Op::NotEqual, {10.0}, {0, 1, 3, 4}},
            {"no <", No, Op::Less, {10.0}, {0, 1}},
            {"no <=", No, Op::LessEqual, {10.0}, {0, 1, 2}},
            {"no >", No, Op::Greater, {10.0}, {4}},
            {"no >=", No, Op::GreaterEqual, {10.0}, {2, 4}},
            {"no like 1%", No, Op::Like, {"1%"}, {0, 2}},
            {"no like _0", No, Op::Like, {"_0"}, {2, 4}},
            {"no not like 1%", No, Op::NotLike, {"1%"}, {1, 3, 4}},
            {"no between", No, Op::Between, {2.0, 10.0}, {1, 2}},
            {"no between reversed", No, Op::Between, {10.0, 2.0}, {1, 2}},
            {"no not between", No, Op::NotBetween, {10.0, 2.0}, {0, 3, 4}},
            {"no in", No, Op::InList, {1.0, 20.0}, {0, 4}},
            {"no not in", No, Op::NotInList, {1.0, 20.0}, {1, 2, 3}},
            {"no blank", No, Op::IsNull, {}, {3}},
            {"no not blank", No, Op::IsNotNull, {}, {0, 1, 2, 4}},
            // A decimal column compares the number it shows: 474.125 shows, and equals, 474.12.
            {"freq = shown", Freq, Op::Equal, {474.12}, {1}},
            {"freq = stored", Freq, Op::Equal, {474.125}, {}},
            {"freq <>", Freq, Op::NotEqual, {474.0}, {1, 2, 3, 4}},
            {"freq <", Freq, Op::Less, {474.12}, {0, 4}},
            {"freq <=", Freq, Op::LessEqual, {474.12}, {0, 1, 4}},
            {"freq >", Freq, Op::Greater, {474.0}, {1, 2}},
            {"freq >=", Freq, Op::GreaterEqual, {474.0}, {0, 1, 2}},
            {"freq like 474%", Freq, Op::Like, {"474%"}, {0, 1}},
            {"freq like unit", Freq, Op::Like, {"%.75 mhz"}, {2}},
            {"freq not like", Freq, Op::NotLike, {"474%"}, {2, 3, 4}},
            {"freq between", Freq, Op::Between, {474.0, 11493.75}, {0, 1, 2}},
            {"freq between reversed", Freq, Op::Between, {11493.75, 474.0}, {0, 1, 2}},
            {"freq not between", Freq, Op::NotBetween, {474.12, 64.0}, {2, 3}},
            {"freq in", Freq, Op::InList, {64.02, 11493.75}, {2, 4}},
            {"freq not in", Freq, Op::NotInList, {64.02, 11493.75}, {0, 1, 3}},
            {"freq blank", Freq, Op::IsNull, {}, {3}},
            {"freq not blank", Freq, Op::IsNotNull, {}, {0, 1, 2, 4}},
            // A text column compares text without regard to case, in the grid's sort order.
            {"name =", Name, Op::Equal, {"ASTRA 19.2E"}, {0}},
            {"name <>", Name, Op::NotEqual, {"astra 19.2e"}, {1, 2, 3, 4}},
            {"name <", Name, Op::Less, {"b"}, {0, 1, 3}},
            {"name <=", Name, Op::LessEqual, {"hotbird_13e"}, {0, 1, 2, 3}},
            {"name >", Name, Op::Greater, {"HOTBIRD_13E"}, {4}},
            {"name >=", Name, Op::GreaterEqual, {"hotbird_13e"}, {2, 4}},
            {"name like %", Name, Op::Like, {"astra%"}, {0, 1}},
            {"name like _", Name, Op::Like, {"astra _8%"}, {1}},
            {"name like _ is any character", Name, Op::Like, {"%_13E"}, {2}},
            {"name like % inside", Name, Op::Like, {"h%13e"}, {2}},
            {"name like only %", Name, Op::Like, {"%"}, {0, 1, 2, 3, 4}},
            {"name like whole text", Name, Op::Like, {"astra"}, {}},
            {"name not like", Name, Op::NotLike, {"astra%"}, {2, 3, 4}},
            {"name between reversed", Name, Op::Between, {"thor 1w", "astra"}, {0, 1, 2, 4}},
            {"name not between", Name, Op::NotBetween, {"b", "i"}, {0, 1, 3, 4}},
            {"name in", Name, Op::InList, {"thor 1w", "ASTRA 28.2E"}, {1, 4}},
            {"name in long list", Name, Op::InList, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "HOTBIRD_13E"}, {2}},
            {"name not in", Name, Op::NotInList, {"thor 1w", "ASTRA 28.2E"}, {0, 2, 3}},
            {"name blank", Name, Op::IsNull, {}, {3}},
            {"name not blank", Name, Op::IsNotNull, {}, {0, 1, 2, 4}},
        };
        // Each case becomes one data row; the values go in as a QVariantList, the record indices
        // as a QList<int>.
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.column << c.op << c.values << c.records;
    }

    // A fresh, filled grid per row, filtered by one condition inside an AND group.
    void operators() {
        QFETCH(int, column);
        QFETCH(TFilterOperator, op);
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, records);
        TGridView g;
        g.SetColumns(Columns());
        Fill(g);
        g.SetFilter(Group(Bool::And, {Cond(column, op, values)}));
        // The comparison is on record indices, so a hidden blank record 3 shows as its absence.
        QCOMPARE(Shown(g), records);
        // The filter changes which rows show, never the records.
        QCOMPARE(g.RecordCount(), 5);
        // DisplayText reads by record here. Under "no =" only record 2 is shown, yet record 1's
        // shown frequency is still read and still has its rounded text.
        QCOMPARE(g.DisplayText(1, Freq), QStringLiteral("474.12 MHz"));
    }

    // One grid, with the filter replaced case by case. Each SetFilter must replace the last, not
    // combine with it, or the OR case after the empty AND result could not show four records.
    void groups() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g);
        // Keeps records 0 and 1: like ignores case, and the blank name of record 3 does not match.
        const TFilterNode astra = Cond(Name, Op::Like, {"astra%"});
        // Keeps records 2 and 4 (10 and 20); the blank number of record 3 fits no comparison.
        const TFilterNode big = Cond(No, Op::Greater, {5.0});
        const struct {
            TFilterNode filter;
            QList<int> records;
        } cases[] = {
            {Group(Bool::And, {astra, big}), {}},
            {Group(Bool::Or, {astra, big}), {0, 1, 2, 4}},
            {Group(Bool::NotAnd, {astra, Cond(No, Op::Equal, {1.0})}), {1, 2, 3, 4}},
            {Group(Bool::NotOr, {astra, big}), {3}},
            // Nested, and an empty group counts as no condition, also under NOT.
            {Group(Bool::And, {Group(Bool::Or, {astra, big}), Group(Bool::NotOr, {Cond(Freq, Op::Less, {100.0})}),
                               Group(Bool::NotAnd, {})}),
             {0, 1, 2}},
            {Group(Bool::Or, {Group(Bool::NotAnd, {}), Group(Bool::Or, {})}), {0, 1, 2, 3, 4}},
        };
        // The nested case works out as follows. The OR gives 0, 1, 2 and 4. NOT OR of Freq < 100
        // removes record 4 (64.02) and keeps blank record 3. The empty NOT AND group is dropped,
        // so their AND leaves 0, 1 and 2.
        for (const auto& c : cases) {
            g.SetFilter(c.filter);
            QCOMPARE(Shown(g), c.records);
        }
    }

    // Column filters are the conditions set per column, as the drop-down and the custom dialog set
    // them.
    void columnFiltersCombineWithAnd() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g);
        // "%a%" keeps records 0 and 1 only; "Hotbird_13E" and "Thor 1W" have no a. With No < 10
        // added, records 0 and 1 remain.
        g.SetColumnFilter(Name, Cond(Name, Op::Like, {"%a%"}));
        g.SetColumnFilter(No, Cond(No, Op::Less, {10.0}));
        QCOMPARE(Shown(g), QList<int>({0, 1}));
        QVERIFY(g.IsColumnFiltered(Name) && g.IsColumnFiltered(No) && !g.IsColumnFiltered(Freq));
        // A new filter on a column replaces its old one and keeps the others.
        g.SetColumnFilter(Name, Cond(Name, Op::Equal, {"astra 28.2e"}));
        QCOMPARE(Shown(g), QList<int>({1}));
        QCOMPARE(g.FilterText(), QStringLiteral("No < 10 AND Name = astra 28.2e"));
        // Entry 0 of a column's filter box is (All), which takes that column's filter away. The
        // name filter alone still keeps record 1.
        g.ApplyFilterBoxEntry(No, 0); // (All)
        QVERIFY(!g.IsColumnFiltered(No));
        QCOMPARE(Shown(g), QList<int>({1}));

        // A builder's filter that mixes columns: a column's drop-down takes that column's conditions out
        // of it and leaves the rest as it was.
        g.SetFilter(Group(Bool::Or, {Cond(Name, Op::Equal, {"Thor 1W"}), Cond(No, Op::Equal, {1.0})}));
        // A cross-column OR is no column filter of Name, although it holds a condition on Name.
        QVERIFY(!ColumnFilterOf(g.Filter(), Name));
        // Entry 3 adds Freq is not blank beside the OR. The OR keeps records 4 (Thor 1W) and 0 (No
        // = 1); both have a frequency, so 0 and 4 remain.
        g.ApplyFilterBoxEntry(Freq, 3); // (NonBlanks)
        QCOMPARE(Shown(g), QList<int>({0, 4}));
        // (All) on Name removes only Name's condition from inside the OR; the OR with just No = 1
        // stays as a group, as the expected tree shows.
        g.ApplyFilterBoxEntry(Name, 0);
        QCOMPARE(g.Filter(),
                 Group(Bool::And, {Group(Bool::Or, {Cond(No, Op::Equal, {1.0})}), Cond(Freq, Op::IsNotNull)}));
        QCOMPARE(Shown(g), QList<int>({0}));

        // Turning filtering off also drops the filter, so all five records show again.
        g.SetFilteringEnabled(false); // a grid without filtering shows every row
        QCOMPARE(g.RowCount(), 5);
        QVERIFY(g.Filter().IsEmpty());
    }

    // FilterText renders with the C locale here, so numbers use a point and the decimal column
    // uses its own format, e.g. 474.5 as "474.50 MHz".
    void filterBarReadsTheFilter() {
        std::vector<TGridColumn> columns = {
            {"Satellite", TColumnKind::Text, Qt::AlignLeft, {}},
            {"Frequency", TColumnKind::Integer, Qt::AlignRight, {}},
            {"Freq", TColumnKind::Float, Qt::AlignRight, "0.00 MHz"},
        };
        const TFilterTexts texts;
        // Captions come from the local column list, not from Columns(), so "Frequency" and "Freq"
        // are two different columns.
        const auto text = [&](const TFilterNode& f) { return FilterText(f, columns, texts, QLocale::c()); };
        // The outermost group prints without parentheses; between prints its two values joined by
        // "and".
        QCOMPARE(text(Group(Bool::And, {Cond(0, Op::Equal, {"Astra 19.2E"}), Cond(1, Op::Between, {10700, 11700})})),
                 QStringLiteral("Satellite = Astra 19.2E AND Frequency between 10700 and 11700"));
        // A nested NOT AND prints as NOT with its children in parentheses; blank prints as "is
        // blank"; an in-list prints comma-separated in parentheses.
        QCOMPARE(
            text(Group(Bool::Or, {Cond(0, Op::InList, {"A", "B"}),
                                  Group(Bool::NotAnd, {Cond(2, Op::GreaterEqual, {474.5}), Cond(0, Op::IsNull)})})),
            QStringLiteral("Satellite in (A, B) OR NOT (Freq >= 474.50 MHz AND Satellite is blank)"));
        // An empty text value prints as "<empty>". A nested group with a single child prints bare,
        // with no parentheses, as "Frequency <> 1".
        QCOMPARE(text(Group(Bool::And, {Group(Bool::Or, {Cond(0, Op::NotLike, {"%HD"}), Cond(0, Op::Equal, {""})}),
                                        Group(Bool::Or, {Cond(1, Op::NotEqual, {1})})})),
                 QStringLiteral("(Satellite not like %HD OR Satellite = <empty>) AND Frequency <> 1"));
        // An empty root gives an empty text.
        QCOMPARE(text(Group(Bool::And, {})), QString());

        // In the grid: shown while a filter is active, with its buttons.
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g);
        // The grid is shown so that the filter bar's isVisible reflects whether a filter is
        // active.
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(!g.FilterBar()->isVisible());
        // Entries before 4 are the fixed ones, so 4 + 1 is the second value of the name list,
        // "astra 28.2E".
        g.ApplyFilterBoxEntry(Name, 4 + 1); // "astra 28.2E"
        QVERIFY(g.FilterBar()->isVisible());
        QCOMPARE(g.FilterBar()->FilterText(), QStringLiteral("Name = astra 28.2E"));
        // The bar rebuilds its text from the current caption, so a caption change shows at once.
        g.SetColumnCaption(Name, QStringLiteral("Kanal"));
        QCOMPARE(g.FilterBar()->FilterText(), QStringLiteral("Kanal = astra 28.2E"));
        int opened = 0;
        // The modal runner replaces running the dialog; here it only counts builder dialogs, so
        // the click opens nothing on screen.
        g.SetModalRunner([&](QDialog* d) { opened += qobject_cast<TFilterBuilderDialog*>(d) != nullptr; });
        g.FilterBar()->BuilderButton()->click();
        QCOMPARE(opened, 1);
        // Clear empties the filter, hides the bar and brings all five rows back.
        g.FilterBar()->ClearButton()->click();
        QVERIFY(g.Filter().IsEmpty());
        QVERIFY(!g.FilterBar()->isVisible());
        QCOMPARE(g.RowCount(), 5);
    }

    void dropDownSearchesAndTicks() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Text compares without regard to case, so "Astra 19.2E" and "astra 28.2E" are two values but
        // an "ASTRA 19.2E" would have been one with the first.
        QCOMPARE(g.FilterValues(Name), QStringList({"Astra 19.2E", "astra 28.2E", "Hotbird_13E", "Thor 1W"}));
        // The values are ordered by number, not by text, and come in their shown form. 474.0 and
        // 474.125 are two entries because they show differently; the blank record adds none.
        QCOMPARE(g.FilterValues(Freq), QStringList({"64.02 MHz", "474.00 MHz", "474.12 MHz", "11493.75 MHz"}));

        // Typing narrows the values; Return takes the first that is left.
        g.OpenFilterDropDown(Name);
        TFilterDropDown* d = g.FilterDropDown();
        QVERIFY(d->Search()->hasFocus());
        // "TRA" matches both astras regardless of case and hides Hotbird and Thor; the fixed
        // entries stay visible.
        QTest::keyClicks(d->Search(), "TRA");
        QListWidget* list = d->List();
        QList<bool> hidden;
        for (int i = 0; i < list->count(); ++i)
            hidden << list->isRowHidden(i);
        QCOMPARE(hidden, QList<bool>({false, false, false, false, false, false, true, true}));
        // The current row moves to the first value still shown, entry 4.
        QCOMPARE(list->currentRow(), 4);
        QTest::keyClick(d->Search(), Qt::Key_Return);
        // QTRY_VERIFY polls, so the drop-down may close after the key event has been handled.
        QTRY_VERIFY(!g.FilterDropDown());
        QCOMPARE(Shown(g), QList<int>({0}));

        // Space ticks from the list, and each tick applies at once; the drop-down stays open.
        g.OpenFilterDropDown(Freq);
        d = g.FilterDropDown();
        list = d->List();
        // Down from the search box moves the focus into the list, where Space ticks.
        QTest::keyClick(d->Search(), Qt::Key_Down); // into the list
        QVERIFY(list->hasFocus());
        // Entry 5 is 474.00 MHz, the second frequency value; with Name = Astra 19.2E still
        // applied, only record 0 passes.
        list->setCurrentRow(4 + 1);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(Shown(g), QList<int>({0}));
        // Entry 7 is 11493.75 MHz. The tick joins the first in an in-list, but the name condition
        // still keeps only record 0.
        list->setCurrentRow(4 + 3);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(Shown(g), QList<int>({0}));    // Name = Astra 19.2E still holds
        g.ApplyFilterBoxEntry(Name, 0);         // (All) for the name
        QCOMPARE(Shown(g), QList<int>({0, 2})); // 474.00 or 11493.75
        QVERIFY(g.FilterDropDown());
        QCOMPARE(g.FilterText(), QStringLiteral("Freq in (474.00 MHz, 11493.75 MHz)"));
        // Return ends the ticking and closes, keeping what was applied.
        QTest::keyClick(list, Qt::Key_Return); // done
        QTRY_VERIFY(!g.FilterDropDown());
        QCOMPARE(Shown(g), QList<int>({0, 2}));

        // Opened again, it shows the ticks; a click on a value's text takes that value alone.
        g.OpenFilterDropDown(Freq);
        d = g.FilterDropDown();
        // The ticks are restored from the applied in-list: entries 5 and 7.
        QCOMPARE(d->Ticked(), QList<int>({5, 7}));
        // Entry 6 is 474.12 MHz. The click lands 20 pixels right of the item's centre, on its
        // text, which selects that value alone and closes.
        const QRect third = d->List()->visualItemRect(d->List()->item(4 + 2));
        QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, third.center() + QPoint(20, 0));
        QTRY_VERIFY(!g.FilterDropDown());
        QCOMPARE(Shown(g), QList<int>({1}));
        // ... and a click on its check box ticks it.
        g.OpenFilterDropDown(Freq);
        d = g.FilterDropDown();
        const QRect first = d->List()->visualItemRect(d->List()->item(4));
        // A click 6 pixels from the item's left edge lands on the check box of entry 4 (64.02
        // MHz). It ticks, beside 474.12, and keeps the drop-down open.
        QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 6, first.center().y()));
        QCOMPARE(d->Ticked(), QList<int>({4, 6}));
        QCOMPARE(Shown(g), QList<int>({1, 4}));
        // Escape closes without undoing the ticks, which were applied as they were made.
        QTest::keyClick(d->List(), Qt::Key_Escape);
        QTRY_VERIFY(!g.FilterDropDown());
        QCOMPARE(Shown(g), QList<int>({1, 4}));
    }

    // The custom dialog opens from filter box entry 1 of a column and is driven through the modal
    // runner by the current `user` lambda.
    void customFilterDialog() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g);
        std::function<void(TCustomFilterDialog*)> user;
        // `user` is reassigned before each opening; the runner calls whichever lambda is current.
        g.SetModalRunner([&](QDialog* d) { user(qobject_cast<TCustomFilterDialog*>(d)); });

        // Two conditions joined by OR, one with wildcards.
        user = [](TCustomFilterDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Custom Filter"));
            QVERIFY(d->findChild<QLabel*>(QStringLiteral("column"))->text() == QStringLiteral("Name"));
            QStringList labels;
            for (QLabel* l : d->findChildren<QLabel*>())
                labels << l->text();
            QVERIFY(labels.contains(QStringLiteral("Show rows where:")));
            QVERIFY(labels.contains(QStringLiteral("Use _ to represent any single character")));
            QVERIFY(labels.contains(QStringLiteral("Use % to represent any series of characters")));
            QCOMPARE(d->OperatorBox(0)->currentText(), QStringLiteral("equals")); // a new filter
            QCOMPARE(d->OperatorBox(1)->currentText(), QString());                // no second condition
            // Four distinct names; the blank record adds no value.
            QCOMPARE(d->ValueBox(0)->count(), 4);                                 // the column's values
            // "astra _9%" matches "Astra 19.2E", where _ takes the 1, and not "astra 28.2E".
            d->SetOperator(0, Op::Like);
            d->ValueBox(0)->setEditText(QStringLiteral("astra _9%"));
            d->OrButton()->setChecked(true);
            d->SetOperator(1, Op::Equal);
            // Index 3 is "Thor 1W", the last of the four names in case-blind order. With OR,
            // records 0 and 4 pass.
            d->ValueBox(1)->setCurrentIndex(3); // "Thor 1W"
            QVERIFY(d->PressOk());
        };
        g.ApplyFilterBoxEntry(Name, 1);
        QCOMPARE(Shown(g), QList<int>({0, 4}));
        QCOMPARE(g.FilterText(), QStringLiteral("Name like astra _9% OR Name = Thor 1W"));

        // Opened again, it shows that filter; between takes two values, in a list.
        user = [](TCustomFilterDialog* d) {
            QCOMPARE(d->OperatorBox(0)->currentText(), QStringLiteral("like"));
            QCOMPARE(d->ValueBox(0)->currentText(), QStringLiteral("astra _9%"));
            QVERIFY(d->OrButton()->isChecked());
            QCOMPARE(d->ValueBox(1)->currentText(), QStringLiteral("Thor 1W"));
            d->SetOperator(0, Op::Between);
            // Between shows the second value box, which is hidden for single-value operators.
            QVERIFY(!d->SecondValueBox(0)->isHidden());
            d->ValueBox(0)->setEditText(QStringLiteral("b"));
            d->SecondValueBox(0)->setEditText(QStringLiteral("A"));
            d->SetOperator(1, Op::InList);
            d->ValueBox(1)->setEditText(QStringLiteral("thor 1w; hotbird_13e"));
            d->AndButton()->setChecked(true);
            QVERIFY(d->PressOk());
        };
        g.ApplyFilterBoxEntry(Name, 1);
        QCOMPARE(Shown(g), QList<int>({}));
        QCOMPARE(g.FilterText(), QStringLiteral("Name between b and A AND Name in (thor 1w, hotbird_13e)"));

        // A number column refuses what is not a number and stays open; units and either decimal point do.
        bool refused = false;
        // `refused` carries the first PressOk result out of the lambda, because a failed check
        // inside it would only leave the lambda.
        user = [&](TCustomFilterDialog* d) {
            QCOMPARE(d->OperatorBox(0)->currentText(), QStringLiteral("equals"));
            d->SetOperator(0, Op::GreaterEqual);
            d->ValueBox(0)->setEditText(QStringLiteral("474 MHz x"));
            refused = !d->PressOk();
            QVERIFY(d->ErrorLabel()->isVisibleTo(d));
            QCOMPARE(d->ErrorLabel()->text(), QStringLiteral("Invalid value"));
            // A comma decimal point and the unit are accepted. The condition joins the name filter
            // with AND, and the Freq value is shown in the column's format.
            d->ValueBox(0)->setEditText(QStringLiteral("474,12 MHz"));
            QVERIFY(d->PressOk());
            QVERIFY(!d->ErrorLabel()->isVisibleTo(d));
        };
        g.ApplyFilterBoxEntry(Freq, 1);
        QVERIFY(refused);
        QCOMPARE(g.FilterText(),
                 QStringLiteral("Name between b and A AND Name in (thor 1w, hotbird_13e) AND Freq >= 474.12 MHz"));

        // Cancel changes nothing; OK with no condition takes the column's filter away.
        const TFilterNode before = g.Filter();
        // reject leaves the grid's filter untouched, even after an operator was changed in the
        // dialog.
        user = [](TCustomFilterDialog* d) {
            d->SetOperator(0, Op::IsNull);
            d->reject();
        };
        g.ApplyFilterBoxEntry(Freq, 1);
        QCOMPARE(g.Filter(), before);
        // No operator means no condition: OK then removes only Freq's column filter, and Name's
        // stays.
        user = [](TCustomFilterDialog* d) {
            d->SetOperator(0, std::nullopt);
            QVERIFY(d->PressOk());
        };
        g.ApplyFilterBoxEntry(Freq, 1);
        QVERIFY(!g.IsColumnFiltered(Freq));
        QVERIFY(g.IsColumnFiltered(Name));
    }

    void filterBuilder() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g);
        // A column filter set first shows up in the builder as a condition under the root.
        g.SetColumnFilter(No, Cond(No, Op::Greater, {1.0}));
        std::function<void(TFilterBuilderDialog*)> user;
        g.SetModalRunner([&](QDialog* d) { user(qobject_cast<TFilterBuilderDialog*>(d)); });

        user = [&](TFilterBuilderDialog* b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("Filter builder"));
            QCOMPARE(b->RowCount(), 2); // the root and "No > 1"
            QCOMPARE(b->OperatorBox(1)->currentText(), QStringLiteral("is greater than"));
            QCOMPARE(b->ValueBox(1)->currentText(), QStringLiteral("1"));
            // A group under the root, with a condition of its own and a second one.
            b->SetCurrentRow(0);
            b->AddGroup();
            QCOMPARE(b->RowCount(), 4);
            QVERIFY(b->RowIsGroup(2));
            QCOMPARE(b->CurrentRow(), 3);
            QCOMPARE(b->RowDepth(3), 2);
            // The builder's group, column and operator boxes are indexed directly by enum value
            // and column number, with no leading empty item.
            b->GroupBox(2)->setCurrentIndex(int(Bool::Or));
            b->ColumnBox(3)->setCurrentIndex(Name);
            b->OperatorBox(3)->setCurrentIndex(int(Op::Like));
            b->ValueBox(3)->setEditText(QStringLiteral("%a%"));
            // AddCondition puts the new row beside the current condition, in its group, at depth
            // 2.
            b->AddCondition(); // beside the current condition, in its group
            QCOMPARE(b->RowCount(), 5);
            QCOMPARE(b->RowDepth(4), 2);
            b->ColumnBox(4)->setCurrentIndex(Freq);
            b->OperatorBox(4)->setCurrentIndex(int(Op::Between));
            QVERIFY(!b->SecondValueBox(4)->isHidden());
            b->ValueBox(4)->setEditText(QStringLiteral("64"));
            b->SecondValueBox(4)->setEditText(QStringLiteral("x"));
            // Apply refuses the whole tree while any value does not parse, and shows the error in
            // the dialog.
            QVERIFY(!b->PressApply()); // "x" is no number
            QVERIFY(b->ErrorLabel()->isVisibleTo(b));
            QCOMPARE(b->ErrorLabel()->text(), QStringLiteral("Invalid value"));
            b->SecondValueBox(4)->setEditText(QStringLiteral("474"));
            // Apply changes the grid while the dialog stays open. No > 1 keeps records 1, 2 and 4.
            // The group keeps 0 and 1 by name and 0 and 4 by frequency, since 474.12 lies above
            // 474. So records 1 and 4 pass.
            QVERIFY(b->PressApply());
            QCOMPARE(g.FilterText(),
                     QStringLiteral("No > 1 AND (Name like %a% OR Freq between 64.00 MHz and 474.00 MHz)"));
            QCOMPARE(Shown(g), QList<int>({1, 4}));
            // Removing a row, then the root's NOT.
            b->SetCurrentRow(1);
            b->RemoveRow();
            QCOMPARE(b->RowCount(), 4);
            // NOT over the group's set {0, 1, 4} gives 2 and 3. Blank record 3 fails every
            // condition inside, so the negation passes it.
            b->GroupBox(0)->setCurrentIndex(int(Bool::NotAnd));
            QVERIFY(b->PressOk());
        };
        g.OpenFilterBuilder();
        QCOMPARE(g.FilterText(), QStringLiteral("NOT (Name like %a% OR Freq between 64.00 MHz and 474.00 MHz)"));
        QCOMPARE(Shown(g), QList<int>({2, 3}));
        // A column counts as filtered when the applied tree holds a condition on it, here under
        // NOT and OR.
        QVERIFY(g.IsColumnFiltered(Name) && g.IsColumnFiltered(Freq) && !g.IsColumnFiltered(No));

        // Clear All empties the tree; Cancel leaves the grid's filter as it was.
        const TFilterNode before = g.Filter();
        // Clear All leaves only the root, and Result is then an empty filter.
        user = [](TFilterBuilderDialog* b) {
            b->ClearAll();
            QCOMPARE(b->RowCount(), 1);
            QVERIFY(b->Result()->IsEmpty());
            b->reject();
        };
        g.OpenFilterBuilder();
        QCOMPARE(g.Filter(), before);
        // OK on an emptied tree removes the grid's filter altogether.
        user = [](TFilterBuilderDialog* b) {
            b->ClearAll();
            QVERIFY(b->PressOk());
        };
        g.OpenFilterBuilder();
        QVERIFY(g.Filter().IsEmpty());
        QCOMPARE(g.RowCount(), 5);
    }

    // The evaluator's answer is checked against a plain recursive fold of the same tree.
    void longFiltersAgreeWithTheirConditionsOneByOne() {
        // The evaluator merges and indexes long filters; whatever it does, a row passes exactly when the tree
        // of its conditions, each tested alone, says so. Random trees over every operator, with enough
        // conditions on one column and enough groups for every shortcut.
        TGridModel model;
        model.SetColumns(Columns());
        // A fixed seed makes every run draw the same data and trees, so a failure names a tree
        // that can be reproduced.
        std::mt19937 rng(5);
        const QStringList names = {"Astra 19.2E", "astra 28.2E", "Hotbird 13E", "", "Thor 1W", "TP 9", "tp 10"};
        model.BeginUpdate();
        model.SetRecordCount(300);
        for (int r = 0; r < 300; ++r) {
            // Every 37th record has no number and every 41st no frequency. Frequencies are
            // multiples of 0.125, so many carry a third decimal that the shown text drops.
            model.SetValue(r, No, r % 37 == 0 ? QVariant() : QVariant(static_cast<int>(rng() % 60)));
            model.SetValue(r, Freq, r % 41 == 0 ? QVariant() : QVariant((rng() % 400) * 0.125));
            model.SetValue(r, Name, names[static_cast<int>(rng() % names.size())]);
        }
        model.EndUpdate();
        // Both the evaluator and the reference compare through the model's shown text, as the grid
        // does.
        const auto display = [&model](const QVariant& v, int c) { return model.DisplayTextOf(v, c); };
        // Conditions mostly on one column, so that they merge; a group of two to twelve, so that its verdict
        // depends on the row.
        int focus = No;
        const auto randomCondition = [&]() {
            // Any operator, drawn uniformly over all kFilterOperatorCount of them.
            const auto op = static_cast<Op>(rng() % kFilterOperatorCount);
            // Three conditions in four fall on the focus column; the rest fall on any of the
            // three.
            const int column = rng() % 4 == 0 ? static_cast<int>(rng() % 3) : focus;
            QVariantList values;
            // A negative FilterValueCount marks a list operator, which gets one to four values.
            const int count = FilterValueCount(op) < 0 ? 1 + static_cast<int>(rng() % 4) : FilterValueCount(op);
            for (int i = 0; i < count; ++i) {
                if (FilterTakesPattern(op)) {
                    const QStringList patterns = {"astra%", "%e", "%2%", "tp _",  "%",        "hotbird 13e",
                                                  "_%9",    "",   "1%",  "tp 9%", "%thor 1w", "%19.2%"};
                    values << patterns[static_cast<int>(rng() % patterns.size())];
                } else if (column == Name) {
                    // Names are upper-cased so that matches depend on case-blind comparison.
                    values << names[static_cast<int>(rng() % names.size())].toUpper();
                } else {
                    // Values lie on the same grids as the data, so equality and in-lists can hit.
                    values << (column == No ? static_cast<double>(rng() % 60) : (rng() % 400) * 0.125);
                }
            }
            return Cond(column, op, values);
        };
        // Each group gets 2 + rng() % 7 children, so two to eight. A child becomes a subgroup one
        // time in four, only above depth 2, giving at most three levels.
        const auto randomTree = [&](const auto& self, int depth) -> TFilterNode {
            std::vector<TFilterNode> children;
            const int count = 2 + static_cast<int>(rng() % 7);
            for (int i = 0; i < count; ++i)
                children.push_back(depth < 2 && rng() % 4 == 0 ? self(self, depth + 1) : randomCondition());
            return Group(static_cast<Bool>(rng() % kFilterBoolOperatorCount), std::move(children));
        };
        // A lone condition goes to a fresh evaluator inside a one-condition AND. Groups are folded
        // here: AND kinds need every child true, OR kinds any, and the NOT kinds invert.
        // randomTree never makes an empty group, so the fold need not drop one.
        const auto reference = [&](const auto& self, const TFilterNode& n, int record) -> bool {
            if (!n.group)
                return TFilterEvaluator(Group(Bool::And, {n}), model.Columns(), display)
                    .Accepts(model.RecordCells(record));
            const bool any = n.boolOperator == Bool::Or || n.boolOperator == Bool::NotOr;
            bool result = !any;
            for (const TFilterNode& child : n.children) {
                // The first child whose verdict equals `any` settles the group; e.g. under OR, one
                // true child is enough.
                if (self(self, child, record) == any) {
                    result = any;
                    break;
                }
            }
            return n.boolOperator == Bool::NotAnd || n.boolOperator == Bool::NotOr ? !result : result;
        };
        // Without enough trees that split the records, a trivial evaluator that passes all or none
        // could agree too often.
        int telling = 0; // trees that some rows pass and others do not
        for (int tree = 0; tree < 300; ++tree) {
            // The focus column cycles No, Freq, Name from tree to tree.
            focus = tree % 3;
            const TFilterNode filter = randomTree(randomTree, 0);
            const TFilterEvaluator evaluator(filter, model.Columns(), display);
            int passed = 0;
            for (int r = 0; r < 300; ++r) {
                const bool accepted = evaluator.Accepts(model.RecordCells(r));
                passed += accepted;
                // A mismatch stops the test, naming the tree, the record and the filter's text.
                if (accepted != reference(reference, filter, r))
                    QFAIL(qPrintable(QStringLiteral("tree %1, record %2: %3")
                                         .arg(tree)
                                         .arg(r)
                                         .arg(FilterText(filter, model.Columns(), TFilterTexts(), QLocale::c()))));
            }
            telling += passed > 0 && passed < 300;
        }
        QVERIFY2(telling > 50, QByteArray::number(telling));
        // Patterns of every shape in one set, whole texts included, and an OR of many AND groups filed by the
        // values they need: the same verdicts.
        std::vector<TFilterNode> groups;
        // After the loop the focus is 299 % 3, Name, so most of these random conditions are on
        // names. Each AND group needs No in {g, g + 7}.
        for (int g = 0; g < 60; ++g)
            groups.push_back(Group(Bool::And, {Cond(No, Op::InList, {double(g), double(g + 7)}), randomCondition()}));
        // Prefix, suffix, infix, exact text, a single-character wildcard and a lone "%", all in
        // one set.
        QVariantList patterns = {"tp 9%", "%thor 1w", "%19.2%", "hotbird 13e", "tp 1_", "%"};
        const std::vector<TFilterNode> shortcuts = {
            Group(Bool::Or, std::move(groups)),
            Group(Bool::Or, {Cond(Name, Op::Like, {patterns[0]}), Cond(Name, Op::Like, {patterns[1]}),
                             Cond(Name, Op::Like, {patterns[2]}), Cond(Name, Op::Like, {patterns[3]}),
                             Cond(Name, Op::Like, {patterns[4]})}),
            Group(Bool::And, {Cond(Name, Op::NotLike, {patterns[0]}), Cond(Name, Op::NotLike, {patterns[2]}),
                              Cond(Name, Op::NotLike, {patterns[4]})}),
            Group(Bool::NotOr, {Cond(Name, Op::Like, {patterns[5]}), Cond(Name, Op::Like, {patterns[1]})}),
        };
        for (const TFilterNode& filter : shortcuts) {
            const TFilterEvaluator evaluator(filter, model.Columns(), display);
            int passed = 0;
            for (int r = 0; r < 300; ++r) {
                const bool accepted = evaluator.Accepts(model.RecordCells(r));
                passed += accepted;
                QCOMPARE(accepted, reference(reference, filter, r));
            }
            // "%" matches every name, the blank one included, so the NOT OR passes nothing. Every
            // other shortcut must split the records.
            QVERIFY(filter.boolOperator == Bool::NotOr ? passed == 0 : passed > 0 && passed < 300);
        }
    }

    void builderOpensTenThousandConditions() {
        // A file of 10,000 conditions, as another program may write one: the builder opens it with a few row
        // widgets, reaches every row by scrolling and by Tab, and applies what was edited far down.
        QTemporaryDir dir;
        TScriptedPrompter prompter;
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        g.SetPrompter(&prompter);
        Fill(g);
        std::vector<TFilterNode> groups;
        // n runs 0 to 9999. n % 3 picks equality on No, a quarter-MHz-wide between on Freq, or a
        // suffix pattern on Name.
        for (int group = 0; group < 100; ++group) {
            std::vector<TFilterNode> conditions;
            for (int i = 0; i < 100; ++i) {
                const int n = group * 100 + i;
                conditions.push_back(n % 3 == 0   ? Cond(No, Op::Equal, {double(n)})
                                     : n % 3 == 1 ? Cond(Freq, Op::Between, {n * 0.25, n * 0.25 + 1})
                                                  : Cond(Name, Op::Like, {QStringLiteral("%") + QString::number(n)}));
            }
            // Odd groups are OR, even ones NOT AND; the root ORs them all.
            groups.push_back(Group(group % 2 ? Bool::Or : Bool::NotAnd, std::move(conditions)));
        }
        TFilterNode filter = Group(Bool::Or, std::move(groups));
        const QString path = dir.filePath(QStringLiteral("many.flt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FilterToFlt(filter, Columns()));
        file.close();
        // The file stays well under a mebibyte for 10,000 conditions.
        QVERIFY(file.size() < 1024 * 1024); // written compact, well within what a filter file may be

        std::function<void(TFilterBuilderDialog*)> user;
        g.SetModalRunner([&](QDialog* d) { user(qobject_cast<TFilterBuilderDialog*>(d)); });
        // The dialog is shown and active so that Tab moves real keyboard focus.
        user = [&](TFilterBuilderDialog* b) {
            b->show();
            QVERIFY(QTest::qWaitForWindowActive(b));
            // The scripted prompter answers the open-file dialog with this path.
            prompter.fileAnswers = {path};
            QVERIFY(b->Open());
            // One root, 100 groups and 10,000 conditions give rows 0 to 10100.
            const int last = 1 + 100 + 10000 - 1;
            QCOMPARE(b->RowCount(), last + 1);
            const int widgets = b->RowWidgetCount();
            // Row widgets are far fewer than rows, so only rows in view have widgets.
            QVERIFY2(widgets < 40, QByteArray::number(widgets));
            QCOMPARE(b->RowDepth(last), 2);
            QCOMPARE(b->OperatorBox(last)->currentText(), QStringLiteral("equals"));
            // The last row is n = 9999, and 9999 % 3 == 0, so it is equality with 9999. The next
            // up is 9998, a like "%9998". Then 9997, between 9997 × 0.25 = 2499.25 and 2500.25,
            // shown in MHz.
            QCOMPARE(b->ValueBox(last)->currentText(), QStringLiteral("9999"));
            QCOMPARE(b->ValueBox(last - 1)->currentText(), QStringLiteral("%9998"));
            QCOMPARE(b->ValueBox(last - 2)->currentText(), QStringLiteral("2499.25 MHz"));
            QCOMPARE(b->SecondValueBox(last - 2)->currentText(), QStringLiteral("2500.25 MHz"));
            b->ValueBox(last - 1)->setEditText(QStringLiteral("%99"));
            // Row 2 is n = 0, the first condition of group 0 at row 1. Group 0 is even, so it is
            // NOT AND.
            QCOMPARE(b->ValueBox(2)->currentText(), QStringLiteral("0")); // and back to the top
            QVERIFY(b->RowIsGroup(1));
            QCOMPARE(b->GroupBox(1)->currentIndex(), int(Bool::NotAnd));

            // Tab walks on past the rows in sight, the view following the focus.
            b->SetCurrentRow(1);
            // A hundred Tabs from the first group must carry the current row past those in view.
            for (int i = 0; i < 100; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const int reached = b->CurrentRow();
            QVERIFY2(reached > 25, QByteArray::number(reached));
            QVERIFY(b->RowWidget(reached)->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(b->RowWidget(reached)->isVisible());
            // The same number of row widgets after scrolling, so the widgets are reused rather
            // than added.
            QCOMPARE(b->RowWidgetCount(), widgets);
            QVERIFY(b->PressOk());
        };
        g.OpenFilterBuilder();
        // The edited row was group 99's child 98, n = 9998. Patching that value in the source tree
        // gives exactly what OK applied.
        filter.children.back().children[98].values = {QStringLiteral("%99")};
        QCOMPARE(g.Filter(), filter);
        QVERIFY(prompter.errors.isEmpty());
    }

    void fltRoundTripAndBrokenFiles() {
        QTemporaryDir dir;
        TScriptedPrompter prompter;
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        g.SetPrompter(&prompter);
        Fill(g);
        // Every operator, nested groups of every kind, texts that need escaping in JSON.
        std::vector<TFilterNode> all;
        // One condition per operator. Even operators and pattern operators use Name, with a quote,
        // a backslash, the two wildcards and ß, which JSON must escape or keep. The rest use Freq,
        // starting at 474.25. List operators get three values.
        for (int op = 0; op < kFilterOperatorCount; ++op) {
            const auto o = static_cast<Op>(op);
            const int count = FilterValueCount(o);
            const bool text = op % 2 == 0 || FilterTakesPattern(o);
            QVariantList values;
            for (int i = 0; i < (count < 0 ? 3 : count); ++i)
                values << (text ? QVariant(QStringLiteral("\"a\\b\" %_\u00DF") + QString::number(i))
                                : QVariant(474.25 + i));
            all.push_back(Cond(text ? Name : Freq, o, values));
        }
        // The first seven conditions go under AND, the rest under an OR inside NOT AND, below a
        // NOT OR root, so all four group kinds occur.
        const TFilterNode filter =
            Group(Bool::NotOr, {Group(Bool::And, {all.begin(), all.begin() + 7}),
                                Group(Bool::NotAnd, {Group(Bool::Or, {all.begin() + 7, all.end()})})});
        g.SetFilter(filter);
        const QString path = dir.filePath(QStringLiteral("mine"));
        std::function<void(TFilterBuilderDialog*)> user;
        g.SetModalRunner([&](QDialog* d) { user(qobject_cast<TFilterBuilderDialog*>(d)); });
        // SaveAs takes the path the prompter answers with.
        user = [&](TFilterBuilderDialog* b) {
            prompter.fileAnswers = {path + QStringLiteral(".flt")};
            QVERIFY(b->SaveAs());
        };
        g.OpenFilterBuilder();
        // The save dialog's title, filter and default suffix are recorded by the scripted
        // prompter.
        const TFileDialogSpec& spec = prompter.fileDialogs.at(0);
        QCOMPARE(spec.title, QStringLiteral("Save the active filter to file"));
        QCOMPARE(spec.filter, QStringLiteral("Filters (*.flt)"));
        QCOMPARE(spec.defaultSuffix, QStringLiteral("flt"));
        QCOMPARE(prompter.fileDialogLastNames.at(0), QStringLiteral("untitled.flt"));

        // Read back into another grid whose captions are translated: the columns are found by key.
        TGridView other;
        other.SetColumns(Columns());
        // A different caption for Name: the file is read by column key, and still yields the same
        // tree.
        other.SetColumnCaption(Name, QStringLiteral("Kanal"));
        QFile file(path + QStringLiteral(".flt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<TFilterNode> read = FilterFromFlt(file.readAll(), other.Model()->Columns());
        QVERIFY(read);
        QCOMPARE(*read, filter);

        // Through the builder: Open loads it, OK applies it.
        g.ClearFilter();
        user = [&](TFilterBuilderDialog* b) {
            prompter.fileAnswers = {path + QStringLiteral(".flt")};
            QVERIFY(b->Open());
            QCOMPARE(prompter.fileDialogs.last().title, QStringLiteral("Open an existing filter"));
            QVERIFY(b->PressOk());
        };
        g.OpenFilterBuilder();
        QCOMPARE(g.Filter(), filter);

        // Broken files: refused with the reason, and neither the builder nor the grid changes.
        QFile saved(path + QStringLiteral(".flt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray whole = saved.readAll();
        // The opening shared by the later cases: each appends the items and closes the root group
        // itself.
        const QByteArray head = R"({"format": "ztq-filter", "version": 1, "root": {"group": "and", "items": [)";
        const struct {
            QByteArray content;
            QString reason;
        } broken[] = {
            {"", "The file ends too early, after 0 bytes: it was cut off."},
            {whole.left(200), "The file ends too early, after 200 bytes: it was cut off."},
            {"not json", "The file is damaged: it is not valid JSON from byte 1 on."},
            {R"({"format": "ztq-filter", "version": 1,, "root": {}})",
             "The file is damaged: it is not valid JSON from byte 39 on."},
            {"[]", "The file is not a filter file."},
            {R"({"format": "other", "version": 1, "root": {"group": "and", "items": []}})",
             "The file is not a filter file."},
            {R"({"format": "ztq-filter", "version": 1, "root": {"column": "No", "operator": "blank", "values": []}})",
             "The file is not a filter file."},
            {R"({"format": "ztq-filter", "version": 2, "root": {"group": "and", "items": []}})",
             "The filter file has version 2, and this editor reads version 1."},
            {R"({"format": "ztq-filter", "version": "1", "root": {"group": "and", "items": []}})",
             "The filter file has version \"1\", and this editor reads version 1."},
            {R"({"format": "ztq-filter", "version": 1, "root": {"group": "xor", "items": []}})",
             "\"xor\" is not an operator of a filter."},
            {R"({"format": "ztq-filter", "version": 1, "root": {"group": "and", "items": {}}})",
             "The filter file is malformed: root is not a group or a condition."},
            {head + R"([1]]}})", "The filter file is malformed: root/items/0 is not a group or a condition."},
            {head + R"({"column": "Nope", "operator": "equal", "values": [1]}]}})", "The list has no column \"Nope\"."},
            {head + R"({"column": "No", "operator": "similar", "values": [1]}]}})",
             "\"similar\" is not an operator of a filter."},
            {head + R"({"column": "No", "operator": "between", "values": [1]}]}})",
             "The condition \"No between\" takes 2 value(s), but the file gives 1."},
            {head + R"({"column": "No", "operator": "blank", "values": [1]}]}})",
             "The condition \"No is blank\" takes 0 value(s), but the file gives 1."},
            {head + R"({"column": "No", "operator": "in", "values": []}]}})",
             "The condition \"No in\" takes a list of one or more values, but the file gives none."},
            {head + R"({"column": "Freq", "operator": "equal", "values": ["abc"]}]}})",
             "The condition \"Freq equals\" cannot compare the value abc."},
            {head + R"({"column": "Name", "operator": "equal", "values": [true]}]}})",
             "The condition \"Name equals\" cannot compare the value true."},
            {QByteArray(R"({"format": "ztq-filter", "version": 1, "root": )") +
                 QByteArray(40 * 30, ' ').replace(QByteArray(30, ' '), R"({"group": "and", "items": [)") +
                 QByteArray(40, ']').replace("]", "]}") + "}",
             "The filter nests its groups more than 32 levels deep."},
        };
        // Each case is refused outright, and its problem, read through ReadFlt, is phrased by
        // FltProblemText exactly as expected.
        for (const auto& [content, reason] : broken) {
            QVERIFY2(!FilterFromFlt(content, g.Model()->Columns()), content.constData());
            QCOMPARE(FltProblemText(ReadFlt(content, g.Model()->Columns()), g.Model()->Columns(), TFilterTexts()),
                     reason);
        }
        // Through the builder, one of them: the reason is shown, neither the builder nor the grid changes.
        const TFilterNode applied = g.Filter();
        // Case 12 is the one naming the unknown column "Nope".
        const auto& [content, reason] = broken[12];
        const QString brokenPath = dir.filePath(QStringLiteral("broken.flt"));
        QFile out(brokenPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        prompter.errors.clear();
        // Rows and Result are taken before the failed Open and must be the same after it. The
        // error shown is the fixed heading with the reason on its own line.
        user = [&](TFilterBuilderDialog* b) {
            const int rows = b->RowCount();
            const std::optional<TFilterNode> edited = b->Result();
            prompter.fileAnswers = {brokenPath};
            QVERIFY(!b->Open());
            QCOMPARE(prompter.errors, QStringList({"Can't build filter from source\n" + reason}));
            QCOMPARE(b->RowCount(), rows);
            QCOMPARE(b->Result(), edited);
            b->reject();
        };
        g.OpenFilterBuilder();
        QCOMPARE(g.Filter(), applied);
        // A file that cannot be read: the file layer names the reason.
        QCOMPARE(ReadFilterFile(dir.filePath(QStringLiteral("missing.flt")), Columns()).problem,
                 TFltProblem::Unreadable);

        // A hand-written file (or one from before numbers were written as numbers) may give a number as text,
        // and a caption for a key.
        const QByteArray handWritten = R"({"format": "ztq-filter", "version": 1, "root": {"group": "or", "items": [
            {"column": "freq", "operator": "greaterEqual", "values": ["474,12 MHz"]}]}})";
        // The lowercase key "freq" finds the Freq column. The text "474,12 MHz" is read as the
        // number 474.12, with comma decimal and unit.
        QCOMPARE(FilterFromFlt(handWritten, Columns()),
                 std::optional(Group(Bool::Or, {Cond(Freq, Op::GreaterEqual, {474.12})})));
        QVERIFY(prompter.unexpected.isEmpty());
    }

    void textsFollowTheLanguage() {
        // The grid's own English is the English of the constants, the blank operators included.
        QCOMPARE(FilterTextsOf(TTextConstants()), TFilterTexts());
        QCOMPARE(TFilterTexts().operators[int(Op::IsNull)], QStringLiteral("is blank"));
        QCOMPARE(TFilterTexts().operators[int(Op::IsNotNull)], QStringLiteral("is not blank"));

        // The grid is a child of the window, so that ApplyFilterTexts on the window reaches the
        // grid and the dialogs it holds.
        QWidget window;
        auto* g = new TGridView(&window);
        g->SetColumns(Columns());
        g->SetFilteringEnabled(true);
        Fill(*g);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        g->SetColumnFilter(Freq, Cond(Freq, Op::Between, {64.0, 474.0}));
        // A runner that does nothing leaves the custom dialog and the builder open, so
        // CustomFilterDialog() and FilterBuilder() return them afterwards.
        g->SetModalRunner([](QDialog*) {});
        g->OpenCustomFilter(Name);
        g->OpenFilterBuilder();
        g->OpenFilterDropDown(Name);

        TTextConstants texts;
        // Translations are set by text key. Their text is given as UTF-8 bytes and compared below
        // with the same ü as a Unicode escape.
        texts.SetTranslation("SFilterBoxAllCaption", "(Alle)");
        texts.SetTranslation("SFilterOperatorBetween", "zwischen");
        texts.SetTranslation("SFilterOperatorIsNull", "leer");
        texts.SetTranslation("SFilterBoolOperatorAnd", "UND");
        texts.SetTranslation("SFilterDialogCaption", "Benutzerdefinierter Filter");
        texts.SetTranslation("SFilterDialogInvalidValue", "Ung\xC3\xBCltiger Wert");
        texts.SetTranslation("SFilterAddCondition", "Bedingung hinzuf\xC3\xBCgen");
        texts.SetTranslation("SFilterControlDialogActionOkCaption", "Gut");
        ApplyFilterTexts(&window, texts);

        // Whatever is open follows at once.
        QCOMPARE(g->FilterDropDown()->List()->item(0)->text(), QStringLiteral("(Alle)"));
        // The bar's text is rebuilt with the translated operator and joining word.
        QCOMPARE(g->FilterBar()->FilterText(), QStringLiteral("Freq zwischen 64.00 MHz und 474.00 MHz"));
        TCustomFilterDialog* custom = g->CustomFilterDialog();
        QCOMPARE(custom->windowTitle(), QStringLiteral("Benutzerdefinierter Filter"));
        QCOMPARE(custom->ErrorLabel()->text(), QStringLiteral("Ung\u00FCltiger Wert"));
        // The custom dialog's operator box starts with an empty item, the "no condition" choice,
        // so operator op sits at 1 + int(op).
        QCOMPARE(custom->OperatorBox(0)->itemText(1 + int(Op::IsNull)), QStringLiteral("leer"));
        QCOMPARE(custom->findChild<QPushButton*>(QStringLiteral("ok"))->text(), QStringLiteral("Gut"));
        TFilterBuilderDialog* builder = g->FilterBuilder();
        QCOMPARE(builder->findChild<QPushButton*>(QStringLiteral("addCondition"))->text(),
                 QStringLiteral("Bedingung hinzuf\u00FCgen"));
        // Builder row 1 is the Freq between condition set above.
        QCOMPARE(builder->OperatorBox(1)->currentText(), QStringLiteral("zwischen"));
        // Item 0 of a group box is AND, in its translated form.
        QCOMPARE(builder->GroupBox(0)->itemText(0), QStringLiteral("UND"));
        // Escape closes the drop-down before the window goes out of scope.
        QTest::keyClick(g->FilterDropDown()->Search(), Qt::Key_Escape);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, feeding each slot with
// the rows of its _data namesake.
QTEST_MAIN(FilterTest)
#include "FilterTest.moc"
