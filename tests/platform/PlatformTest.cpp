/*
 * Qt Test cases for the platform widgets: TGridView, with bulk filling, model signals, sorting,
 * column filters, selection, focus, type-ahead and read-only keys, plus FormatNumber, TIniFile and
 * the ribbon helpers. Each grid test gives a new grid the four columns from Columns and fills it
 * through Fill, which wraps all SetValue calls between BeginUpdate and EndUpdate. RowOrder turns
 * what is shown back into record indexes, so the checks compare records, whatever sorting and
 * filters have done to the rows. The class is declared in this .cpp, so the generated .moc file is
 * included at the end.
 */
#include "GridView.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "Ribbon.h"

#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class PlatformTest : public QObject {
    Q_OBJECT

    static std::vector<TGridColumn> Columns() {
        // "SID" is a text column even though it is right-aligned, so it sorts as text.
        return {
            {"No", TColumnKind::Integer, Qt::AlignRight, {}},
            {"Name", TColumnKind::Text, Qt::AlignLeft, {}},
            {"Freq", TColumnKind::Float, Qt::AlignRight, "0.00 MHz"},
            {"SID", TColumnKind::Text, Qt::AlignRight, {}},
        };
    }

    // Records: (No, Name, MHz, SID as text)
    static void Fill(TGridView& g, const QList<std::tuple<int, QString, double, QString>>& rows) {
        // Between BeginUpdate and EndUpdate the model announces nothing; EndUpdate reports the
        // whole fill at once.
        g.BeginUpdate();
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

    // Lists the record shown in each row from top to bottom, after sorting and filtering.
    static QList<int> RowOrder(const TGridView& g) {
        QList<int> order;
        for (int row = 0; row < g.RowCount(); ++row)
            order << g.RecordAtRow(row);
        return order;
    }

private slots:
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
        // No thousands separator is added, and an empty format shows only the digits needed: 6 as
        // "6", 1.7 as "1.7".
        QCOMPARE(FormatNumber(value, format, QLocale::c()), expected);
        // The user's decimal separator.
        QCOMPARE(FormatNumber(value, format, QLocale(QLocale::German)), QString(expected).replace(u'.', u','));
    }

    void rebuildIsAnnouncedOnce() {
        TGridView g;
        g.SetColumns(Columns());
        QAbstractItemModel* m = g.Model();
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(m, &QAbstractItemModel::modelReset);

        const auto rebuild = [&g](int count) {
            g.BeginUpdate();
            g.SetRecordCount(count);
            for (int r = 0; r < count; ++r)
                for (int c = 0; c < 4; ++c)
                    g.SetValue(r, c, r);
            g.EndUpdate();
        };
        rebuild(5000);
        // Going from 0 to 5000 records sends exactly one signal of any kind.
        QCOMPARE(inserted.count() + changed.count() + reset.count(), 1);
        rebuild(5000); // same count: one range of changed cells
        QCOMPARE(changed.count(), 1);
        rebuild(4000); // fewer records: the old rows are gone
        QCOMPARE(reset.count(), 1);
        // The three rebuilds sent three signals in total, so the rebuild to fewer records sent
        // only the reset.
        QCOMPARE(inserted.count() + changed.count() + reset.count(), 3);
        QCOMPARE(g.RowCount(), 4000);
    }

    void sortingComparesNumbersAsNumbersAndTextAsText() {
        TGridView g;
        g.SetColumns(Columns());
        Fill(g, {{1, "beta", 474.0, "20"}, {2, "Alpha", 64.02, "100"}, {3, "gamma", 1000.5, "3"}});
        g.SortByColumn(2, Qt::AscendingOrder);
        // Ascending by frequency, 64.02, 474 and 1000.5 give records 1, 0 and 2.
        QCOMPARE(RowOrder(g), QList<int>({1, 0, 2}));
        g.SortByColumn(3, Qt::AscendingOrder); // "SID" is text: "100" < "20" < "3"
        QCOMPARE(RowOrder(g), QList<int>({1, 0, 2}));
        g.SortByColumn(1, Qt::DescendingOrder); // case does not matter
        // Descending by name, gamma, beta and Alpha give records 2, 0 and 1, even though "A" would
        // come before the lower-case letters by code.
        QCOMPARE(RowOrder(g), QList<int>({2, 0, 1}));
        // Records keep their identity: record 0 is still "beta".
        QCOMPARE(g.DisplayText(0, 1), QStringLiteral("beta"));
    }

    void columnFilters() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetFilteringEnabled(true);
        Fill(g, {{1, "A", 474.0, "7"}, {2, "", 474.0, "8"}, {3, "B", 64.0, "7"}, {4, "A", 1.0, "9"}});
        // Only distinct values that are not blank are offered, sorted.
        QCOMPARE(g.FilterValues(1), QStringList({"A", "B"}));
        // Number columns offer their values sorted as numbers and formatted, with 474 offered once
        // although two records hold it.
        QCOMPARE(g.FilterValues(2), QStringList({FormatNumber(1.0, "0.00 MHz"), FormatNumber(64.0, "0.00 MHz"),
                                                 FormatNumber(474.0, "0.00 MHz")}));

        // Filter box entries 0 to 3 are (All), (Custom...), (Blanks) and (NonBlanks), and the
        // column's values start at 4, so 4 is "A" here and 5 is "B".
        g.ApplyFilterBoxEntry(1, 4); // "A"
        QVERIFY(g.IsColumnFiltered(1));
        QCOMPARE(RowOrder(g), QList<int>({0, 3}));
        // Filters on different columns combine: only records matching both remain.
        g.ApplyFilterBoxEntry(3, 4 + 0); // and SID "7"
        QCOMPARE(RowOrder(g), QList<int>({0}));
        g.ApplyFilterBoxEntry(3, 0); // (All)
        g.ApplyFilterBoxEntry(1, 2); // (Blanks)
        QCOMPARE(RowOrder(g), QList<int>({1}));
        g.ApplyFilterBoxEntry(1, 3); // (NonBlanks)
        QCOMPARE(RowOrder(g), QList<int>({0, 2, 3}));
        g.ApplyFilterBoxEntry(1, 0);
        QVERIFY(!g.IsColumnFiltered(1));
        QCOMPARE(g.RowCount(), 4);

        int customColumn = -1;
        // (Custom...) filters nothing itself; it calls the handler with the column.
        g.SetCustomFilterHandler([&](int column) { customColumn = column; });
        g.ApplyFilterBoxEntry(2, 1); // (Custom...)
        QCOMPARE(customColumn, 2);
        QCOMPARE(g.FilterBoxTexts(), QStringList({"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}));

        // A filtered-out record cannot be focused; focus maps through the filter.
        g.ApplyFilterBoxEntry(1, 5); // "B"
        g.SetFocusedRecordIndex(0);
        // With only "B" shown, record 0 is hidden, so focusing it leaves no focused record; record
        // 2 is shown and becomes row 0.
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
        g.SelectRecord(5, false);
        g.SelectRecord(2, true);
        g.SelectRecord(3, true);
        // The second argument adds to the selection, and the records are listed in the order they
        // were selected.
        QCOMPARE(g.SelectedRecordIndexes(), QList<int>({5, 2, 3}));
        g.ClearSelection();
        QVERIFY(g.SelectedRecordIndexes().isEmpty());

        // A row past the end is clamped to the last row, and that record becomes the only one
        // selected.
        g.SetFocusedRowIndex(99); // limited to the rows there are
        QCOMPARE(g.FocusedRowIndex(), 5);
        QCOMPARE(g.SelectedRecordIndexes(), QList<int>({5}));
        Fill(g, {});
        g.SetFocusedRowIndex(0);
        QCOMPARE(g.FocusedRecordIndex(), -1);

        // A single-selection grid keeps one record.
        TGridView single;
        single.SetColumns(Columns());
        Fill(single, {{1, "a", 1, "1"}, {2, "b", 2, "2"}});
        single.SelectRecord(0, false);
        single.SelectRecord(1, true);
        // In a single-selection grid, adding a record replaces the one before it.
        QCOMPARE(single.SelectedRecordIndexes(), QList<int>({1}));
    }

    void typeAheadSearchesItsColumn() {
        TGridView g;
        g.SetColumns(Columns());
        g.SetTypeAheadColumn(1);
        Fill(g, {{1, "Sport", 1, "1"}, {2, "News", 2, "2"}, {3, "Nature", 3, "3"}, {4, "Sky", 4, "4"}});
        g.show();
        g.Table()->setFocus();
        QTest::keyClicks(g.Table(), "nat");
        // "nat" skips "News" and reaches "Nature", record 2.
        QCOMPARE(g.FocusedRecordIndex(), 2);
        // Waiting past the keyboard input interval makes the next key start a new search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(g.Table(), "s");
        // The search starts after the focused record, so it finds "Sky" and not "Sport".
        QCOMPARE(g.FocusedRecordIndex(), 3); // the next row starting with "s" after the focused one
    }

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
        // The grid has no edit triggers, so F2 and typing change no cell, and Delete and Insert
        // neither remove nor add records.
        QCOMPARE(g.Table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void iniFileKeepsContentAndOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.ini");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("; comment\r\n[Form]\r\nwidth = 1024\r\n\r\n[OTHER]\r\nKEY=v\r\n");
        }
        TIniFile ini(path);
        // "Form" is found as "FORM" and "width" as "WIDTH".
        QCOMPARE(ini.ReadInteger("FORM", "WIDTH", 1), 1024); // sections and keys ignore case
        QCOMPARE(ini.ReadInteger("FORM", "HEIGHT", 7), 7);
        QCOMPARE(ini.ReadString("OTHER", "KEY"), QStringLiteral("v"));
        ini.WriteInteger("FORM", "LEFT", 3);
        ini.WriteInteger("FORM", "WIDTH", 900);
        ini.WriteInteger("NEW", "A", -1);
        QVERIFY(ini.Save());
        // The comment, the blank line and CR LF line ends are kept. The changed key is rewritten
        // in place as "WIDTH=900", with the name as given and no spaces. The new key goes at the
        // end of its section, before the blank line, and the new section goes at the end of the
        // file.
        QCOMPARE(TIniFile(path).Text(), QStringLiteral("; comment\r\n[Form]\r\nWIDTH=900\r\nLEFT=3\r\n\r\n[OTHER]\r\n"
                                                       "KEY=v\r\n[NEW]\r\nA=-1\r\n"));
        // Save reports failure when the folder does not exist.
        QVERIFY(!TIniFile(dir.filePath("missing/x.ini")).Save());
    }

    void ribbonCaptionsAndBars() {
        // The caption is split at its first space; a single word gets a second line holding one
        // space, so every caption has two lines.
        QCOMPARE(TwoLineCaption("Load Database"), QStringLiteral("Load\nDatabase"));
        QCOMPARE(TwoLineCaption("Export to Excel"), QStringLiteral("Export\nto Excel"));
        QCOMPARE(TwoLineCaption("Help"), QStringLiteral("Help\n "));
        TRibbonProgress bar("Satellites", 100, Qt::green);
        bar.SetProgress(124, 248, "124 (50%)");
        QCOMPARE(bar.Text(), QStringLiteral("124 (50%)"));
        // The bar's text is also what its inner QProgressBar shows.
        QCOMPARE(bar.findChild<QProgressBar*>()->text(), QStringLiteral("124 (50%)"));
    }
};

QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
