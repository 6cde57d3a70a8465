/*
 * Snapshots the texts a grid view shows into a printable document and paints it onto any paged
 * device. The constructor copies captions, screen widths, alignments and every cell's display text
 * into flat vectors, so painting never reads the grid again. Widths measures each text once per
 * horizontal resolution and caches the result. Needed turns those widths into per-column minimums,
 * which both NeedsLandscape (through SetUpPage) and LayoutOn use. SetUpPage has to run before
 * Paint, because the layout reads the device's size after margins and orientation are set; GridPdf
 * keeps that order for a PDF written into memory.
 */
#include "editor/GridPrint.h"

#include "editor/GridExport.h"
#include "widgets/GridModel.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace editor {

using namespace widgets;

namespace {

// Body rows and captions use kBodyPoints, the list's name in the header uses kTitlePoints, and
// kMarginMm is applied to all four sides by SetUpPage.
constexpr double kBodyPoints = 8;
constexpr double kTitlePoints = 12;
constexpr double kMarginMm = 12;
// Every other row is shaded so that a line can be followed across a wide landscape page.
const QColor kShade(0xF0, 0xF0, 0xF0);
// Colour of the rule at the top of the footer; the rule under the captions is drawn in black
// instead.
const QColor kRule(0x80, 0x80, 0x80);

// Starts from the application's font, so the printout keeps the family used on screen and changes
// only size and weight.
QFont FontOf(double points, bool bold) {
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Measurements for one device in its own units, computed afresh by LayoutOn on each Paint; left
// and columnWidth hold one entry per printed column, in the order of m_columns.
struct TGridDocument::TLayout {
    double width = 0; // the paintable area of a page
    double height = 0;
    double pad = 0; // space left and right of a cell's text
    double rowHeight = 0;
    double titleHeight = 0;
    double footerHeight = 0;
    int rowsPerPage = 1;
    int pages = 1;
    std::vector<double> left; // each column's left edge and width
    std::vector<double> columnWidth;
};

// The grid's screen column width becomes the column's share, at least 1, so a column of zero width
// still gets a proportion. Only the horizontal part of the alignment is kept, because Paint places
// every text vertically with its own offset.
TGridDocument::TGridDocument(const TGridView& grid, TGridPrintTexts texts)
    : m_texts(std::move(texts))
    , m_font(FontOf(kBodyPoints, false))
    , m_bold(FontOf(kBodyPoints, true))
    , m_title(FontOf(kTitlePoints, true))
    , m_imperial(grid.Model()->Locale().measurementSystem() == QLocale::ImperialUSSystem) {
    const std::vector<int> columns = ShownColumns(grid);
    for (const int c : columns) {
        const TGridColumn& column = grid.Column(c);
        m_columns.push_back(
            {column.caption, std::max(1, grid.Table()->columnWidth(c)) * 1.0, column.align & Qt::AlignHorizontal_Mask});
    }
    m_rows = grid.RowCount();
    // m_cells is row-major: the text of row r and printed column c is at r * columns + c, the
    // index that Needed and Paint compute.
    m_cells.reserve(static_cast<std::size_t>(m_rows) * columns.size());
    for (int row = 0; row < m_rows; ++row) {
        // Rows are read through RecordAtRow, so the snapshot follows the view's current row order
        // rather than the model's order.
        const int record = grid.RecordAtRow(row);
        for (const int c : columns)
            m_cells.push_back(grid.DisplayText(record, c));
    }
}

// The cache is keyed only on logicalDpiX, so another device with the same resolution reuses the
// measurements; the empty check still forces a first measurement.
const std::vector<double>& TGridDocument::Widths(const QPagedPaintDevice& device) const {
    if (m_widthsDpi == device.logicalDpiX() && !m_widths.empty())
        return m_widths;
    const QFontMetricsF body(m_font, &device);
    const QFontMetricsF bold(m_bold, &device);
    m_widths.clear();
    // One width per cell in m_cells order, then one per caption, so the caption of column c sits
    // at m_cells.size() + c.
    m_widths.reserve(m_cells.size() + m_columns.size());
    // Most columns repeat their texts (satellites, codecs, "TV"): each is measured once.
    QHash<QString, double> measured;
    for (const QString& cell : m_cells) {
        auto it = measured.find(cell);
        if (it == measured.end())
            it = measured.insert(cell, body.horizontalAdvance(cell));
        m_widths.push_back(*it);
    }
    for (const TColumn& column : m_columns)
        m_widths.push_back(bold.horizontalAdvance(column.caption));
    // The resolution is recorded only after every width has been pushed, so the cache is never
    // marked valid while it is partly filled.
    m_widthsDpi = device.logicalDpiX();
    return m_widths;
}

// Walks column c through the row-major widths with a stride of the column count, starting from the
// caption's width. Example: with 3 columns and 2 rows, column 1 compares widths[7] (its caption)
// with widths[1] and widths[4].
std::vector<double> TGridDocument::Needed(const QPagedPaintDevice& device) const {
    const std::vector<double>& widths = Widths(device);
    // One average character width on each side, the same padding that LayoutOn and the cell
    // painter subtract.
    const double pad = QFontMetricsF(m_font, &device).averageCharWidth();
    const std::size_t columns = m_columns.size();
    std::vector<double> needed(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        double widest = widths[m_cells.size() + c];
        for (std::size_t i = c; i < m_cells.size(); i += columns)
            widest = std::max(widest, widths[i]);
        needed[c] = widest + 2 * pad;
    }
    return needed;
}

bool TGridDocument::NeedsLandscape(const QPagedPaintDevice& device) const {
    // A copy of the layout is forced to portrait, so the answer does not depend on the orientation
    // the device has now.
    QPageLayout portrait = device.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    // Points become device units through logicalDpiX / 72. Example: A4 with 12 mm margins is about
    // 527 pt wide, which is about 8787 units at 1200 dpi.
    const double available = portrait.paintRect(QPageLayout::Point).width() * device.logicalDpiX() / 72.0;
    const std::vector<double> needed = Needed(device);
    return std::accumulate(needed.begin(), needed.end(), 0.0) > available;
}

void TGridDocument::SetUpPage(QPagedPaintDevice& device) const {
    // Margins are set before the orientation test because NeedsLandscape reads the paint
    // rectangle, which already excludes them.
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    device.setPageOrientation(NeedsLandscape(device) ? QPageLayout::Landscape : QPageLayout::Portrait);
}

TGridDocument::TLayout TGridDocument::LayoutOn(const QPagedPaintDevice& device) const {
    TLayout l;
    l.width = device.width();
    l.height = device.height();
    const QFontMetricsF body(m_font, &device);
    const QFontMetricsF title(m_title, &device);
    l.pad = body.averageCharWidth();
    // Heights are rounded up to whole device units. Example: a body line of 40 units gives rows of
    // 54, a footer of 80.
    l.rowHeight = std::ceil(body.height() * 1.35);
    l.titleHeight = std::ceil(title.height() * 1.5);
    l.footerHeight = std::ceil(body.height() * 2);
    // The captions take a row of every page.
    const double forRows = l.height - l.titleHeight - l.footerHeight - l.rowHeight;
    // At least one row per page even when header, captions and footer fill the page, so the page
    // count stays finite.
    l.rowsPerPage = std::max(1, static_cast<int>(forRows / l.rowHeight));
    // Ceiling division. Example: 100 rows at 45 per page give 3 pages; an empty grid still gets
    // one page with header, captions and footer.
    l.pages = std::max(1, (m_rows + l.rowsPerPage - 1) / l.rowsPerPage);
    // Each column gets the width its widest text needs, and the room left over is shared in the proportions
    // the columns have on screen. Where the texts do not fit the page side by side, the columns keep those
    // proportions alone, and texts wider than their column are elided.
    const std::vector<double> needed = Needed(device);
    const double neededTotal = std::accumulate(needed.begin(), needed.end(), 0.0);
    double shares = 0;
    for (const TColumn& column : m_columns)
        shares += column.share;
    // Example: on a 1000-unit page with needs 200 and 300 and screen widths 100 and 300, the 500
    // left over splits 125 and 375, giving 325 and 675. If the needs totalled 1200, the columns
    // would get 250 and 750.
    const bool fits = neededTotal <= l.width;
    double x = 0;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const double share = shares > 0 ? m_columns[c].share / shares : 0;
        const double w = fits ? needed[c] + (l.width - neededTotal) * share : l.width * share;
        l.left.push_back(x);
        l.columnWidth.push_back(w);
        x += w;
    }
    return l;
}

// Rebuilds the layout, reuses the cached widths and paints the chosen pages in order. Returns 0
// when the painter cannot begin, a new page cannot be started or ending the painter fails;
// otherwise it returns the whole document's page count, even when the ranges printed fewer pages.
int TGridDocument::Paint(QPagedPaintDevice& device) const {
    const TLayout l = LayoutOn(device);
    const std::vector<double>& widths = Widths(device);
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const QFontMetricsF body(m_font, &device);
    const QFontMetricsF bold(m_bold, &device);
    const QFontMetricsF title(m_title, &device);
    // logicalDpiY / 144 is half a point in device units, for example 4.17 units at 600 dpi, and it
    // is kept to at least one unit.
    const double line = std::max(1.0, device.logicalDpiY() / 144.0); // half a point
    const std::size_t columns = m_columns.size();

    // A text in its column, aligned as on screen; drawn at a point rather than in a rectangle, which
    // would lay out every one of the thousands of cells again.
    const auto cell = [&](const QString& text, double textWidth, std::size_t c, double baseline,
                          const QFontMetricsF& metrics) {
        // A column too narrow for any text, or an empty text, draws nothing; only elided texts are
        // measured again, the rest use the cached width.
        const double room = l.columnWidth[c] - 2 * l.pad;
        if (room <= 0 || text.isEmpty())
            return;
        QString shown = text;
        if (textWidth > room) {
            shown = metrics.elidedText(text, Qt::ElideRight, room);
            textWidth = metrics.horizontalAdvance(shown);
        }
        const Qt::Alignment align = m_columns[c].align;
        // Right-aligned text ends one pad before the column's right edge, centred text ignores the
        // padding, and anything else starts one pad in.
        const double x = align & Qt::AlignRight     ? l.left[c] + l.columnWidth[c] - l.pad - textWidth
                         : align & Qt::AlignHCenter ? l.left[c] + (l.columnWidth[c] - textWidth) / 2
                                                    : l.left[c] + l.pad;
        p.drawText(QPointF(x, baseline), shown);
    };

    // The pages the print dialog asked for (all when it named none), each numbered as in the whole document.
    const QPageRanges ranges = device.pageRanges();
    // newPage is called only between printed pages, so pages outside the ranges never leave blank
    // sheets, and the first printed page uses the device's initial page.
    bool first = true;
    for (int page = 0; page < l.pages; ++page) {
        // Ranges count pages from 1, while the loop counts from 0.
        if (!ranges.isEmpty() && !ranges.contains(page + 1))
            continue;
        if (!first && !device.newPage())
            return 0;
        first = false;
        // The list's name on the left, the file's on the right, on one baseline.
        const double titleBase = title.ascent();
        p.setPen(Qt::black);
        p.setFont(m_font);
        // The file name gets at most half the width, elided in the middle; the list name gets what
        // is left less a gap of four pads.
        const QString file = body.elidedText(m_texts.file, Qt::ElideMiddle, l.width / 2);
        const double fileWidth = body.horizontalAdvance(file);
        p.drawText(QPointF(l.width - fileWidth, titleBase), file);
        p.setFont(m_title);
        p.drawText(QPointF(0, titleBase),
                   title.elidedText(m_texts.list, Qt::ElideRight, l.width - fileWidth - 4 * l.pad));

        double y = l.titleHeight;
        // Centres a body line in the row and then moves down to its baseline; the bold captions
        // have the same size, so they use the same offset.
        const double textOffset = (l.rowHeight - body.height()) / 2 + body.ascent();
        p.setFont(m_bold);
        for (std::size_t c = 0; c < columns; ++c)
            cell(m_columns[c].caption, widths[m_cells.size() + c], c, y + textOffset, bold);
        y += l.rowHeight;
        // The rule lies inside the bottom of the caption row, ending where the first data row
        // begins.
        p.fillRect(QRectF(0, y - line, l.width, line), Qt::black);

        p.setFont(m_font);
        const int top = page * l.rowsPerPage;
        // The last page may hold fewer than rowsPerPage rows.
        const int bottom = std::min(m_rows, top + l.rowsPerPage);
        for (int row = top; row < bottom; ++row, y += l.rowHeight) {
            // Shading counts from the page's first row, so every page starts with an unshaded row.
            if ((row - top) % 2 == 1)
                p.fillRect(QRectF(0, y, l.width, l.rowHeight), kShade);
            const std::size_t at = static_cast<std::size_t>(row) * columns;
            for (std::size_t c = 0; c < columns; ++c)
                cell(m_cells[at + c], widths[at + c], c, y + textOffset, body);
        }

        // The footer is anchored to the page bottom whatever number of rows the page holds.
        const double footerTop = l.height - l.footerHeight;
        p.fillRect(QRectF(0, footerTop, l.width, line), kRule);
        const double footerBase = footerTop + (l.footerHeight - body.height()) / 2 + body.ascent();
        p.drawText(QPointF(0, footerBase), m_texts.date);
        // %1 receives the page number and %2 the total, for example "Page 2 of 3".
        const QString number = m_texts.page.arg(page + 1).arg(l.pages);
        p.drawText(QPointF(l.width - body.horizontalAdvance(number), footerBase), number);
    }
    return p.end() ? l.pages : 0;
}

// The paper is set first, then SetUpPage adds margins and orientation, and then Paint renders. The
// result is empty when the buffer cannot be opened or Paint reports no pages.
QByteArray GridPdf(const TGridDocument& document, const QString& creator) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter pdf(&buffer);
    pdf.setCreator(creator);
    pdf.setTitle(document.Texts().list);
    pdf.setPageSize(QPageSize(document.Imperial() ? QPageSize::Letter : QPageSize::A4));
    document.SetUpPage(pdf);
    if (document.Paint(pdf) == 0)
        return {};
    return bytes;
}

} // namespace editor
