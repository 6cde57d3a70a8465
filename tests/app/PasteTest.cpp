// Rows pasted into a grid through the real window: the grid's own copy, a table LibreOffice Calc made of
// the grid's export, a CSV file through the pop-up menu, and captions of another language; each one
// step, a refused table a message and no change.

#include "EditorFixture.h"
#include "satellite/SatellitePages.h"
#include "widgets/LanguageManager.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;

namespace {

// The texts of a record without its "No", which a new row has its own of.
QStringList Texts(const TGridView* grid, int record) {
    // Column 0 is the "No" column; dropping it lets a pasted copy compare equal to its original.
    return RowTexts(grid, record).mid(1);
}

// Ctrl+V sent to the grid's table, the same path as a user's keystroke.
void PasteKey(TGridView* grid) {
    QTest::keyClick(grid->Table(), Qt::Key_V, Qt::ControlModifier);
}

// Copies the .lng files shipped beside the test binary into the fixture folder before the window
// starts; the result of each copy is not checked.
void CopyShippedLanguages(const TEditorFixture& e) {
    const QDir shipped(QCoreApplication::applicationDirPath());
    for (const char* name : {"German.lng", "French.lng", "Turkish.lng"})
        QFile::copy(shipped.filePath(QString::fromLatin1(name)), e.Path(QString::fromLatin1(name)));
}

} // namespace

class PasteTest : public QObject {
    Q_OBJECT

private slots:
    // Records 0, 2 and 1 are selected in that order, with true adding to the selection. The copies
    // still arrive in record order, inserted after the focused record 3 at indexes 4 to 6, so the
    // count goes from 4 to 7. The paste is one undo step labelled "paste 3".
    void copiedRowsPastedIntoTheSameGridComeInOnceMoreAsOneStep() {
        TEditorFixture e;
        e.StartWith(*ShownStore());
        const auto before = CopyDb(*e.db);
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->SelectRecord(0, false);
        channels->SelectRecord(2, true);
        channels->SelectRecord(1, true);
        QTest::keyClick(channels->Table(), Qt::Key_C, Qt::ControlModifier);
        channels->SetFocusedRecordIndex(3);
        const std::size_t steps = e.window->History().UndoCount();
        PasteKey(channels);
        QVERIFY2(e.prompter.errors.isEmpty(), qPrintable(e.prompter.errors.join(u'\n')));
        QCOMPARE(int(e.db->ChannelSCount), 7);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(Texts(channels, 4 + r), Texts(channels, r));
        QCOMPARE(Sorted(channels->SelectedRecordIndexes()), std::vector<int>({4, 5, 6}));
        QCOMPARE(channels->FocusedRecordIndex(), 4);
        QCOMPARE(e.window->History().UndoCount(), steps + 1);
        // The label is rendered with TTextConstants; pasting 3 rows gives "paste 3".
        QCOMPARE(LabelText(TTextConstants(), e.window->History().NextUndo()->label), std::string("paste 3"));
        e.window->Undo();
        QVERIFY(IdenticalStore(*e.db, *before));
        QCOMPARE(channels->RecordCount(), 4);

        // The pop-up menu's "Paste" does the same.
        QMenu* menu = e.window->SatellitePages().pmChannels();
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("PasteChannels"));
        QVERIFY(paste);
        // After the undo the store is back to 4 channels; the menu's paste takes the same
        // clipboard and gives 7 again.
        paste->trigger();
        QCOMPARE(int(e.db->ChannelSCount), 7);
    }

    // The grid is exported to a spreadsheet, converted to CSV by soffice, turned into
    // tab-separated lines by Python, and pasted.
    void aTableLibreOfficeMadeOfTheExportIsPastedAndABadCellRefused() {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("soffice (LibreOffice) is not installed: no table of a real spreadsheet program to paste");
        TEditorFixture e;
        e.StartWith(*ShownStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        e.window->PageControl()->setCurrentIndex(Tf_main::PageChannelS);
        e.prompter.fileAnswers = {e.Path("list.xlsx")};
        // filterAnswers picks the filter index in the export dialog, like fileAnswers picks the
        // name.
        e.prompter.filterAnswers = {1};
        e.Action("dxBarLargeButton5")->trigger(); // Export to Excel
        QVERIFY(QFile::exists(e.Path("list.xlsx")));
        // Cells as shown, UTF-8, in a profile of its own (a user's running LibreOffice is left alone).
        QProcess convert;
        convert.setWorkingDirectory(e.dir.path());
        convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + e.Path("profile"),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                                QStringLiteral("--outdir"), e.Path("out"), e.Path("list.xlsx")});
        // Up to 180000 ms, allowing soffice time to start and create a fresh profile.
        QVERIFY(convert.waitForFinished(180000));
        QVERIFY2(QFile::exists(e.Path("out/list.csv")), convert.readAllStandardError().constData());
        // As Calc puts a selection on the clipboard: tab-separated lines, here read by Python's csv module.
        QProcess tabs;
        tabs.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import csv, sys\n"
                                   "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                   "    sys.stdout.write(''.join('\\t'.join(r) + '\\n' for r in csv.reader(f)))\n"),
                    e.Path("out/list.csv")});
        QVERIFY(tabs.waitForFinished(60000));
        const QString table = QString::fromUtf8(tabs.readAllStandardOutput());
        // Five lines: the caption line and the 4 channels.
        QCOMPARE(table.count(u'\n'), 5);

        channels->SetFocusedRecordIndex(3);
        QGuiApplication::clipboard()->setText(table);
        PasteKey(channels);
        QVERIFY2(e.prompter.errors.isEmpty(), qPrintable(e.prompter.errors.join(u'\n')));
        QCOMPARE(int(e.db->ChannelSCount), 8);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(Texts(channels, 4 + r), Texts(channels, r));

        // "abc" as the SID of the second row: refused with its line and column, nothing inserted.
        QStringList lines = table.split(u'\n');
        QStringList cells = lines[2].split(u'\t');
        cells[4] = QStringLiteral("abc");
        lines[2] = cells.join(u'\t');
        QGuiApplication::clipboard()->setText(lines.join(u'\n'));
        const auto before = CopyDb(*e.db);
        const std::size_t steps = e.window->History().UndoCount();
        PasteKey(channels);
        QCOMPARE(e.prompter.errors,
                 QStringList({"Line 3, column 5 (SID): \"abc\" is not a number.\nNothing was inserted."}));
        QVERIFY(IdenticalStore(*e.db, *before));
        QCOMPARE(e.window->History().UndoCount(), steps);
    }

    // The db6 tool exports the satellite channels from the working copy in the fixture folder to
    // CSV, which the pop-up menu then imports.
    void theMenuImportsACsvFileAsOneStep() {
        TEditorFixture e;
        auto store = ShownStore();
        e.StartWith(*store);
        const QString csv = e.Path("channels.csv");
        QProcess db6;
        db6.start(QStringLiteral(DB6_PATH), {QStringLiteral("export"), QStringLiteral("--csv"),
                                             QStringLiteral("channels-s"), e.Path("DVB_ZTQ.db6"), csv});
        QVERIFY(db6.waitForFinished(30000));
        QCOMPARE(db6.exitCode(), 0);
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        channels->SetFocusedRecordIndex(0);
        e.prompter.fileAnswers = {csv};
        e.window->SatellitePages().pmChannels()->findChild<QAction*>(QStringLiteral("ImportCsvChannels"))->trigger();
        QCOMPARE(e.prompter.fileDialogs.at(0).filter, QStringLiteral("CSV files (*.csv)"));
        QVERIFY(e.prompter.errors.isEmpty());
        QCOMPARE(int(e.db->ChannelSCount), 8);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(Texts(channels, 1 + r), Texts(channels, r == 0 ? 0 : 4 + r));
        QCOMPARE(LabelText(TTextConstants(), e.window->History().NextUndo()->label),
                 std::string("import channels.csv"));
    }

    void captionsOfAnotherLanguageAndMessagesInTheInterfaceLanguage() {
        TEditorFixture e;
        CopyShippedLanguages(e);
        e.StartWith(*ShownStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        QVERIFY(e.window->Languages().Switch(1055)); // Turkish: "RADYO", captions of its own
        e.Reread();                                  // the cells filled again in Turkish
        channels->SelectRecord(1, false);
        QTest::keyClick(channels->Table(), Qt::Key_C, Qt::ControlModifier);
        const QString turkish = QGuiApplication::clipboard()->text();
        QVERIFY2(turkish.contains(QStringLiteral("RADYO")), qPrintable(turkish));
        // A different language is active for the paste: the Turkish captions on the clipboard are
        // still accepted, and the later message follows the language now active.
        QVERIFY(e.window->Languages().Switch(1031));
        channels->SetFocusedRecordIndex(3);
        PasteKey(channels);
        QVERIFY2(e.prompter.errors.isEmpty(), qPrintable(e.prompter.errors.join(u'\n')));
        QCOMPARE(int(e.db->ChannelSCount), 5);
        QCOMPARE(Texts(channels, 4), Texts(channels, 1));

        // Keeps only the caption line of the Turkish copy and adds a row whose fifth cell is abc.
        QGuiApplication::clipboard()->setText(turkish.left(turkish.indexOf(u'\n')) + QStringLiteral("\n\t\t\t\tabc\n"));
        PasteKey(channels);
        QCOMPARE(e.prompter.errors,
                 QStringList({"Zeile 2, Spalte 5 (SID): „abc“ ist keine Zahl.\nEs wurde nichts eingefügt."}));
    }
};

QTEST_MAIN(PasteTest)
#include "PasteTest.moc"
