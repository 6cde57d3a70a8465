// Export to Excel through the real window: the default file names, and files that readers we did not
// write (Debian's xlrd, Python's csv module) read back with exactly the texts the grid shows.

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

// Every cell of the first sheet, row by row, as xlrd (for .xls) or Python's csv module reads it.
QList<QStringList> ReadBack(const QString& path, const QString& kind) {
    const QString script = kind == "xls" ? QStringLiteral("import json, sys, xlrd\n"
                                                          "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                                          "print(json.dumps([[str(c.value) for c in s.row(r)]"
                                                          " for r in range(s.nrows)]))\n")
                                         : QStringLiteral("import csv, json, sys\n"
                                                          "with open(sys.argv[1], encoding='utf-8-sig', newline='') "
                                                          "as f: print(json.dumps(list(csv.reader(f))))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    QList<QStringList> rows;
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
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        header << grid->Column(c).caption;
    rows << header;
    for (int row = 0; row < grid->RowCount(); ++row)
        rows << RowTexts(grid, grid->RecordAtRow(row));
    return rows;
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT

private slots:
    void defaultNamesFollowTheActivePage_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("plan");
        QTest::addColumn<QString>("name");
        QTest::newRow("channels") << "dxBLB_DVBS" << int(Tf_main::PageChannelS) << 0 << "QM27VR_Channels.xls";
        QTest::newRow("TPs") << "dxBLB_DVBS" << int(Tf_main::PageTPS) << 0 << "QM27VR_TPs.xls";
        QTest::newRow("satellites") << "dxBLB_DVBS" << int(Tf_main::PageSatS) << 0 << "QM27VR_Satellites.xls";
        QTest::newRow("LNBs") << "dxBLB_DVBS" << int(Tf_main::PageLNBS) << 0 << "QM27VR_LNBs.xls";
        QTest::newRow("T plan UHF") << "dxBLB_DVBT" << int(Tf_main::PageFreqT) << 0 << "DVBT_FreqPlan_UHF.xls";
        QTest::newRow("T plan without name") << "dxBLB_DVBT" << int(Tf_main::PageFreqT) << 1 << "DVBT_FreqPlan_.xls";
        QTest::newRow("T channels") << "dxBLB_DVBT" << int(Tf_main::PageChannelT) << 0 << "DVBT_Channels.xls";
        QTest::newRow("C plan") << "dxBLB_DVBC" << int(Tf_main::PageFreqC) << 0 << "DVBC_FreqPlan_CABLE.xls";
        QTest::newRow("C channels") << "dxBLB_DVBC" << int(Tf_main::PageChannelC) << 0 << "DVBC_Channels.xls";
    }

    void defaultNamesFollowTheActivePage() {
        QFETCH(QString, band);
        QFETCH(int, page);
        QFETCH(int, plan);
        QFETCH(QString, name);
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        e.Action(band.toLatin1().constData())->trigger();
        e.window->PageControl()->setCurrentIndex(page);
        e.window->TerrestrialPages().PlanSelector()->setCurrentIndex(plan);
        e.prompter.fileAnswers = {std::nullopt}; // cancelled: nothing is written
        e.Action("dxBarLargeButton5")->trigger();
        QCOMPARE(e.prompter.fileDialogLastNames, QStringList({name}));
        const TFileDialogSpec& spec = e.prompter.fileDialogs.at(0);
        QCOMPARE(spec.title, QStringLiteral("Export to Excel"));
        QVERIFY(spec.filter.startsWith(QStringLiteral("Excel Files (*.xls);;")));
        QCOMPARE(spec.defaultSuffix, QStringLiteral("xls"));
        QVERIFY(spec.save);
        QVERIFY(!e.window->IsModified());
    }

    void nothingToExportBeforeADatabaseIsRead() {
        TEditorFixture e;
        e.Start();
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(e.prompter.fileDialogs.isEmpty());
    }

    void theFileHoldsWhatTheGridShows() {
        TEditorFixture e;
        auto store = FixtureStore();
        for (std::size_t c = 3; c < 40; ++c) { // enough channels for a filter and a sort to matter
            store->ChannelsS[c] = store->ChannelsS[c % 2];
            store->ChannelsS[c].SID = static_cast<std::uint16_t>(1000 - c);
            store->ChannelsS[c].Name = NameOf(("Kanal \xDF" + std::to_string(c)).c_str()); // ß
        }
        store->ChannelSCount = 40;
        e.StartWith(*store);
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        // Only the channels of one satellite (column 1), in descending SID order.
        channels->ApplyFilterBoxEntry(1, 4 + channels->FilterValues(1).indexOf(QStringLiteral("Astra 19.2E")));
        channels->SortByColumn(4, Qt::DescendingOrder);          // by SID, as text
        channels->SelectRecord(channels->RecordAtRow(0), false); // a selection does not narrow the export
        const QList<QStringList> shown = Shown(channels);
        QVERIFY(shown.size() > 10 && shown.size() < 41);

        const QString xls = e.Path("out/list.txt"); // the type decides the extension
        QDir(e.dir.path()).mkdir(QStringLiteral("out"));
        e.prompter.fileAnswers = {xls};
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(!QFile::exists(xls));
        QCOMPARE(ReadBack(e.Path("out/list.xls"), "xls"), shown);

        // The satellite page as CSV: the degree sign and a 16-character LNB name survive.
        e.window->PageControl()->setCurrentIndex(Tf_main::PageSatS);
        e.prompter.fileAnswers = {e.Path("out/sats")};
        e.prompter.filterAnswers = {2};
        e.Action("dxBarLargeButton5")->trigger();
        QCOMPARE(e.prompter.fileDialogLastNames.at(1), e.Path("out/QM27VR_Satellites.xls")); // the folder used last
        QCOMPARE(ReadBack(e.Path("out/sats.csv"), "csv"), Shown(e.window->SatellitePages().cxGTV_SAT()));
        QVERIFY(e.prompter.errors.isEmpty());
        QVERIFY(!e.window->IsModified());
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
    }

    void theDb6ToolWritesTheTextsTheGridsShow() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        const QString db = e.Path("DVB_ZTQ.db6");
        struct Case {
            QStringList list;
            const TGridView* grid;
        };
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
            const QString out = e.Path(c.list.join(u'-') + QStringLiteral(".csv"));
            QProcess db6;
            db6.start(QStringLiteral(DB6_PATH),
                      QStringList{QStringLiteral("export"), QStringLiteral("--csv")} + c.list + QStringList{db, out});
            QVERIFY(db6.waitForFinished(30000));
            QVERIFY2(db6.exitCode() == 0, db6.readAllStandardError().constData());
            QCOMPARE(ReadBack(out, "csv"), Shown(c.grid));
        }
    }

    void aFailedExportSaysWhyAndLeavesNoFile() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        const QString target = e.Path("missing/folder/list.xls");
        e.prompter.fileAnswers = {target};
        e.Action("dxBarLargeButton5")->trigger();
        QCOMPARE(e.prompter.errors.size(), 1);
        QVERIFY(e.prompter.errors.at(0).contains(target));
        QVERIFY(!QFile::exists(target));
        QVERIFY(QDir(e.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("list")).isEmpty());
    }
};

QTEST_MAIN(ExportTest)
#include "ExportTest.moc"
