#pragma once

// A grid as a printed document: what the grid shows (its rows in their order after sort, filter and search,
// its visible columns in the header's order, each cell the text on screen) laid out on pages. Every page
// has the list's and the file's name above, the column captions, and the date and "Page n of m" below.
// Each column is as wide as its widest text, and the rest of the page width is shared in the proportions
// the columns have on screen; where the texts do not fit side by side, the columns share the width in those
// proportions and a text wider than its column is elided. The same document goes to the print preview, to
// any printer and into PDF exports.

#include <QByteArray>
#include <QFont>
#include <QString>

#include <vector>

class QPagedPaintDevice;
namespace widgets {
class TGridView;
} // namespace widgets

namespace editor {

using namespace widgets;

struct TGridPrintTexts {
    QString list; // the list's name, as its page is called
    QString file; // the database's file name
    QString page; // "Page %1 of %2"
    QString date; // today, as the user's locale writes it
};

class TGridDocument {
public:
    // Takes the texts the grid shows now: later changes of the grid do not reach the document.
    TGridDocument(const TGridView& grid, TGridPrintTexts texts);

    int RowCount() const { return m_rows; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const TGridPrintTexts& Texts() const { return m_texts; }
    // Whether the grid's locale measures in inches, where Letter is the usual paper.
    bool Imperial() const { return m_imperial; }

    // Whether the columns' texts are wider together than a portrait page of the device's paper and
    // margins, so that landscape would elide less.
    bool NeedsLandscape(const QPagedPaintDevice& device) const;
    // Margins of 12 mm, and landscape where the columns need it; the paper stays the device's.
    void SetUpPage(QPagedPaintDevice& device) const;
    // Paints every page, or the pages of the device's page ranges where it has some; the number of pages
    // of the whole document, or 0 when the device could not be painted on.
    int Paint(QPagedPaintDevice& device) const;

private:
    struct TColumn {
        QString caption;
        double share = 1; // the width on screen
        Qt::Alignment align = Qt::AlignLeft;
    };
    struct TLayout;
    TLayout LayoutOn(const QPagedPaintDevice& device) const;
    // Each cell's width (and each caption's, after the cells) in the device's units; measured once per
    // resolution, as both the orientation and the painting need it.
    const std::vector<double>& Widths(const QPagedPaintDevice& device) const;
    // The width each column's widest text (its caption included) needs, with the space beside it.
    std::vector<double> Needed(const QPagedPaintDevice& device) const;

    std::vector<TColumn> m_columns;
    std::vector<QString> m_cells; // row by row
    int m_rows = 0;
    TGridPrintTexts m_texts;
    QFont m_font;
    QFont m_bold;
    QFont m_title;
    bool m_imperial = false;
    mutable std::vector<double> m_widths;
    mutable int m_widthsDpi = 0;
};

// The document as a PDF file's bytes: on the locale's usual paper (Letter where inches are used, else A4),
// landscape when the columns need it. `creator` names the program in the file's properties. Empty when
// the document could not be rendered.
QByteArray GridPdf(const TGridDocument& document, const QString& creator);

} // namespace editor
