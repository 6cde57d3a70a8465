// Print and PDF of a grid through the real window. The PDF files are read back by poppler's pdftotext, a
// reader we did not write: every page must hold the title, the captions of the shown columns, its number,
// and the shown rows in the shown order, each cell the text the grid shows.

#include "EditorFixture.h"
#include "database/SampleDatabase.h"
#include "editor/GridExport.h"
#include "editor/GridPrint.h"
#include "satellite/SatellitePages.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;

namespace {

// Each page of a PDF as pdftotext lays it out: its lines without empty ones, each with runs of spaces
// made one.
QList<QStringList> PdfPages(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                  QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(120000) || pdftotext.exitCode() != 0) {
        qWarning() << pdftotext.readAllStandardError();
        return {};
    }
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QList<QStringList> pages;
    for (const QString& page : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f')) {
        QStringList lines;
        for (QString line : page.split(u'\n')) {
            line = line.simplified().replace(spaces, QStringLiteral(" "));
            if (!line.isEmpty())
                lines << line;
        }
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

// A row as a line of the PDF: its texts that are not empty, one space apart.
QString Line(const QStringList& texts) {
    QStringList shown;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            shown << text.simplified();
    }
    return shown.join(u' ');
}

QStringList ShownCaptions(const TGridView& grid) {
    QStringList captions;
    for (const int c : ShownColumns(grid))
        captions << grid.Column(c).caption;
    return captions;
}

// Every shown row as a line, in the order shown.
QStringList ShownLines(const TGridView& grid) {
    const std::vector<int> columns = ShownColumns(grid);
    QStringList lines;
    for (int row = 0; row < grid.RowCount(); ++row) {
        QStringList cells;
        for (const int c : columns)
            cells << grid.DisplayText(grid.RecordAtRow(row), c);
        lines << Line(cells);
    }
    return lines;
}

// Checks every page's frame (title, captions, "Page n of m" last) and returns the rows' lines of all
// pages in order.
QStringList Rows(const QList<QStringList>& pages, const QString& title, const QStringList& captions) {
    QStringList rows;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList& lines = pages[p];
        const QString number = QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size());
        if (lines.size() < 3 || lines.first() != title || lines.at(1) != Line(captions) ||
            !lines.last().endsWith(number)) {
            qWarning() << "page" << p + 1 << lines.mid(0, 2) << lines.last();
            return {};
        }
        rows += lines.mid(2, lines.size() - 3);
    }
    return rows;
}

// The sample database with its satellite channel list filled to the capacity, each name told apart by
// its record number.
std::unique_ptr<TDatabase> FullChannelStore() {
    auto db = NewDb();
    BuildSampleDatabase(*db);
    const std::size_t sample = db->ChannelSCount;
    for (std::size_t c = 0; c < TDatabase::ChannelSCapacity; ++c) {
        TChannelSRec channel = db->ChannelsS[c % sample];
        channel.Name = NameOf((NameToStr(channel.Name).substr(0, 10) + ' ' + std::to_string(c)).c_str());
        db->ChannelsS[c] = channel;
    }
    db->ChannelSCount = TDatabase::ChannelSCapacity;
    return db;
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void thePdfOfTheFullChannelListHoldsEveryRowUnderCaptionsOnNumberedPages() {
        TEditorFixture e;
        e.StartWith(*FullChannelStore());
        const TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        QCOMPARE(channels->RowCount(), 5000);
        e.prompter.fileAnswers = {e.Path("channels.pdf")};
        e.prompter.filterAnswers = {3};
        e.Action("dxBarLargeButton5")->trigger();
        QVERIFY(e.prompter.errors.isEmpty());

        const QList<QStringList> pages = PdfPages(e.Path("channels.pdf"));
        QVERIFY(pages.size() > 50);
        const QStringList rows = Rows(pages, QStringLiteral("Channel List DVB_ZTQ.db6"), ShownCaptions(*channels));
        const QStringList shown = ShownLines(*channels);
        QCOMPARE(rows.size(), shown.size());
        QCOMPARE(rows, shown);
        // The file is the only one left in the folder: no temporary file stays behind.
        QCOMPARE(QDir(e.dir.path())
                     .entryList({QStringLiteral("*.pdf"), QStringLiteral(".db6~*")}, QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("channels.pdf")}));
    }

    void thePagesAskedForArePrintedNumberedAsInTheWhole() {
        TEditorFixture e;
        e.StartWith(*FullChannelStore());
        const TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        const TGridDocument document(*channels, {QStringLiteral("Channels"), QStringLiteral("list.db6"),
                                                 QStringLiteral("Page %1 of %2"), QStringLiteral("today")});
        int total = 0;
        {
            QPdfWriter pdf(e.Path("range.pdf"));
            document.SetUpPage(pdf);
            QPageRanges ranges;
            ranges.addPage(2);
            ranges.addRange(5, 6);
            pdf.setPageRanges(ranges);
            total = document.Paint(pdf);
        }
        QVERIFY(total > 6);
        const QList<QStringList> pages = PdfPages(e.Path("range.pdf"));
        QCOMPARE(pages.size(), 3);
        const QStringList shown = ShownLines(*channels);
        const int perPage = static_cast<int>(pages[0].size()) - 3; // without title, captions and footer
        const int numbers[] = {2, 5, 6};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pages[i].last(), QStringLiteral("today Page %1 of %2").arg(numbers[i]).arg(total));
            QCOMPARE(pages[i].mid(2, perPage), shown.mid((numbers[i] - 1) * perPage, perPage));
        }
    }

    void aFilteredSortedGridPrintsItsShownRowsAndColumnsOnly() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        // The channels of one satellite (column 1) by descending SID, the channel's name first and the
        // video PID hidden.
        channels->ApplyFilterBoxEntry(1, 4 + channels->FilterValues(1).indexOf(QStringLiteral("SAT3")));
        channels->SortByColumn(4, Qt::DescendingOrder);
        QHeaderView* header = channels->Table()->horizontalHeader();
        header->moveSection(header->visualIndex(3), 0);
        header->hideSection(5);

        e.prompter.fileAnswers = {e.Path("sat3")};
        e.prompter.filterAnswers = {3};
        e.Action("dxBarLargeButton5")->trigger();
        const QList<QStringList> pages = PdfPages(e.Path("sat3.pdf"));
        QCOMPARE(pages.size(), 1);
        const QStringList captions = ShownCaptions(*channels);
        QCOMPARE(captions.mid(0, 3), QStringList({"Channel", "No", "Satellite"}));
        QVERIFY(!captions.contains(QStringLiteral("Video PID")));
        const QStringList rows = Rows(pages, QStringLiteral("Channel List DVB_ZTQ.db6"), captions);
        QCOMPARE(rows, ShownLines(*channels));
        QStringList names;
        for (const QString& row : rows)
            names << row.section(u' ', 0, 0);
        QCOMPARE(names, QStringList({"CH27", "CH19", "CH11", "CH3"}));
    }

    void printPreviewsTheShownGridAndPrintsItToPdf_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("landscape");
        // Twelve columns with names of 15 characters need the width of a landscape page; the satellites'
        // seven short columns fit a portrait one.
        QTest::newRow("channels") << int(Tf_main::PageChannelS) << true << "Radio Coun"
                                  << "Channel List DVB_ZTQ.db6" << true;
        QTest::newRow("satellites") << int(Tf_main::PageSatS) << false << "SAT1"
                                    << "Satellite List DVB_ZTQ.db6" << false;
    }
    void printPreviewsTheShownGridAndPrintsItToPdf() {
        QFETCH(int, page);
        QFETCH(bool, full);
        QFETCH(QString, search);
        QFETCH(QString, title);
        QFETCH(bool, landscape);
        TEditorFixture e;
        e.StartWith(full ? *FullChannelStore() : *MoveStore());
        e.window->PageControl()->setCurrentIndex(page);
        TGridView* grid = e.window->ExportTargetOfActivePage().grid;
        grid->SetSearchText(search);
        const QString printed = e.Path("printed.pdf");
        int pages = 0;
        bool wasLandscape = false;
        e.onModal = [&](QDialog* dialog) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(dialog);
            auto* widget = dialog->findChild<QPrintPreviewWidget*>();
            if (!preview || !widget)
                return;
            widget->updatePreview();
            pages = widget->pageCount();
            wasLandscape = preview->printer()->pageLayout().orientation() == QPageLayout::Landscape;
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(printed);
            widget->print();
        };
        // Ctrl+P wherever the focus is in the window.
        e.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.window.get()));
        grid->Table()->setFocus();
        QTest::keyClick(grid->Table(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(e.shown.size(), 1);
        QCOMPARE(wasLandscape, landscape);
        const QList<QStringList> pdf = PdfPages(printed);
        QCOMPARE(pdf.size(), pages);
        QCOMPARE(Rows(pdf, title, ShownCaptions(*grid)), ShownLines(*grid));
        QVERIFY(grid->RowCount() < grid->RecordCount()); // the search narrowed what was printed
        QVERIFY(e.prompter.Idle());
    }

    void nothingToPrintBeforeADatabaseIsRead() {
        TEditorFixture e;
        e.Start();
        e.Action("aPrint")->trigger();
        QVERIFY(e.shown.isEmpty());
    }

    void aFailedPdfExportNamesTheFileAndLeavesNothing() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        const QString target = e.Path("missing/list.pdf");
        e.prompter.fileAnswers = {target};
        e.Action("dxBarLargeButton5")->trigger();
        QCOMPARE(e.prompter.errors.size(), 1);
        QVERIFY(
            e.prompter.errors.at(0).startsWith(QStringLiteral("The PDF document could not be written to\n") + target));
        QVERIFY(!QFile::exists(target));
        QVERIFY(QDir(e.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("db6~")).isEmpty());
    }
};

QTEST_MAIN(PrintTest)
#include "PrintTest.moc"
