// Export to Excel through the real window: the default file names and folders, and files that readers we
// did not write (Debian's xlrd, Python's csv module) read back with exactly the texts the grid shows,
// numbers as numbers.

#include "EditorFixture.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;

namespace {

// Every cell of the first sheet, row by row, as xlrd (for .xls) or Python's csv module (with `delimiter`)
// reads it. xlrd's number cells are shown by their number format ("0.00" followed by a quoted unit, or
// General) and marked with a leading "#".
QList<QStringList> ReadBack(const QString& path, const QString& kind, const QString& delimiter = ",") {
    // Any kind other than "xls" takes the CSV script. For xls, a number cell prints as "#", the
    // value with as many decimals as the zeros after the point in its format, then the quoted
    // unit. For example, 474 under the format 0.00" MHz" reads "#474.00 MHz". A format the pattern
    // does not match makes the script fail, which leaves the caller an empty list.
    const QString script =
        kind == "xls" ? QStringLiteral("import json, re, sys, xlrd\n"
                                       "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                       "s = b.sheet_by_index(0)\n"
                                       "def shown(c):\n"
                                       "    if c.ctype != xlrd.XL_CELL_NUMBER: return str(c.value)\n"
                                       "    code = b.format_map[b.xf_list[c.xf_index].format_key].format_str\n"
                                       "    if code == 'General': return '#%.15g' % c.value\n"
                                       "    m = re.fullmatch(r'0(?:\\.(0+))?(?:\"(.*)\")?', code)\n"
                                       "    return '#%.*f%s' % (len(m.group(1) or ''), c.value, m.group(2) or '')\n"
                                       "print(json.dumps([[shown(c) for c in s.row(r)] for r in range(s.nrows)]))\n")
                      : QStringLiteral("import csv, json, sys\n"
                                       "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                       "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n");
    QProcess python;
    // The file path and the delimiter are passed as sys.argv[1] and sys.argv[2]. The xls script
    // never reads the delimiter.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path, delimiter});
    // A script still running after 60 seconds, or one that exits with an error, yields no rows and
    // logs its stderr. The caller's comparison then fails at once instead of hanging.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    QList<QStringList> rows;
    // The script prints one JSON array of rows of strings. Output that is not JSON parses to an
    // empty array, so it also gives no rows.
    for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// What the grid shows: the captions, then each visible row in its order.
QList<QStringList> Shown(const TGridView* grid) {
    // The first row holds the captions, which match the sheet's header row.
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        header << grid->Column(c).caption;
    rows << header;
    // RecordAtRow maps each visible row to its record, so the current filter and sort both shape
    // what is compared.
    for (int row = 0; row < grid->RowCount(); ++row)
        rows << RowTexts(grid, grid->RecordAtRow(row));
    return rows;
}

// The rows without the marks of number cells, and the captions of the columns whose data cells were
// all numbers.
std::pair<QList<QStringList>, QStringList> Unmarked(QList<QStringList> rows) {
    // A column counts as numeric only when there is at least one data row and every data cell in
    // it starts with "#". A header alone marks nothing. A short row gives an empty value, which is
    // not marked, so it keeps its column out of the list.
    QStringList numeric;
    for (int c = 0; !rows.isEmpty() && c < rows[0].size(); ++c) {
        bool all = rows.size() > 1;
        for (int r = 1; r < rows.size(); ++r)
            all = all && rows[r].value(c).startsWith(u'#');
        if (all)
            numeric << rows[0][c];
    }
    // Marks are stripped only after the numeric columns are found, and from every row, the
    // captions included.
    for (QStringList& row : rows) {
        for (QString& cell : row) {
            if (cell.startsWith(u'#'))
                cell.remove(0, 1);
        }
    }
    return {rows, numeric};
}

} // namespace

// Each slot builds its own TEditorFixture, so no state carries from one case to the next.
class ExportTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the band action to trigger, the page index, the plan index and the file name
    // the dialog must propose.
    void defaultNamesFollowTheActivePage_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("plan");
        QTest::addColumn<QString>("name");
        // Satellite pages give a fixed prefix plus the page's list name. Terrestrial and cable
        // plan pages append the selected plan's name after "FreqPlan_", so plan 1 ends the name
        // with a bare "_".
        QTest::newRow("channels") << "dxBLB_DVBS" << int(Tf_main::PageChannelS) << 0 << "QM27VR_Channels.xls";
        QTest::newRow("TPs") << "dxBLB_DVBS" << int(Tf_main::PageTPS) << 0 << "QM27VR_TPs.xls";
        QTest::newRow("satellites") << "dxBLB_DVBS" << int(Tf_main::PageSatS) << 0 << "QM27VR_Satellites.xls";
        QTest::newRow("LNBs") << "dxBLB_DVBS" << int(Tf_main::PageLNBS) << 0 << "QM27VR_LNBs.xls";
        QTest::newRow("T plan UHF") << "dxBLB_DVBT" << int(Tf_main::PageFreqT) << 0 << "DVBT_FreqPlan_UHF.xls";
        QTest::newRow("T plan without name") << "dxBLB_DVBT" << int(Tf_main::PageFreqT) << 1 << "DVBT_FreqPlan_.xls";
        QTest::newRow("T channels") << "dxBLB_DVBT" << int(Tf_main::PageChannelT) << 0 << "DVBT_Channels.xls";
        QTest::newRow("C plan") << "dxBLB_DVBC" << int(Tf_main::PageFreqC) << 0 << "DVBC_FreqPlan_CABLE.xls";
        // Characters no file name holds, here or on Windows, become "_".
        QTest::newRow("T plan with a slash")
            << "dxBLB_DVBT" << int(Tf_main::PageFreqT) << 2 << "DVBT_FreqPlan_EURO_CABLE.xls";
        // Ten forbidden characters, the tab among them, sit between "a" and "b", so each of the
        // ten becomes one "_".
        QTest::newRow("C plan with every forbidden character")
            << "dxBLB_DVBC" << int(Tf_main::PageFreqC) << 2 << "DVBC_FreqPlan_a__________b.xls";
        QTest::newRow("C channels") << "dxBLB_DVBC" << int(Tf_main::PageChannelC) << 0 << "DVBC_Channels.xls";
    }

    void defaultNamesFollowTheActivePage() {
        QFETCH(QString, band);
        QFETCH(int, page);
        QFETCH(int, plan);
        QFETCH(QString, name);
        TEditorFixture e;
        auto store = FixtureStore();
        // The plan names go into the store before StartWith, so the window reads them when it
        // starts.
        store->FreqPlansT[2].Name = NameOf("EURO/CABLE");
        store->FreqPlansC[2].Name = {'a', '/', '\\', ':', '*', '?', '"', '<', '>', '|', '\t', 'b'};
        e.StartWith(*store);
        // Both plan selectors are set, so whichever band's page is active has the plan of this row
        // selected.
        e.Action(band.toLatin1().constData())->trigger();
        e.window->PageControl()->setCurrentIndex(page);
        e.window->TerrestrialPages().PlanSelector()->setCurrentIndex(plan);
        e.window->CablePages().PlanSelector()->setCurrentIndex(plan);
        // A nullopt answer plays the user cancelling. The dialog's spec and proposed name are
        // still recorded.
        e.prompter.fileAnswers = {std::nullopt}; // cancelled: nothing is written
        e.Action("dxBarLargeButton5")->trigger();
        // Before any export and any Load Database: in the home folder, never a bare name.
        QCOMPARE(e.prompter.fileDialogLastNames, QStringList({QDir::home().filePath(name)}));
        // The spec of the first dialog holds its title, its type filter with .xls first and .pdf
        // last, its default suffix and its save mode.
        const TFileDialogSpec& spec = e.prompter.fileDialogs.at(0);
        QCOMPARE(spec.title, QStringLiteral("Export to Excel"));
        QVERIFY(spec.filter.startsWith(QStringLiteral("Excel Files (*.xls);;")));
        QVERIFY(spec.filter.endsWith(QStringLiteral(";;PDF document (*.pdf)")));
        QCOMPARE(spec.defaultSuffix, QStringLiteral("xls"));
        QVERIFY(spec.save);
        // A cancelled export leaves the document unmodified.
        QVERIFY(!e.window->IsModified());
    }

    // With no database read, the export button opens no dialog.
    void nothingToExportBeforeADatabaseIsRead() {
        TEditorFixture e;
        e.Start();
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(e.prompter.fileDialogs.isEmpty());
    }

    void theFileHoldsWhatTheGridShows() {
        TEditorFixture e;
        auto store = FixtureStore();
        // Channels 3 to 39 copy channel 0 or 1 in turn and take SIDs 997 down to 961. For example,
        // channel 3 copies channel 1 and gets SID 997.
        for (std::size_t c = 3; c < 40; ++c) { // enough channels for a filter and a sort to matter
            store->ChannelsS[c] = store->ChannelsS[c % 2];
            store->ChannelsS[c].SID = static_cast<std::uint16_t>(1000 - c);
            store->ChannelsS[c].Name = NameOf(("Kanal \xDF" + std::to_string(c)).c_str()); // ß
        }
        // Raising the count to 40 makes the copies part of the list the grid shows.
        store->ChannelSCount = 40;
        e.StartWith(*store);
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        // Only the channels of one satellite (column 1), in descending SID order.
        channels->ApplyFilterBoxEntry(1, 4 + channels->FilterValues(1).indexOf(QStringLiteral("Astra 19.2E")));
        channels->SortByColumn(4, Qt::DescendingOrder);          // by SID
        channels->SelectRecord(channels->RecordAtRow(0), false); // a selection does not narrow the export
        const QList<QStringList> shown = Shown(channels);
        // More than 10 rows and fewer than 41 show that the filter hid some of the 40 channels but
        // not most of them.
        QVERIFY(shown.size() > 10 && shown.size() < 41);

        // The answer ends in .txt, which is not an offered type, so the file is written as
        // list.xls.
        const QString xls = e.Path("out/list.txt"); // the type decides the extension
        // The out folder must exist before the export writes into it.
        QDir(e.dir.path()).mkdir(QStringLiteral("out"));
        e.prompter.fileAnswers = {xls};
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(!QFile::exists(xls));
        // The same texts, the columns of numbers (the service id too) as numbers.
        const auto [texts, numeric] = Unmarked(ReadBack(e.Path("out/list.xls"), "xls"));
        QCOMPARE(texts, shown);
        // The numeric columns are listed in the grid's column order.
        QCOMPARE(numeric, QStringList({"No", "SID", "Video PID", "Audio PID", "PCR PID"}));

        // The satellite page as CSV: the degree sign and a 16-character LNB name survive.
        e.window->PageControl()->setCurrentIndex(Tf_main::PageSatS);
        // The answer has no extension and filter 2 is CSV, so the file becomes sats.csv.
        e.prompter.fileAnswers = {e.Path("out/sats")};
        e.prompter.filterAnswers = {2};
        e.Action("dxBarLargeButton5")->trigger();
        // The second dialog proposes the page's default name in the out folder, where the last
        // export went.
        QCOMPARE(e.prompter.fileDialogLastNames.at(1), e.Path("out/QM27VR_Satellites.xls")); // the folder used last
        // The default comma delimiter is used here, since the locale uses a decimal point.
        QCOMPARE(ReadBack(e.Path("out/sats.csv"), "csv"), Shown(e.window->SatellitePages().cxGTV_SAT()));
        QVERIFY(e.prompter.errors.isEmpty());
        QVERIFY(!e.window->IsModified());
        // The title has no trailing modification mark.
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
    }

    void aTypedExtensionOfAnOfferedTypeChoosesIt_data() {
        QTest::addColumn<QString>("typed");
        // The type index is the filter chosen in the dialog.
        QTest::addColumn<int>("type"); // chosen in the dialog: 0 .xls, 1 .xlsx, 2 .csv, 3 .pdf
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start"); // how the file written begins
        // Each prefix is what the file must begin with. The CSV one is the bytes the reader's
        // utf-8-sig encoding skips, then the first caption and its comma.
        const QByteArray ole("\xD0\xCF\x11\xE0", 4), zip("PK"), csv("\xEF\xBB\xBFNo,"), pdf("%PDF-");
        // A typed extension of an offered type wins over the chosen filter, in any letter case. An
        // extension of another type is replaced, as with list.txt becoming list.xlsx. A name with
        // no extension gets the chosen type's suffix.
        QTest::newRow("xlsx typed, xls chosen") << "list.xlsx" << 0 << "list.xlsx" << zip;
        QTest::newRow("csv typed, xlsx chosen") << "list.CSV" << 1 << "list.CSV" << csv;
        QTest::newRow("xls typed, csv chosen") << "list.xls" << 2 << "list.xls" << ole;
        QTest::newRow("txt typed, xlsx chosen") << "list.txt" << 1 << "list.xlsx" << zip;
        QTest::newRow("nothing typed, csv chosen") << "list" << 2 << "list.csv" << csv;
        QTest::newRow("pdf typed, xls chosen") << "list.pdf" << 0 << "list.pdf" << pdf;
        QTest::newRow("PDF typed, csv chosen") << "list.PDF" << 2 << "list.PDF" << pdf;
        QTest::newRow("xlsx typed, pdf chosen") << "list.xlsx" << 3 << "list.xlsx" << zip;
        QTest::newRow("txt typed, pdf chosen") << "list.txt" << 3 << "list.pdf" << pdf;
        QTest::newRow("nothing typed, pdf chosen") << "list" << 3 << "list.pdf" << pdf;
        // A name that only starts with a dot has no extension yet.
        QTest::newRow("hidden name, pdf chosen") << ".list" << 3 << ".list.pdf" << pdf;
    }
    void aTypedExtensionOfAnOfferedTypeChoosesIt() {
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        e.prompter.fileAnswers = {e.Path(typed)};
        e.prompter.filterAnswers = {type};
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(e.prompter.errors.isEmpty());
        QFile file(e.Path(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only as many bytes as the expected prefix holds are read and compared.
        QCOMPARE(file.read(start.size()), start);
        // Listing hidden files too catches ".list" names, so the check also proves that no second
        // or stray file was written.
        const QStringList lists =
            QDir(e.dir.path())
                .entryList({QStringLiteral("list*"), QStringLiteral(".list*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(lists, QStringList({written}));
    }

    void aCommaLocaleSeparatesCsvFieldsBySemicolons() {
        // The destructor restores the default locale, even when a failed check returns from the
        // slot early.
        const struct Restore {
            QLocale saved;
            ~Restore() { QLocale::setDefault(saved); }
        } restore;
        // The locale is set before the fixture starts, so the grids format with a decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        e.Action("dxBLB_DVBT")->trigger();
        e.window->PageControl()->setCurrentIndex(Tf_main::PageFreqT);
        const TGridView* plan = e.window->TerrestrialPages().PlanGrid();
        QCOMPARE(plan->DisplayText(0, 3), QStringLiteral("474,00 MHz"));
        // The two triggers take the queued answers in order: first plan.csv with filter 2, CSV,
        // then plan.xls with filter 0, XLS.
        e.prompter.fileAnswers = {e.Path("plan.csv"), e.Path("plan.xls")};
        e.prompter.filterAnswers = {2, 0};
        e.Action("dxBarLargeButton5")->trigger();
        e.Action("dxBarLargeButton5")->trigger();
        QFile csv(e.Path("plan.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The raw bytes are checked, so both the semicolon separator and the CRLF row end are
        // verified.
        QVERIFY(csv.readAll().contains("No;System;Channel;Frequency;BW / Audio Frequency\r\n"));
        QCOMPARE(ReadBack(e.Path("plan.csv"), "csv", ";"), Shown(plan));
        // In a sheet a number is a number whatever separator the grid showed; xlrd shows it with ".".
        const auto [texts, numeric] = Unmarked(ReadBack(e.Path("plan.xls"), "xls"));
        QCOMPARE(numeric, QStringList({"No", "Frequency", "BW / Audio Frequency"}));
        // In the sheet, "474,00 MHz" comes back as the number 474 with a two-decimal MHz format.
        QCOMPARE(texts.at(1), QStringList({"1", "DVB-T/T2", "CH21", "474.00 MHz", "8.0 MHz"}));
    }

    void theProposedFolderIsOneThatExists() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        QDir dir(e.dir.path());
        dir.mkpath(QStringLiteral("stick"));
        dir.mkpath(QStringLiteral("databases"));
        WriteStore(e.Path("databases/mine.db6"), *FixtureStore());
        // The lambda cancels one export dialog and returns the name that dialog proposed.
        const auto proposal = [&] {
            e.prompter.fileAnswers = {std::nullopt};
            e.Action("dxBarLargeButton5")->trigger();
            return e.prompter.fileDialogLastNames.last();
        };
        const QString name = QStringLiteral("QM27VR_Channels.xls");
        QCOMPARE(proposal(), QDir::home().filePath(name)); // no export and no Load Database yet

        // Loading a database makes its folder the next proposal while no export has happened yet.
        e.prompter.fileAnswers = {e.Path("databases/mine.db6")};
        e.Action("dxBarLargeButton1")->trigger();          // Load Database
        QCOMPARE(proposal(), e.Path("databases/" + name)); // beside the database

        e.prompter.fileAnswers = {e.Path("stick/list.xls")};
        e.Action("dxBarLargeButton5")->trigger();
        // The folder of the last export takes precedence over the database's folder.
        QCOMPARE(proposal(), e.Path("stick/" + name)); // where the user exported last

        // Once a folder is gone, the proposal falls back one step: from the last export to the
        // database folder, then to home.
        QVERIFY(QDir(e.Path("stick")).removeRecursively()); // the USB stick is gone
        QCOMPARE(proposal(), e.Path("databases/" + name));
        QVERIFY(QDir(e.Path("databases")).removeRecursively());
        QCOMPARE(proposal(), QDir::home().filePath(name));

        // A relative answer is taken in the proposed folder, never in the program's; that folder is what
        // the next proposal remembers.
        dir.mkpath(QStringLiteral("stick"));
        // Exporting to stick makes it the proposed folder again, so the relative name that follows
        // lands there.
        e.prompter.fileAnswers = {e.Path("stick/first.xls")};
        e.Action("dxBarLargeButton5")->trigger();
        e.prompter.fileAnswers = {QStringLiteral("second.xls")};
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(QFile::exists(e.Path("stick/second.xls")));
        QCOMPARE(proposal(), e.Path("stick/" + name));
        QVERIFY(e.prompter.errors.isEmpty());
    }

    void theDb6ToolWritesTheTextsTheGridsShow() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        const QString db = e.Path("DVB_ZTQ.db6");
        struct Case {
            QStringList list;
            const TGridView* grid;
        };
        // Each case holds the tool's list words, the plan cases adding plan number "1", and the
        // grid whose texts the CSV must match.
        const Case cases[] = {
            {{"lnbs"}, e.window->SatellitePages().cxGTV_LNB()},
            {{"satellites"}, e.window->SatellitePages().cxGTV_SAT()},
            {{"transponders"}, e.window->SatellitePages().cxGTV_TP()},
            {{"channels-s"}, e.window->SatellitePages().cxGTV_Channel()},
            {{"plan-t", "1"}, e.window->TerrestrialPages().PlanGrid()},
            {{"plan-c", "1"}, e.window->CablePages().PlanGrid()},
            {{"channels-t"}, e.window->TerrestrialPages().ChannelGrid()},
            {{"channels-c"}, e.window->CablePages().ChannelGrid()},
        };
        for (const Case& c : cases) {
            // The output name joins the words with "-", for example plan-t-1.csv.
            const QString out = e.Path(c.list.join(u'-') + QStringLiteral(".csv"));
            QProcess db6;
            db6.start(QStringLiteral(DB6_PATH),
                      QStringList{QStringLiteral("export"), QStringLiteral("--csv")} + c.list + QStringList{db, out});
            // Waiting is capped at 30 seconds, and a nonzero exit reports the tool's stderr.
            QVERIFY(db6.waitForFinished(30000));
            QVERIFY2(db6.exitCode() == 0, db6.readAllStandardError().constData());
            // The grids here are unfiltered and unsorted, so the tool's rows must match the grid's
            // default view.
            QCOMPARE(ReadBack(out, "csv"), Shown(c.grid));
        }
    }

    void aFailedExportSaysWhyAndLeavesNoFile() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        // The parent folders do not exist, so the write cannot succeed.
        const QString target = e.Path("missing/folder/list.xls");
        e.prompter.fileAnswers = {target};
        e.Action("dxBarLargeButton5")->trigger();
        QCOMPARE(e.prompter.errors.size(), 1);
        QVERIFY(e.prompter.errors.at(0).contains(target));
        QVERIFY(!QFile::exists(target));
        // No file whose name contains "list" is left in the folder, including a hidden partial
        // one.
        QVERIFY(QDir(e.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("list")).isEmpty());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(ExportTest)
#include "ExportTest.moc"
