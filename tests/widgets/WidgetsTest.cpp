/*
 * Checks the widgets library through Qt Test: the grid view's model signals, sorting, filters,
 * selection, focus, type-ahead and search, then number formatting and spin-edit input, name
 * fields, the prompter's input box, the ini file and the ribbon. Grid cases build a four-column
 * grid with Columns and load records with Fill. Fill wraps its writes in one BeginUpdate/EndUpdate
 * batch. RowOrder then reads back which record each visible row shows, so most checks compare
 * record indexes in display order. Cases that depend on painting, popups or keyboard focus first
 * show the widget and wait until it is exposed or active.
 */
#include "database/TextConstants.h"
#include "editor/NameFields.h"
#include "widgets/FilterDropDown.h"
#include "widgets/GridView.h"
#include "widgets/IniFile.h"
#include "widgets/NameEdit.h"
#include "widgets/NumberFormat.h"
#include "widgets/Prompter.h"
#include "widgets/Ribbon.h"
#include "widgets/SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace db;
using namespace widgets;
using namespace editor;

// QTEST_MAIN runs each private slot as a separate case; a slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class WidgetsTest : public QObject {
    Q_OBJECT

    static std::vector<TGridColumn> Columns() {
        // Column 2 carries a display format, so its filter values and fitted width go through
        // FormatNumber; column 3 is a right-aligned text column whose contents are numbers, used
        // to show that text still sorts numbers by value.
        return {
            {"No", TColumnKind::Integer, Qt::AlignRight, {}},
            {"Name", TColumnKind::Text, Qt::AlignLeft, {}},
            {"Freq", TColumnKind::Float, Qt::AlignRight, "0.00 MHz"},
            {"Code", TColumnKind::Text, Qt::AlignRight, {}},
        };
    }

    // Records: (No, Name, MHz, a code: a text that may hold numbers)
    static void Fill(TGridView& g, const QList<std::tuple<int, QString, double, QString>>& rows) {
        // Batching the writes lets the grid announce the whole rebuild at once, which
        // rebuildIsAnnouncedOnce relies on.
        g.BeginUpdate();
        // The count is set before any value, so each SetValue below addresses an existing record;
        // an empty list leaves a grid with no records.
        g.SetRecordCount(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const auto& [no, name, mhz, sid] = rows[r];
            g.SetValue(r, 0, no);
            g.SetValue(r, 1, name);
            g.SetValue(r, 2, mhz);
            g.SetValue(r, 3, sid);
        }
        g.EndUpdate();
    }

    // Marks a decimal case whose typed text must not be taken as a number; the minimum qint64 lies
    // far outside every stored value in those cases.
    static constexpr qint64 kRefused = std::numeric_limits<qint64>::min();

    // Maps each visible row, top to bottom, to its record index, so the list shows both the sort
    // order and which records a filter or search left.
    static QList<int> RowOrder(const TGridView& g) {
        QList<int> order;
        for (int row = 0; row < g.RowCount(); ++row)
            order << g.RecordAtRow(row);
        return order;
    }

private slots:
    // Zeros after the point give the decimals shown and the rest is a literal suffix; an empty
    // format gives the shortest form, as 6 and 1.7 show.
    void numberFormats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("MHz integer") << 11700.0 << "0 MHz"
                                     << "11700 MHz";
        QTest::newRow("two decimals") << 474.0 << "0.00 MHz"
                                      << "474.00 MHz";
        QTest::newRow("kHz resolution") << 11493.75 << "0.00 MHz"
                                        << "11493.75 MHz";
        QTest::newRow("one decimal") << 5.5 << "0.0 MHz"
                                     << "5.5 MHz";
        QTest::newRow("no grouping") << 123456.0 << "0"
                                     << "123456";
        QTest::newRow("natural 6") << 6.0 << ""
                                   << "6";
        QTest::newRow("natural 1.7") << 1.7 << ""
                                     << "1.7";
        QTest::newRow("degree suffix") << 19.2 << "0.0 \u00B0"
                                       << "19.2 \u00B0";
        QTest::newRow("negative dB") << -0.5 << "0.0 dB"
                                     << "-0.5 dB";
    }

    void numberFormats() {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Expected texts use a point and no grouping, so the C locale must return them unchanged;
        // the German check then swaps only the separator, which also shows that 123456 gets no
        // thousands grouping.
        QCOMPARE(FormatNumber(value, format, QLocale::c()), expected);
        // The user's decimal separator.
        QCOMPARE(FormatNumber(value, format, QLocale(QLocale::German)), QString(expected).replace(u'.', u','));
    }

    // The three signals are summed so any mix of them is caught; each rebuild may add at most one
    // to the total.
    void rebuildIsAnnouncedOnce() {
        TGridView g;
        g.SetColumns(Columns());
        QAbstractItemModel* m = g.Model();
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(m, &QAbstractItemModel::modelReset);

        // Every cell of record r gets r + offset, so two rebuilds with offset 0 give identical
        // data and offset 1 changes every cell.
        const auto rebuild = [&g](int count, int offset) {
            g.BeginUpdate();
            g.SetRecordCount(count);
            for (int r = 0; r < count; ++r)
                for (int c = 0; c < 4; ++c)
                    g.SetValue(r, c, r + offset);
            g.EndUpdate();
        };
        rebuild(5000, 0);
        // Filling an empty grid with 5000 records gives exactly one signal, whatever its kind.
        QCOMPARE(inserted.count() + changed.count() + reset.count(), 1);
        rebuild(5000, 0); // the same values again: nothing to tell
        QCOMPARE(inserted.count() + changed.count() + reset.count(), 1);
        rebuild(5000, 1); // same count: one range of changed cells
        // This also requires the first rebuild to have been told as an insert or a reset, since a
        // change there would make this count 2.
        QCOMPARE(changed.count(), 1);
        rebuild(4000, 1); // fewer records: the old rows are gone
        // Going from 5000 to 4000 records is told as one reset, and the total of 3 shows no other
        // signal came with it.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count() + changed.count() + reset.count(), 3);
        QCOMPARE(g.RowCount(), 4000);
    }

    void sortingComparesNumbersAsNumbersAndTextAsText() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, "beta", 474.0, "20"}, {2, "Alpha", 64.02, "100"}, {3, "gamma", 1000.5, "3"}});
        // The float column orders by value: 64.02 (record 1), 474 (record 0), 1000.5 (record 2).
        g.SortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(RowOrder(g), QList<int>({1, 0, 2}));
        g.SortByColumn(3, Qt::AscendingOrder); // numbers in a text column too: 3 < 20 < 100
        QCOMPARE(RowOrder(g), QList<int>({2, 0, 1}));
        g.SortByColumn(1, Qt::DescendingOrder); // case does not matter
        QCOMPARE(RowOrder(g), QList<int>({2, 0, 1}));

        // Texts with numbers in them (orbits, transponders, names) order their numbers by value, decimals
        // included; the text around them in the grid's collation, without regard to case.
        const QStringList ordered = {"",
                                     "0.5\u00b0 W",
                                     "5.0\u00b0 E",
                                     "5.0\u00b0 W",
                                     "19.2\u00b0 E",
                                     "19.25\u00b0 E",
                                     "19.3\u00b0 E",
                                     "100.0\u00b0 E",
                                     "a",
                                     "A2",
                                     "a10",
                                     "a010",
                                     "ab",
                                     "TP 9-H",
                                     "tp 10-V"};
        // Every pair is compared both ways and with itself, so Compare must return exactly -1, 0
        // or 1 and match the list positions; "a10" and "a010" hold the same number yet are not
        // equal, the shorter form first.
        const TTextOrder order;
        for (int i = 0; i < ordered.size(); ++i) {
            for (int j = 0; j < ordered.size(); ++j) {
                const int expected = i < j ? -1 : i > j ? 1 : 0;
                QVERIFY2(order.Compare(ordered[i], ordered[j]) == expected,
                         qPrintable(ordered[i] + QStringLiteral(" / ") + ordered[j]));
            }
        }
        // Records keep their identity: record 0 is still "beta".
        QCOMPARE(g.DisplayText(0, 1), QStringLiteral("beta"));
    }

    void columnFilters() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g, {{1, "A", 474.0, "7"}, {2, "", 474.0, "8"}, {3, "B", 64.0, "7"}, {4, "A", 1.0, "9"}});
        // The blank name of record 1 gives no value, and the two records named "A" give one entry.
        QCOMPARE(g.FilterValues(1), QStringList({"A", "B"}));
        // The values are ordered by number, not by text: 1.00 before 64.00 before 474.00, whereas
        // text order would put 474.00 before 64.00.
        QCOMPARE(g.FilterValues(2), QStringList({FormatNumber(1.0, "0.00 MHz"), FormatNumber(64.0, "0.00 MHz"),
                                                 FormatNumber(474.0, "0.00 MHz")}));

        // The first four box entries are fixed, so entry 4 is the first of FilterValues(1).
        g.ApplyFilterBoxEntry(1, 4); // "A"
        QVERIFY(g.IsColumnFiltered(1));
        QCOMPARE(RowOrder(g), QList<int>({0, 3}));
        // Column 3's values are 7, 8 and 9, so 4 + 0 picks "7"; filters on two columns combine,
        // leaving only record 0.
        g.ApplyFilterBoxEntry(3, 4 + 0); // and SID "7"
        QCOMPARE(RowOrder(g), QList<int>({0}));
        g.ApplyFilterBoxEntry(3, 0); // (All)
        g.ApplyFilterBoxEntry(1, 2); // (Blanks)
        QCOMPARE(RowOrder(g), QList<int>({1}));
        g.ApplyFilterBoxEntry(1, 3); // (NonBlanks)
        QCOMPARE(RowOrder(g), QList<int>({0, 2, 3}));
        // Entry 0, (All), removes the column's filter altogether.
        g.ApplyFilterBoxEntry(1, 0);
        QVERIFY(!g.IsColumnFiltered(1));
        QCOMPARE(g.RowCount(), 4);

        int customColumn = -1;
        // The (Custom...) entry filters nothing itself; it only passes its column to this handler.
        g.SetCustomFilterHandler([&](int column) { customColumn = column; });
        g.ApplyFilterBoxEntry(2, 1); // (Custom...)
        QCOMPARE(customColumn, 2);
        QCOMPARE(g.FilterBoxTexts(), QStringList({"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}));

        // A filtered-out record cannot be focused; focus maps through the filter.
        g.ApplyFilterBoxEntry(1, 5); // "B"
        // Only record 2 ("B") is shown, so asking for hidden record 0 leaves no focused record,
        // while record 2 is focused in row 0.
        g.SetFocusedRecordIndex(0);
        QCOMPARE(g.FocusedRecordIndex(), -1);
        g.SetFocusedRecordIndex(2);
        QCOMPARE(g.FocusedRecordIndex(), 2);
        QCOMPARE(g.FocusedRowIndex(), 0);
    }

    void selectionOrderAndFocusedRow() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetMultiSelect(true);
        Fill(g, {{1, "a", 1, "1"},
                 {2, "b", 2, "2"},
                 {3, "c", 3, "3"},
                 {4, "d", 4, "4"},
                 {5, "e", 5, "5"},
                 {6, "f", 6, "6"}});
        // The second argument adds to the selection and false replaces it; the selected records
        // are listed in the order they were selected, not by row.
        g.SelectRecord(5, false);
        g.SelectRecord(2, true);
        g.SelectRecord(3, true);
        QCOMPARE(g.SelectedRecordIndexes(), QList<int>({5, 2, 3}));
        // Selected anew after the selection moved away: where it was selected last.
        g.SelectRecord(2, false);
        g.SelectRecord(5, true);
        QCOMPARE(g.SelectedRecordIndexes(), QList<int>({2, 5}));
        g.ClearSelection();
        QVERIFY(g.SelectedRecordIndexes().isEmpty());

        // 99 is clamped to the last row, 5, and with the selection cleared the focused row's
        // record becomes the only one selected.
        g.SetFocusedRowIndex(99); // limited to the rows there are
        QCOMPARE(g.FocusedRowIndex(), 5);
        QCOMPARE(g.SelectedRecordIndexes(), QList<int>({5}));
        // With no records, focusing any row leaves no focused record, so the index is -1.
        Fill(g, {});
        g.SetFocusedRowIndex(0);
        QCOMPARE(g.FocusedRecordIndex(), -1);

        // A single-selection grid keeps one record.
        TGridView single;
        single.SetColumns(Columns());
        Fill(single, {{1, "a", 1, "1"}, {2, "b", 2, "2"}});
        // Without multi-select, adding record 1 replaces record 0.
        single.SelectRecord(0, false);
        single.SelectRecord(1, true);
        QCOMPARE(single.SelectedRecordIndexes(), QList<int>({1}));
    }

    void typeAheadSearchesItsColumn() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetTypeAheadColumn(1);
        Fill(g, {{1, "Sport", 1, "1"}, {2, "News", 2, "2"}, {3, "Nature", 3, "3"}, {4, "Sky", 4, "4"}});
        g.show();
        g.Table()->setFocus();
        // The typed letters match the start of column 1 without regard to case: "nat" passes
        // "News" and stops on "Nature", record 2.
        QTest::keyClicks(g.Table(), "nat");
        QCOMPARE(g.FocusedRecordIndex(), 2);
        // A pause ends the search: the pause made one moment long instead of waiting it out.
        const int interval = QApplication::keyboardInputInterval();
        // An interval of 0 makes any gap between keys end the search, and the 2 ms sleep makes
        // sure one passes; the old interval is restored for the cases that follow.
        QApplication::setKeyboardInputInterval(0);
        QTest::qSleep(2);
        QTest::keyClicks(g.Table(), "s");
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(g.FocusedRecordIndex(), 3); // the next row starting with "s" after the focused one
    }

    // No command handler is set here, so Delete, Insert and F2 must neither change the record nor
    // open an editor.
    void keysAndEditingChangeNothing() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, "a", 1, "1"}});
        g.show();
        g.SetFocusedRecordIndex(0);
        QTest::keyClick(g.Table(), Qt::Key_Delete);
        QTest::keyClick(g.Table(), Qt::Key_Insert);
        QTest::keyClick(g.Table(), Qt::Key_F2);
        QCOMPARE(g.RecordCount(), 1);
        QCOMPARE(g.DisplayText(0, 1), QStringLiteral("a"));
        QCOMPARE(g.Table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void decimalFieldsTakeEitherSeparator_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // The stored value counts in 10^-power of the field's unit: frequency has power 3, so
        // 474.25 MHz is 474250, and the other fields power 1, so 5.5 is 55.
        QTest::addColumn<qint64>("stored"); // kRefused: not taken as a number
        const struct {
            const char* field;
            const char* typed;
            qint64 stored;
        } cases[] = {
            {"frequency", "474,25", 474250},
            {"frequency", "474.25", 474250},
            {"frequency", "474,256", 474256}, // kHz: more decimals than shown
            {"frequency", "191.625", 191625},
            {"audio", "5,5", 55},
            {"audio", "5.5", 55},
            {"max power", "100,5", 1005},
            {"max power", "100.5", 1005},
            {"level", "-0,5", -5},
            {"level", "-0.5", -5},
            {"frequency", "1.000,5", kRefused},
            {"frequency", "abc", kRefused},
            {"frequency", "474,2567", kRefused},
            {"frequency", "2000", kRefused}, // beyond the range: kept as typed, never limited quietly
            {"audio", "5.55", kRefused},
        };
        // Each case runs under both the C and the German locale, so either separator must be taken
        // whatever the locale.
        for (const char* locale : {"C", "de_DE"}) {
            for (const auto& c : cases)
                QTest::addRow("%s %s %s", locale, c.field, c.typed) << locale << c.field << c.typed << c.stored;
        }
    }

    // A spin edit as the dialogs configure their fields: range, shown decimals, stored power, input decimals.
    static void ConfigureField(TSpinEdit& spin, const QString& field) {
        // The tuple is min, max, shown decimals, stored power, input decimals and unit; frequency
        // takes 3 input decimals while showing 2, which is why "474,256" is taken and "474,2567"
        // is not.
        const QMap<QString, std::tuple<double, double, int, int, int, QString>> fields = {
            {"frequency", {40.0, 970.0, 2, 3, 3, " MHz"}},
            {"audio", {1.0, 9.0, 1, 1, 1, " MHz"}},
            {"max power", {0.0, 1100.0, 1, 1, 1, " dBuV"}},
            {"level", {-5.0, 5.0, 1, 1, 1, " dB"}},
            {"no", {1, 10, 0, 0, 0, ""}},
        };
        // QMap::value gives a default-built tuple for an unknown name, so a misspelled field would
        // be configured with zeros and no unit.
        const auto [min, max, decimals, power, input, unit] = fields.value(field);
        spin.Configure(min, max, decimals, unit);
        spin.SetInputDecimals(input);
        // 100000 at power 3 stands for 100.000 MHz, inside the frequency range.
        spin.SetStoredValue(power == 3 ? 100000 : 5, power);
    }

    void decimalFieldsTakeEitherSeparator() {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        TSpinEdit spin;
        spin.setLocale(QLocale(locale));
        ConfigureField(spin, field);
        spin.show();
        QLineEdit* edit = spin.findChild<QLineEdit*>();
        // Selecting everything first makes the typed text replace the starting value.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QVERIFY2(edit->text().startsWith(typed), qPrintable(edit->text())); // as typed, never re-read
        if (stored == kRefused) {
            QVERIFY(!spin.InputValid());
            // A refused entry is marked by a base colour unlike a plain widget's default.
            QVERIFY(edit->palette().color(QPalette::Base) != QWidget().palette().color(QPalette::Base));
            // Leaving the field, or pressing Return in it, keeps the text for the user to correct.
            QWidget other;
            other.show();
            other.setFocus();
            QFocusEvent focusOut(QEvent::FocusOut);
            // The focus-out is sent straight to the spin edit, so its handling runs at once
            // instead of waiting on the window system.
            QCoreApplication::sendEvent(&spin, &focusOut);
            QVERIFY(edit->text().startsWith(typed));
            QTest::keyClick(&spin, Qt::Key_Return);
            QVERIFY(edit->text().startsWith(typed));
            return;
        }
        QVERIFY(spin.InputValid());
        // interpretText commits the accepted text, after which StoredValue reports it scaled by
        // the field's power.
        spin.interpretText();
        QCOMPARE(spin.StoredValue(), stored);
    }

    void refusedNumbersSayWhy_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // The range in a message uses the field's shown decimals and unit, so frequency reads
        // 40.00 MHz and level -5.0 dB; "40" is exactly the minimum and is taken.
        QTest::addColumn<QString>("message"); // empty: taken
        QTest::newRow("not a number") << "frequency"
                                      << "1.000,5"
                                      << "'1.000,5' is not a valid number.";
        QTest::newRow("empty") << "frequency"
                               << ""
                               << "'' is not a valid number.";
        QTest::newRow("above") << "frequency"
                               << "970.001"
                               << "'970.001' is out of range: enter a number from 40.00 MHz to 970.00 MHz.";
        QTest::newRow("below") << "level"
                               << "-5.1"
                               << "'-5.1' is out of range: enter a number from -5.0 dB to 5.0 dB.";
        QTest::newRow("too precise") << "audio"
                                     << "5.55"
                                     << "'5.55' has too many decimals: this field takes at most 1.";
        QTest::newRow("not whole") << "no"
                                   << "2.5"
                                   << "'2.5' is not a whole number: this field takes no decimals.";
        QTest::newRow("No beyond the list") << "no"
                                            << "11"
                                            << "'11' is out of range: enter a number from 1 to 10.";
        QTest::newRow("limits") << "frequency"
                                << "40"
                                << "";
    }

    void refusedNumbersSayWhy() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QWidget dialog;
        // Parenting the spin edit to dialog lets RefuseInvalidNumbers, which is given only the
        // dialog, find it; the dialog also deletes it.
        auto* spin = new TSpinEdit(&dialog);
        ConfigureField(*spin, field);
        const TTextConstants texts;
        spin->SetTexts(&texts);
        spin->findChild<QLineEdit*>()->setText(typed);
        // This prompter only records the Error texts, and every other call returns nothing, so no
        // dialog waits for a user.
        struct : TPrompter {
            QStringList errors;
            bool Confirm(QWidget*, const QString&) override { return false; }
            void Inform(QWidget*, const QString&, const QString&) override {}
            void Error(QWidget*, const QString& text) override { errors << text; }
            std::optional<QString> OpenFile(QWidget*, const TFileDialogSpec&, const QString&) override { return {}; }
            std::optional<QString> SaveFile(QWidget*, const TFileDialogSpec&, const QString&) override { return {}; }
            std::optional<TFileChoice> SaveFileAs(QWidget*, const TFileDialogSpec&, const QString&) override {
                return {};
            }
            std::optional<QString> InputText(QWidget*, const QString&, const QString&, const QString&, bool) override {
                return {};
            }
        } prompter;
        // The call returns the refused spin edit, or nullptr when its text is taken.
        QCOMPARE(RefuseInvalidNumbers(&dialog, prompter, texts), message.isEmpty() ? nullptr : spin);
        QCOMPARE(prompter.errors, message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(spin->toolTip(), message); // the field says the same while it is marked
        // In another language the message is that language's.
        TTextConstants german;
        // InputMessage takes its texts as an argument, so the message follows the TTextConstants
        // passed, not the one given to SetTexts.
        german.SetTranslation("NumberInvalid", "'%1' ist keine gültige Zahl.");
        spin->findChild<QLineEdit*>()->setText(QStringLiteral("x"));
        QCOMPARE(spin->InputMessage(german), QStringLiteral("'x' ist keine gültige Zahl."));
    }

    void nameFieldsTakeWhatTheyCanStore() {
        TNameEdit edit;
        TName loaded{};
        for (std::size_t i = 0; i < 16; ++i)
            loaded[i] = static_cast<std::uint8_t>('A' + i);
        LoadName(edit, loaded);
        QCOMPARE(edit.text(), QStringLiteral("ABCDEFGHIJKLMNOP")); // a loaded 16-character name stays whole
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClicks(&edit, QStringLiteral("Q"));
        QCOMPARE(edit.text().size(), 16); // but nothing can be typed beyond what is stored
        edit.clear();
        // é and ß are Latin-1 and pass, Ω and € do not; typing stops after 11 digits, giving 4
        // letters plus 11 digits, 15 characters, while a loaded name of 16 was kept whole above.
        for (const QChar c : QStringLiteral("Ab\u00E9\u00DF\u03A9\u20AC123456789012345"))
            edit.insert(c); // as typed, one character at a time through the validator
        QCOMPARE(edit.text(), QStringLiteral("Ab\u00E9\u00DF12345678901")); // Greek and the euro sign refused
        TName stored{};
        QVERIFY(StoreName(edit, stored));
        // The round trip through the stored bytes must give back exactly the text the field shows.
        QCOMPARE(QString::fromLatin1(NameToStr(stored).c_str()), edit.text());
    }

    void pastedNamesKeepWhatFits_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from"); // the selection the paste replaces (or the cursor, when as long)
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        // A paste keeps as much of the clipboard as fits in 15 characters beside the text outside
        // the selection: "ARD HD" leaves room for 9, so " Das Erst" goes in before " HD".
        QTest::newRow("into an empty field") << "" << 0 << 0 << "ABCDEFGHIJKLMNOPQRST"
                                             << "ABCDEFGHIJKLMNO";
        QTest::newRow("at the end") << "Das " << 4 << 4 << "Erste HD Extra Long"
                                    << "Das Erste HD Ex";
        QTest::newRow("in the middle") << "ARD HD" << 3 << 3 << " Das Erste XYZ"
                                       << "ARD Das Erst HD";
        QTest::newRow("over a selection") << "ABCDEFGHIJKLMNO" << 3 << 6 << "123456"
                                          << "ABC123GHIJKLMNO";
        QTest::newRow("that fits") << "ARD" << 3 << 3 << " HD"
                                   << "ARD HD";
        QTest::newRow("into a full field") << "ABCDEFGHIJKLMNO" << 15 << 15 << "XYZ"
                                           << "ABCDEFGHIJKLMNO";
        QTest::newRow("repeating what is there") << "AAAA" << 2 << 2 << "AAAAAAAAAAAAAAAAAAAA"
                                                 << "AAAAAAAAAAAAAAA";
        QTest::newRow("over a loaded 16-character name") << "SIXTEENCHARSLONG" << 0 << 16 << "Twenty characters!!!"
                                                         << "Twenty characte";
        // A paste that starts with a character outside Latin-1 adds nothing.
        QTest::newRow("a character the meter cannot store") << "ARD" << 3 << 3 << "\u20AC 1"
                                                            << "ARD";
    }

    void pastedNamesKeepWhatFits() {
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        TNameEdit edit;
        edit.LoadText(before);
        // A selection of length zero just places the cursor at from.
        edit.setSelection(from, to - from);
        QGuiApplication::clipboard()->setText(pasted);
        edit.paste();
        QCOMPARE(edit.text(), after);
        // The stored name is the text shown.
        TName stored{};
        // stored starts out holding the old text, so the comparison below also shows that
        // StoreName overwrites all of it.
        StrToName(ToLatin1Bytes(before), stored);
        StoreName(edit, stored);
        QCOMPARE(QString::fromLatin1(NameToStr(stored).c_str()), after.left(TNameValidator::kStoredLength));
    }

    void theRenameBoxTakesWhatFitsOfAPaste() {
        TQtPrompter prompter;
        QGuiApplication::clipboard()->setText(QStringLiteral("EUROPE UHF AND VHF CHANNELS"));
        bool pasted = false;
        QTimer poll;
        // InputText runs a modal dialog, so the timer polls every 10 ms until that dialog is the
        // active modal widget, then pastes into it and accepts it without a user.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            auto* edit = box->findChild<QLineEdit*>();
            edit->selectAll();
            edit->paste();
            pasted = true;
            box->accept();
        });
        poll.start(10);
        const std::optional<QString> name = prompter.InputText(
            nullptr, QStringLiteral("Rename Plan"), QStringLiteral("New Plan Name:"), QStringLiteral("UHF"), true);
        poll.stop();
        QVERIFY(pasted);
        // The 27-character clipboard text replaces the selected "UHF" and is cut at 15 characters,
        // the trailing space included.
        QCOMPARE(name, std::optional<QString>(QStringLiteral("EUROPE UHF AND ")));
    }

    void filterDropDownClosesLikeAPopup() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g, {{1, "A", 474.0, "7"}, {2, "B", 64.0, "8"}});
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        // Escape closes it and changes nothing.
        g.OpenFilterDropDown(1);
        TFilterDropDown* dropDown = g.FilterDropDown();
        QVERIFY(dropDown && dropDown->isVisible());
        QTest::keyClick(dropDown->List(), Qt::Key_Escape);
        // QTRY_VERIFY keeps checking while events are processed, so the drop-down may close after
        // the key event returns.
        QTRY_VERIFY(!g.FilterDropDown());
        QVERIFY(!g.IsColumnFiltered(1));

        // Return takes the entry under the cursor.
        g.OpenFilterDropDown(1);
        dropDown = g.FilterDropDown();
        // The list holds the four fixed entries, then "A" and "B", so row 5 is "B".
        dropDown->List()->setCurrentRow(4 + 1); // "B"
        QTest::keyClick(dropDown->List(), Qt::Key_Return);
        QTRY_VERIFY(!g.FilterDropDown());
        QCOMPARE(RowOrder(g), QList<int>({1}));

        // A click outside closes it, and the filter stays as it was.
        g.OpenFilterDropDown(1);
        dropDown = g.FilterDropDown();
        // Being Qt's active popup is what makes a click elsewhere close the drop-down.
        QVERIFY(QApplication::activePopupWidget() == dropDown);
        const QPoint outside(5, g.Table()->viewport()->height() - 5);
        QVERIFY(!dropDown->geometry().contains(g.Table()->viewport()->mapToGlobal(outside)));
        // Through the window system, as a real click arrives (a click sent to a widget skips popups).
        QTest::mouseClick(g.windowHandle(), Qt::LeftButton, {}, g.Table()->viewport()->mapTo(&g, outside));
        QTRY_VERIFY(!g.FilterDropDown());
        QCOMPARE(RowOrder(g), QList<int>({1}));
    }

    void focusedRowIsAlwaysShownSelected() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, "a", 1, "1"}, {2, "b", 2, "2"}, {3, "c", 3, "3"}});
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.SetFocusedRecordIndex(2);
        // A rebuild with fewer rows (as after a delete) drops the focus; when the grid gets the keyboard
        // focus again, Qt focuses its first row, and that row must show as selected.
        Fill(g, {{1, "a", 1, "1"}, {2, "b", 2, "2"}});
        // Tab focus reason, as when the user tabs back into the grid.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(g.Table(), &focusIn);
        QCOMPARE(g.FocusedRecordIndex(), 0);
        QCOMPARE(g.SelectedRecordIndexes(), QList<int>({0}));
    }

    void rightClickBelowTheRowsKeepsTheSelection() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetMultiSelect(true);
        Fill(g, {{1, "a", 1, "1"}, {2, "b", 2, "2"}, {3, "c", 3, "3"}});
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.SelectRecord(0, false);
        g.SelectRecord(2, true);
        QMenu menu;
        QList<int> offered;
        // -2 is a value the grid never reports, so a menu that did not show would fail the checks
        // below.
        int focused = -2;
        menu.addAction(QStringLiteral("Delete"));
        connect(&menu, &QMenu::aboutToShow, &menu, [&] {
            offered = g.SelectedRecordIndexes();
            focused = g.FocusedRecordIndex();
            // The menu closes as soon as the event loop runs, so the case goes on without a user.
            QTimer::singleShot(0, &menu, &QMenu::close);
        });
        g.SetPopupMenu(&menu);
        QWidget* viewport = g.Table()->viewport();
        // A point below the three rows of the 300-pixel-high window.
        const QPoint below(5, 250);
        // The menu below the rows acts on the selection as it is.
        emit g.Table()->customContextMenuRequested(below);
        QCOMPARE(offered, QList<int>({0, 2}));
        // The focus stays on record 2, the one selected last.
        QCOMPARE(focused, 2);
        // A right click on a selected row keeps the selection; on another row it takes that row alone.
        const auto rowCentre = [&](int row) {
            return g.Table()->visualRect(g.Table()->model()->index(row, 1)).center();
        };
        emit g.Table()->customContextMenuRequested(rowCentre(0));
        QCOMPARE(offered, QList<int>({0, 2}));
        // Right-clicking the selected record 0 moves the focus to it but leaves the selection as
        // it was.
        QCOMPARE(focused, 0);
        emit g.Table()->customContextMenuRequested(rowCentre(1));
        QCOMPARE(offered, QList<int>({1}));
        // A left click below the rows clears the selection, and with it the focused row.
        g.SelectRecord(0, true);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
        QVERIFY(g.SelectedRecordIndexes().isEmpty());
        QCOMPARE(g.FocusedRecordIndex(), -1);
        emit g.Table()->customContextMenuRequested(below);
        QVERIFY(offered.isEmpty());
        QCOMPARE(focused, -1);
    }

    void theFocusedRowStaysInTheSelection() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetMultiSelect(true);
        Fill(g, {{1, "a", 1, "1"}, {2, "b", 2, "2"}, {3, "c", 3, "3"}, {4, "d", 4, "4"}, {5, "e", 5, "5"}});
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTableView* table = g.Table();
        table->setFocus();
        // Sorted because SelectedRecordIndexes lists records in selection order, while the table
        // gives the expected sets in row order.
        const auto sorted = [&g] {
            QList<int> records = g.SelectedRecordIndexes();
            std::sort(records.begin(), records.end());
            return records;
        };
        // Ctrl with the moving keys moves and selects as the keys alone do; Shift still extends.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int focused;
            QList<int> selected;
        } keys[] = {
            {Qt::Key_End, Qt::ControlModifier, 4, {4}},
            {Qt::Key_Home, Qt::ControlModifier, 0, {0}},
            {Qt::Key_Down, Qt::ControlModifier, 1, {1}},
            {Qt::Key_PageDown, Qt::ControlModifier, 4, {4}},
            {Qt::Key_Up, Qt::ControlModifier, 3, {3}},
            {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 2, {2, 3}},
            {Qt::Key_Up, Qt::ShiftModifier, 1, {1, 2, 3}},
            // Ctrl+Space takes the focused row out of the selection: the focus goes to the nearest selected
            // row, so that Enter and Delete act on rows that are selected.
            {Qt::Key_Space, Qt::ControlModifier, 2, {2, 3}},
            {Qt::Key_Space, Qt::ControlModifier, 3, {3}},
            {Qt::Key_Space, Qt::ControlModifier, -1, {}},
        };
        // Each key starts from the state the one before it left: Ctrl+Shift+Up from row 3 gives
        // {2, 3}, Shift+Up then {1, 2, 3}, and each Ctrl+Space drops the focused row and moves to
        // the nearest one still selected.
        for (const auto& k : keys) {
            QTest::keyClick(table, k.key, k.modifiers);
            QCOMPARE(g.FocusedRecordIndex(), k.focused);
            QCOMPARE(sorted(), k.selected);
        }
        // Ctrl+click takes a row in or out; taking out the focused one moves the focus to a selected row.
        const auto click = [&](int row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              table->visualRect(table->model()->index(row, 1)).center());
        };
        // The first two clicks build {0, 4} with record 4 focused; clicking record 4 again drops
        // it and the focus moves to record 0, the only one selected.
        click(0);
        click(4);
        QCOMPARE(sorted(), QList<int>({0, 4}));
        QCOMPARE(g.FocusedRecordIndex(), 4);
        click(4);
        QCOMPARE(sorted(), QList<int>({0}));
        QCOMPARE(g.FocusedRecordIndex(), 0);
    }

    void filterSortAndSearchKeepTheSelectedRowsThatAreShown() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetMultiSelect(true);
        g.SetFilteringEnabled(true);
        Fill(g, {{1, "MPEG2", 1, "1"}, {2, "H.264", 2, "2"}, {3, "MPEG2", 3, "3"}, {4, "H.264", 4, "4"}});
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const auto sorted = [&g] {
            QList<int> records = g.SelectedRecordIndexes();
            std::sort(records.begin(), records.end());
            return records;
        };
        // The focused row filtered out: its neighbour is not selected for it, the focus goes to a row that
        // is still selected, or nowhere.
        g.SelectRecord(0, false);
        g.SelectRecord(1, true); // focused
        // Only records 0 and 2 are shown; focused record 1 is hidden, so the focus moves to record
        // 0, which is still selected, and record 2 is not selected in its place.
        g.SetColumnFilter(1, TFilterNode::Condition(1, TFilterOperator::Equal, {QStringLiteral("MPEG2")}));
        QCOMPARE(sorted(), QList<int>({0}));
        QCOMPARE(g.FocusedRecordIndex(), 0);
        g.ClearFilter(); // rows coming back are not selected
        QCOMPARE(sorted(), QList<int>({0}));
        g.SelectRecord(3, false);
        // Only record 3 was selected, and this filter hides it, so nothing shown is selected and
        // the focus is lost.
        g.SetColumnFilter(1, TFilterNode::Condition(1, TFilterOperator::NotEqual, {QStringLiteral("H.264")}));
        QVERIFY(g.SelectedRecordIndexes().isEmpty());
        QCOMPARE(g.FocusedRecordIndex(), -1);
        g.ClearFilter();
        // A sort keeps the selection and the focus.
        g.SelectRecord(1, false);
        g.SelectRecord(2, true);
        // A descending sort by No puts record 2 above record 1; both stay selected, and record 2
        // stays focused.
        g.SortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(sorted(), QList<int>({1, 2}));
        QCOMPARE(g.FocusedRecordIndex(), 2);
        // So does a search that still shows them; one that hides the focused row moves the focus.
        g.SetSearchText(QStringLiteral("mpeg"));
        QCOMPARE(sorted(), QList<int>({2}));
        QCOMPARE(g.FocusedRecordIndex(), 2);
        // "h.2" shows records 1 and 3, but record 1 left the selection with the previous search
        // and is not selected again.
        g.SetSearchText(QStringLiteral("h.2"));
        QVERIFY(g.SelectedRecordIndexes().isEmpty());
        QCOMPARE(g.FocusedRecordIndex(), -1);
    }

    void searchFoldsCaseOfEveryAlphabet() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, QStringLiteral("Café Sat"), 1, "1"},
                 {2, QStringLiteral("CAFE"), 2, "2"},
                 {3, QStringLiteral("Ελληνικά"), 3, "3"},
                 {4, QStringLiteral("Kanal Ü"), 4, "4"}});
        // Case folds in Latin and Greek but accents do not: "cafe" finds only CAFE, "é" only Café,
        // and "u" not Ü; "é sat" shows that a match may span a space.
        const QList<std::pair<QString, QList<int>>> cases = {
            {QStringLiteral("café"), {0}},  {QStringLiteral("CAFÉ"), {0}}, {QStringLiteral("cafe"), {1}},
            {QStringLiteral("é"), {0}},     {QStringLiteral("ΕΛΛ"), {2}},  {QStringLiteral("νικ"), {2}},
            {QStringLiteral("ü"), {3}},     {QStringLiteral("u"), {}},     {QStringLiteral("a"), {0, 1, 3}},
            {QStringLiteral("é sat"), {0}},
        };
        for (const auto& [typed, expected] : cases) {
            g.SetSearchText(typed);
            QList<int> found;
            for (int row = 0; row < g.RowCount(); ++row)
                found << g.RecordAtRow(row);
            std::sort(found.begin(), found.end());
            QVERIFY2(found == expected, qPrintable(typed));
        }
    }

    void focusFramesAndTabOrder() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, "a", 1, "1"}, {2, "b", 2, "2"}});
        g.resize(600, 300);
        g.show();
        // Waiting for an active window, not just an exposed one, because the checks below need
        // keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&g));
        // The search field above the rows comes first in the Tab order, then the rows.
        g.SearchField()->setFocus();
        QTest::keyClick(g.SearchField(), Qt::Key_Tab);
        QTableView* table = g.Table();
        QVERIFY(table->hasFocus());
        // With the keyboard focus, the focused row has a frame; without it, none.
        g.SetFocusedRecordIndex(1);
        const QRect row = table->visualRect(table->model()->index(1, 0));
        const QColor frame(0, 64, 128);
        // The pixel just inside the focused row's left edge must be the frame colour while the
        // table has the keyboard focus, and differ once the search field takes it.
        QCOMPARE(table->viewport()->grab().toImage().pixelColor(row.left() + 1, row.center().y()), frame);
        g.SearchField()->setFocus();
        QVERIFY(table->viewport()->grab().toImage().pixelColor(row.left() + 1, row.center().y()) != frame);

        // A ribbon button with the keyboard focus is framed too.
        TRibbon ribbon;
        TRibbonGroup* group = ribbon.AddGroup(QStringLiteral("g"), QStringLiteral("Group"));
        QToolButton* first = group->AddLargeButton(QStringLiteral("one"), QStringLiteral("One"), QIcon());
        QToolButton* second = group->AddLargeButton(QStringLiteral("two"), QStringLiteral("Two"), QIcon());
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowActive(&ribbon));
        // Reads the middle pixel of a button's top edge, where a focus frame would be drawn.
        const auto border = [](QToolButton* b) { return b->grab().toImage().pixelColor(b->width() / 2, 0); };
        first->setFocus(Qt::TabFocusReason);
        QCOMPARE(border(first), QColor(0x15, 0x42, 0x8b));
        // The scheme reaches the classes in their namespace: the group's caption has its blue bar.
        auto* groupCaption = group->findChild<QLabel*>(QStringLiteral("groupCaption"));
        const QColor bar = groupCaption->grab().toImage().pixelColor(2, groupCaption->height() / 2);
        // The bar counts as blue when its blue channel exceeds red by more than 20.
        QVERIFY2(bar.blue() - bar.red() > 20, qPrintable(bar.name()));
        QVERIFY(border(second) != QColor(0x15, 0x42, 0x8b));
    }

    void commandKeys() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, "a", 1, "1"}});
        g.show();
        QList<TGridView::Command> asked;
        g.SetCommandHandler([&](TGridView::Command c) { asked << c; });
        g.SetFocusedRecordIndex(0);
        QTest::keyClick(g.Table(), Qt::Key_Insert);
        QTest::keyClick(g.Table(), Qt::Key_Delete);
        QTest::keyClick(g.Table(), Qt::Key_Return);
        // Keypad Enter asks for Edit just like Return, while Shift+Delete asks for nothing.
        QTest::keyClick(g.Table(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(g.Table(), Qt::Key_Delete, Qt::ShiftModifier); // not a command
        QCOMPARE(asked, QList<TGridView::Command>({TGridView::Command::Insert, TGridView::Command::Delete,
                                                   TGridView::Command::Edit, TGridView::Command::Edit}));
    }

    void wideColumnsScrollInsteadOfBeingCut() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, QString(60, u'W'), 474.0, "7"}});
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.FitColumns();
        const QFontMetrics fm(g.Table()->font());
        QHeaderView* header = g.Table()->horizontalHeader();
        // FitColumns widens the name column to its whole 60-character text and the frequency
        // column to its formatted value instead of cutting them to the window.
        QVERIFY(header->sectionSize(1) >= fm.horizontalAdvance(QString(60, u'W')));
        QVERIFY(header->sectionSize(2) >= fm.horizontalAdvance(FormatNumber(474.0, "0.00 MHz")));
        // QTRY_VERIFY because the scroll range follows the new widths only after layout events are
        // processed.
        QTRY_VERIFY(g.Table()->horizontalScrollBar()->maximum() > 0);
    }

    void iniFileKeepsContentAndOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.ini");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Windows line endings, a comment, mixed-case names, spaces around '=' and a blank
            // line, all of which Save must keep or rewrite as checked below.
            f.write("; comment\r\n[Form]\r\nwidth = 1024\r\n\r\n[OTHER]\r\nKEY=v\r\n");
        }
        TIniFile ini(path);
        QCOMPARE(ini.ReadInteger("FORM", "WIDTH", 1), 1024); // sections and keys ignore case
        QCOMPARE(ini.ReadInteger("FORM", "HEIGHT", 7), 7);
        QCOMPARE(ini.ReadString("OTHER", "KEY"), QStringLiteral("v"));
        ini.WriteInteger("FORM", "LEFT", 3);
        ini.WriteInteger("FORM", "WIDTH", 900);
        ini.WriteInteger("NEW", "A", -1);
        QVERIFY(ini.Save());
        // The comment, blank line and "[Form]" stay as written; WIDTH is rewritten in place under
        // the given name with no spaces, LEFT follows the section's last key before the blank
        // line, and [NEW] is appended at the end.
        QCOMPARE(TIniFile(path).Text(), QStringLiteral("; comment\r\n[Form]\r\nWIDTH=900\r\nLEFT=3\r\n\r\n[OTHER]\r\n"
                                                       "KEY=v\r\n[NEW]\r\nA=-1\r\n"));
        // Save returns false when the file cannot be written, here because its folder does not
        // exist.
        QVERIFY(!TIniFile(dir.filePath("missing/x.ini")).Save());
    }

    void ribbonCaptionsAndBars() {
        // A lone separator such as "/" or "-" stays at the end of the first line instead of
        // starting the second.
        QCOMPARE(TwoLineCaption("Load Database"), QStringLiteral("Load\nDatabase"));
        QCOMPARE(TwoLineCaption("Export to Excel"), QStringLiteral("Export\nto Excel"));
        // A single word still gets a second line holding a space, so the caption keeps two lines.
        QCOMPARE(TwoLineCaption("Help"), QStringLiteral("Help\n "));
        QCOMPARE(TwoLineCaption("Compare / Copy"), QStringLiteral("Compare /\nCopy"));
        QCOMPARE(TwoLineCaption("Vergleichen / Kopieren"), QStringLiteral("Vergleichen /\nKopieren"));
        QCOMPARE(TwoLineCaption("A - B"), QStringLiteral("A -\nB"));
        TRibbonProgress bar("Satellites", 100, Qt::green);
        // The text passed in is shown as given, both by Text and by the inner QProgressBar.
        bar.SetProgress(124, 248, "124 (50%)");
        QCOMPARE(bar.Text(), QStringLiteral("124 (50%)"));
        QCOMPARE(bar.findChild<QProgressBar*>()->text(), QStringLiteral("124 (50%)"));

        // A screen reader hears a button's caption on one line.
        TRibbonGroup group("Database");
        QToolButton* b = group.AddLargeButton("x", "Export to Excel", QIcon());
        QCOMPARE(b->accessibleName(), QStringLiteral("Export to Excel"));
        // The accessible name follows a later change of the action's text and stays on one line.
        b->defaultAction()->setText(QStringLiteral("Nach Excel exportieren"));
        QCOMPARE(b->accessibleName(), QStringLiteral("Nach Excel exportieren"));

        // The bars of a column line up on the widest caption of the language shown, never clipping one.
        TRibbonGroup usage("Usage");
        TRibbonProgress* satellites = usage.AddProgress("s", "Satellites", 100, Qt::green);
        TRibbonProgress* transponders = usage.AddProgress("t", "Transponders", 100, Qt::red);
        const auto captionWidth = [](TRibbonProgress* p) { return p->findChild<QLabel*>()->minimumWidth(); };
        const QFontMetrics fm(satellites->findChild<QLabel*>()->font());
        // Bars of one group share a single caption width, taken from the widest caption, so it
        // rises and falls with the longest text.
        QCOMPARE(captionWidth(satellites), captionWidth(transponders));
        QVERIFY(captionWidth(satellites) >= fm.horizontalAdvance(QStringLiteral("Transponders")));
        const QString longer =
            QStringLiteral("\u0422\u0440\u0430\u043D\u0441\u043F\u043E\u043D\u0434\u0435\u0440\u044B "
                           "\u0441\u043F\u0443\u0442\u043D\u0438\u043A\u0430");
        satellites->SetCaption(longer);
        QVERIFY(captionWidth(satellites) >= fm.horizontalAdvance(longer));
        QCOMPARE(captionWidth(transponders), captionWidth(satellites));
        satellites->SetCaption(QStringLiteral("Sat"));
        QVERIFY(captionWidth(satellites) < fm.horizontalAdvance(longer)); // and narrow again

        // Buttons keep their whole caption in a narrow window; the groups scroll sideways instead.
        TRibbon ribbon;
        TRibbonGroup* commands = ribbon.AddGroup(QStringLiteral("g"), QStringLiteral("Commands"));
        QList<QToolButton*> buttons;
        for (int i = 0; i < 8; ++i)
            buttons << commands->AddLargeButton(QStringLiteral("b%1").arg(i), QStringLiteral("Datenbank laden"),
                                                QIcon());
        // The ribbon is made narrower than eight large buttons need, which forces it to scroll.
        ribbon.resize(300, ribbon.sizeHint().height());
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
        const int laden = buttons.first()->fontMetrics().horizontalAdvance(QStringLiteral("Datenbank"));
        for (QToolButton* button : std::as_const(buttons))
            QVERIFY(button->width() >= laden + 6);
        auto* scroll = ribbon.findChild<QScrollArea*>();
        QVERIFY(scroll->horizontalScrollBar()->isVisible());
        // The viewport is tall enough for the group, so the scroll bar lies below the buttons
        // instead of over them.
        QVERIFY(scroll->viewport()->height() >= commands->sizeHint().height()); // the bar is below the groups
        // A caption changed later raises the button's minimum width to fit its longer line.
        buttons.first()->defaultAction()->setText(QStringLiteral("Eine sehr viel l\u00E4ngere Beschriftung"));
        QVERIFY(buttons.first()->minimumWidth() >=
                buttons.first()->fontMetrics().horizontalAdvance(QStringLiteral("l\u00E4ngere Beschriftung")) + 6);
    }
};

// QTEST_MAIN creates the QApplication that the widget cases need before running them.
QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
