// Build-time tool for what ships beside the program and is made from sources, with Qt alone:
//   ztq-docbuild pdf GUIDE.md OUT.pdf [IMAGE_DIR...]
//                                                 the user guide as a PDF (QTextDocument + QPdfWriter)
//                                                 with linked contents and bookmarks; images are looked
//                                                 up beside the guide, then in IMAGE_DIRs
//   ztq-docbuild icons ICON.svg OUT_DIR NAME SIZE...
//                                                 the application icon as PNGs in a hicolor tree:
//                                                 OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png
// Exits with 1 and a message on standard error when anything is missing, so that a broken guide breaks
// the build instead of shipping with holes.

#include "help/PdfNavigation.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

const QString kProgramName = QStringLiteral("ZTQ PC Editor");
const QColor kHeadingColour(0x15, 0x42, 0x8b);
const QColor kRuleColour(0x8d, 0xb2, 0xe3);

int Fail(const QString& message) {
    std::fprintf(stderr, "ztq-docbuild: %s\n", qPrintable(message));
    return 1;
}

// ---- icons ----

int Icons(const QStringList& args) {
    if (args.size() < 4)
        return Fail(QStringLiteral("usage: icons ICON.svg OUT_DIR NAME SIZE..."));
    QSvgRenderer svg(args[0]);
    if (!svg.isValid())
        return Fail(QStringLiteral("cannot read the icon %1").arg(args[0]));
    for (const QString& sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        if (size <= 0)
            return Fail(QStringLiteral("not a size: %1").arg(sizeText));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        const QString out = QStringLiteral("%1/%2.png").arg(dir, args[2]);
        if (!QDir().mkpath(dir) || !image.save(out, "PNG"))
            return Fail(QStringLiteral("cannot write %1").arg(out));
    }
    return 0;
}

// ---- the guide ----

// Page geometry in points (1/72 inch). The writer works at 96 dpi: the text layout takes every length of a
// format (margins, image sizes) in pixels of a 96 dpi screen and scales them to the device, so with the
// device at 96 dpi a screenshot's pixel is a pixel on the page, and the PDF stays vector text all the same.
constexpr double kMarginLeft = 56;
constexpr double kMarginRight = 56;
constexpr double kMarginTop = 62;
constexpr double kMarginBottom = 62;
constexpr int kResolution = 96;

double Points(double pt) {
    return pt * kResolution / 72.0;
}

struct Heading {
    int level;
    QString text;
    int position; // of its block in the document
};

class GuideRenderer {
public:
    GuideRenderer(QStringList imageDirs, QPdfWriter& writer);
    bool Render(const QString& markdown, QString* error);
    // The chapters and sections with where they start, for the PDF's outline and the contents' links.
    const std::vector<help::TPdfBookmark>& RenderedBookmarks() const { return m_bookmarks; }

private:
    double BodyWidth() const { return m_page.width() - Points(kMarginLeft + kMarginRight); }
    // The layout of one whole document: the contents with `pages`, a page break before the headings in
    // `breaks` (positions in Headings()).
    bool Build(const QString& markdown, const std::vector<int>& pages, const std::set<int>& breaks, QString* error);
    bool LoadImages(QString* error);
    void Style();
    void StyleTables(QTextFrame* frame);
    std::vector<Heading> Headings() const;
    void InsertContents(const std::vector<int>& pages);
    int HeadingToMove() const;
    int PageOf(int position) const;
    std::vector<int> HeadingPages() const;
    bool Paint();
    std::vector<help::TPdfBookmark> Bookmarks() const;

    QStringList m_imageDirs;
    QPdfWriter& m_writer;
    QHash<QString, QImage> m_images;      // loaded once for all builds
    std::unique_ptr<QTextDocument> m_doc; // the latest build
    QSizeF m_page;                        // one page in device units
    QString m_title;
    std::vector<help::TPdfBookmark> m_bookmarks; // of the document painted
};

GuideRenderer::GuideRenderer(QStringList imageDirs, QPdfWriter& writer)
    : m_imageDirs(std::move(imageDirs))
    , m_writer(writer) {
    m_writer.setResolution(kResolution);
    m_writer.setPageSize(QPageSize(QPageSize::A4));
    m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QSizeF paper = m_writer.pageLayout().fullRectPoints().size();
    m_page = QSizeF(Points(paper.width()), Points(paper.height()));
}

// A layout in pages cannot be changed once made: a block format changed afterwards (a page break) loses
// blocks from it. So the document is built whole again for every decision the layout leads to:
// - the layout moves a line that does not fit to the next page but knows no "keep with next": a heading
//   at the foot of a page, or one whose text starts on the next page, gets a page break before it, one
//   heading per build, until no heading is left alone;
// - the contents' page numbers are known only once the chapters are laid out: a build with placeholders
//   gives them, the next one shows them (the contents keep their length, so nothing moves).
bool GuideRenderer::Render(const QString& markdown, QString* error) {
    std::vector<int> pages;
    std::set<int> breaks;
    for (int round = 0; round < 100; ++round) {
        if (!Build(markdown, pages, breaks, error))
            return false;
        if (const int heading = HeadingToMove(); heading >= 0) {
            breaks.insert(heading);
            continue;
        }
        const std::vector<int> laidOut = HeadingPages();
        if (laidOut == pages) {
            m_bookmarks = Bookmarks();
            if (Paint())
                return true;
            *error = QStringLiteral("cannot write the PDF");
            return false;
        }
        pages = laidOut;
    }
    *error = QStringLiteral("the layout does not settle");
    return false;
}

bool GuideRenderer::Build(const QString& markdown, const std::vector<int>& pages, const std::set<int>& breaks,
                          QString* error) {
    m_doc = std::make_unique<QTextDocument>();
    // Fonts are laid out for the PDF, not for a screen.
    m_doc->documentLayout()->setPaintDevice(&m_writer);
    QFont font(QStringLiteral("Calibri"));
    font.setPointSizeF(10.5);
    // Without shaping there are no ligatures: a PDF viewer (and pdftotext) then finds "settings" as it
    // is written, instead of a glyph for "tt" it cannot read back.
    font.setStyleStrategy(QFont::PreferNoShaping);
    m_doc->setDefaultFont(font);
    m_doc->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    if (!LoadImages(error))
        return false;
    Style();
    const std::vector<Heading> headings = Headings();
    for (int k : breaks) {
        QTextCursor cursor(m_doc->findBlock(headings.at(static_cast<std::size_t>(k)).position));
        QTextBlockFormat format = cursor.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
    InsertContents(pages);
    // Every page has the margins; setting the page size starts the layout in pages.
    QTextFrameFormat root = m_doc->rootFrame()->frameFormat();
    root.setLeftMargin(Points(kMarginLeft));
    root.setRightMargin(Points(kMarginRight));
    root.setTopMargin(Points(kMarginTop));
    root.setBottomMargin(Points(kMarginBottom));
    m_doc->rootFrame()->setFrameFormat(root);
    m_doc->setPageSize(m_page);
    return true;
}

bool GuideRenderer::LoadImages(QString* error) {
    // Found first and changed afterwards: changing a fragment's format while walking the fragments would
    // skip the ones after it.
    struct Found {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Found> found;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                found.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    QStringList missing;
    for (Found& f : found) {
        const QString name = f.format.name();
        QImage& image = m_images[name];
        for (const QString& dir : m_imageDirs) {
            if (!image.isNull() || image.load(QDir(dir).filePath(name)))
                break;
        }
        if (image.isNull()) {
            missing << name;
            continue;
        }
        m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
        // Screenshots are shown at the size they have on screen, and never wider than the text.
        const double width = std::min<double>(image.width(), BodyWidth());
        f.format.setWidth(width);
        f.format.setHeight(width * image.height() / image.width());
        QTextCursor cursor(m_doc.get());
        cursor.setPosition(f.position);
        cursor.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(f.format);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
    }
    if (!missing.isEmpty()) {
        *error = QStringLiteral("images not found in %1: %2")
                     .arg(m_imageDirs.join(QStringLiteral(", ")), missing.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

void GuideRenderer::Style() {
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        if (level > 0) {
            if (level == 1 && m_title.isEmpty())
                m_title = block.text();
            static constexpr double kSizes[] = {0, 24, 16, 12.5, 11};
            QTextCharFormat chars;
            chars.setFontPointSize(kSizes[std::min(level, 4)]);
            chars.setFontWeight(QFont::Bold);
            chars.setForeground(kHeadingColour);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(chars);
            format.setTopMargin(Points(level <= 2 ? 16 : 10));
            format.setBottomMargin(Points(level <= 2 ? 6 : 3));
            cursor.setBlockFormat(format);
        } else if (format.hasProperty(QTextFormat::BlockCodeFence)) {
            format.setBackground(QColor(0xf0, 0xf3, 0xf8));
            cursor.setBlockFormat(format);
        }
        // Code in a line of text (file and command names) in a monospace font as large as the text
        // looks a size bigger than the text around it. The fragments are collected first: changing them
        // while walking them would skip some.
        std::vector<std::pair<int, int>> code;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontFixedPitch())
                code.emplace_back(it.fragment().position(), it.fragment().length());
        }
        for (const auto& [position, length] : code) {
            QTextCursor range(m_doc.get());
            range.setPosition(position);
            range.setPosition(position + length, QTextCursor::KeepAnchor);
            QTextCharFormat smaller;
            smaller.setFontPointSize(9.5);
            range.mergeCharFormat(smaller);
        }
    }
    StyleTables(m_doc->rootFrame());
}

void GuideRenderer::StyleTables(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setBorder(1);
            format.setBorderBrush(kRuleColour);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(Points(3));
            format.setCellSpacing(0);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setHeaderRowCount(1); // repeated on the next page when a table breaks
            format.setTopMargin(Points(4));
            format.setBottomMargin(Points(6));
            table->setFormat(format);
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(0, c);
                QTextCharFormat header = cell.format();
                header.setBackground(QColor(0xdd, 0xe8, 0xf6));
                cell.setFormat(header);
            }
        }
        StyleTables(child);
    }
}

std::vector<Heading> GuideRenderer::Headings() const {
    std::vector<Heading> headings;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 2 || level == 3)
            headings.push_back({level, block.text(), block.position()});
    }
    return headings;
}

// The contents follow the title and the introduction on the first page; the chapters start on the next.
// Without `pages` yet, each entry ends in a placeholder as wide as a page number.
void GuideRenderer::InsertContents(const std::vector<int>& pages) {
    const std::vector<Heading> headings = Headings();
    if (headings.empty())
        return;
    QTextCursor cursor(m_doc.get());
    cursor.setPosition(headings.front().position);
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);

    QTextBlockFormat title;
    title.setTopMargin(Points(12));
    title.setBottomMargin(Points(4));
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(14);
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setForeground(kHeadingColour);
    cursor.insertBlock(title, titleChars);
    cursor.insertText(QStringLiteral("Contents"), titleChars);

    for (std::size_t k = 0; k < headings.size(); ++k) {
        const Heading& h = headings[k];
        QTextBlockFormat entry;
        entry.setLeftMargin(h.level == 3 ? Points(14) : 0);
        // Tab positions count from the block's own left edge; a number ending right at the margin fits.
        entry.setTabPositions({QTextOption::Tab(BodyWidth() - entry.leftMargin() - 1, QTextOption::RightTab)});
        entry.setTopMargin(h.level == 2 ? Points(2) : 0);
        QTextCharFormat chars;
        chars.setFontPointSize(9.5);
        chars.setFontWeight(h.level == 2 ? QFont::Bold : QFont::Normal);
        // A link to the heading: the PDF gets its destination afterwards (see PdfNavigation.h).
        chars.setAnchor(true);
        chars.setAnchorHref(help::DestinationAnchor(static_cast<int>(k)));
        cursor.insertBlock(entry, chars);
        const QString page = k < pages.size() ? QString::number(pages[k]) : QStringLiteral("000");
        cursor.insertText(h.text + u'\t' + page, chars);
    }

    QTextCursor chapter(m_doc->findBlock(cursor.position()).next());
    QTextBlockFormat format = chapter.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    chapter.setBlockFormat(format);
}

int GuideRenderer::PageOf(int position) const {
    const QRectF rect = m_doc->documentLayout()->blockBoundingRect(m_doc->findBlock(position));
    return static_cast<int>(rect.top() / m_page.height());
}

// The first heading whose text starts on the next page, or that leaves room for less than three lines of
// it, among those that do not start a page already; -1 when there is none.
int GuideRenderer::HeadingToMove() const {
    const double room = 3 * QFontMetricsF(m_doc->defaultFont(), &m_writer).lineSpacing();
    QAbstractTextDocumentLayout* layout = m_doc->documentLayout();
    const std::vector<Heading> headings = Headings();
    for (std::size_t k = 0; k < headings.size(); ++k) {
        const QTextBlock block = m_doc->findBlock(headings[k].position);
        if ((block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || !block.next().isValid())
            continue;
        const QRectF here = layout->blockBoundingRect(block);
        const QRectF after = layout->blockBoundingRect(block.next());
        const int page = static_cast<int>(here.top() / m_page.height());
        const double bodyBottom = (page + 1) * m_page.height() - Points(kMarginBottom);
        const bool parted = static_cast<int>(after.top() / m_page.height()) != page;
        if (parted || bodyBottom - here.bottom() < room)
            return static_cast<int>(k);
    }
    return -1;
}

std::vector<int> GuideRenderer::HeadingPages() const {
    std::vector<int> pages;
    for (const Heading& h : Headings())
        pages.push_back(PageOf(h.position) + 1);
    return pages;
}

std::vector<help::TPdfBookmark> GuideRenderer::Bookmarks() const {
    const double paperHeight = m_writer.pageLayout().fullRectPoints().height();
    std::vector<help::TPdfBookmark> bookmarks;
    for (const Heading& h : Headings()) {
        const int page = PageOf(h.position);
        const double top = m_doc->documentLayout()->blockBoundingRect(m_doc->findBlock(h.position)).top();
        // Device units from the page's top to points from its bottom, with a little room above the title.
        const double fromTop = (top - page * m_page.height()) * 72.0 / kResolution;
        bookmarks.push_back({h.level - 1, h.text, {page, std::min(paperHeight, paperHeight - fromTop + 6)}});
    }
    return bookmarks;
}

bool GuideRenderer::Paint() {
    m_writer.setTitle(m_title.isEmpty() ? kProgramName : m_title);
    m_writer.setCreator(kProgramName);
    const int pages = m_doc->pageCount();
    QPainter painter;
    if (!painter.begin(&m_writer))
        return false;
    QFont small(QStringLiteral("Calibri"));
    small.setPointSizeF(8.5);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            m_writer.newPage();
        painter.save();
        const QRectF area(0, page * m_page.height(), m_page.width(), m_page.height());
        painter.translate(0, -area.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = area;
        painter.setClipRect(area);
        m_doc->documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(small);
        painter.setPen(QColor(0x55, 0x60, 0x70));
        const QRectF foot(Points(kMarginLeft), m_page.height() - Points(kMarginBottom * 0.7),
                          m_page.width() - Points(kMarginLeft + kMarginRight), Points(14));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_title);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }
    return painter.end();
}

int Guide(const QStringList& args) {
    if (args.size() < 2)
        return Fail(QStringLiteral("usage: pdf GUIDE.md OUT.pdf [IMAGE_DIR...]"));
    QFile source(args[0]);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(args[0], source.errorString()));
    const QString markdown = QString::fromUtf8(source.readAll());
    // Written beside the target and renamed, so that a failed run leaves no half PDF for the build to trust.
    const QString target = args[1];
    const QString temporary = target + QStringLiteral(".part");
    QString error;
    std::vector<help::TPdfBookmark> bookmarks;
    {
        QPdfWriter writer(temporary);
        GuideRenderer renderer(QStringList{QFileInfo(args[0]).absolutePath()} + args.mid(2), writer);
        if (!renderer.Render(markdown, &error)) {
            QFile::remove(temporary);
            return Fail(error);
        }
        bookmarks = renderer.RenderedBookmarks();
    } // the writer finishes the file here
    if (!help::AddNavigation(temporary, bookmarks, &error)) {
        QFile::remove(temporary);
        return Fail(error);
    }
    QFile::remove(target);
    if (!QFile::rename(temporary, target))
        return Fail(QStringLiteral("cannot write %1").arg(target));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A build machine has no display; fonts and painting need none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QStringLiteral("pdf"))
        return Guide(args.mid(1));
    if (command == QStringLiteral("icons"))
        return Icons(args.mid(1));
    return Fail(QStringLiteral(
        "usage: ztq-docbuild pdf GUIDE.md OUT.pdf [IMAGE_DIR...] | icons ICON.svg OUT_DIR NAME SIZE..."));
}
