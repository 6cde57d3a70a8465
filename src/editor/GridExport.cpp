/*
 * Turns a grid view into a TSheet for the sheet writers and works out where, and as what, an
 * export file is saved. SheetOf walks the columns that ShownColumns reports in header order and
 * the rows by position. For each cell it takes the grid's display text, and for each column a
 * number format. The remaining functions work on paths only. ExportProposal picks a starting
 * folder, ExportTypeOf and WithExportExtension keep the extension and the chosen type in step
 * through ExportExtension, and ExportTargetPath resolves the dialog's answer.
 */
#include "editor/GridExport.h"

#include "widgets/GridModel.h"
#include "widgets/GridView.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace editor {

using namespace ix;
using namespace widgets;

std::vector<int> ShownColumns(const TGridView& grid) {
    const QHeaderView* header = grid.Table()->horizontalHeader();
    std::vector<int> columns;
    // Walking visual positions and mapping each to its logical index yields the order after the
    // user has dragged columns. Hidden sections are skipped.
    for (int visual = 0; visual < grid.ColumnCount(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

TSheet SheetOf(const TGridView& grid, const QString& name, const QList<int>& rows) {
    TSheet sheet;
    sheet.name = name.toStdString();
    const std::vector<int> columns = ShownColumns(grid);
    for (const int c : columns) {
        const TGridColumn& column = grid.Column(c);
        sheet.header.push_back(column.caption.toStdString());
        // Number columns, and text columns the grid aligns as numbers (the service id), hold numbers
        // where a cell's text is one; the writers check every cell against the format.
        if (column.Numeric())
            sheet.numberFormats.emplace_back(column.displayFormat.toStdString());
        else if (column.align & Qt::AlignRight)
            sheet.numberFormats.emplace_back(std::string());
        else
            sheet.numberFormats.emplace_back(std::nullopt);
    }
    // Where numbers are written with a decimal comma, spreadsheet programs expect ";" between CSV fields.
    sheet.csvSeparator = grid.Model()->Locale().decimalPoint() == QStringLiteral(",") ? ';' : ',';
    const auto addRow = [&](int row) {
        const int record = grid.RecordAtRow(row);
        // A row position that maps to no record adds nothing, so the sheet can hold fewer rows
        // than were asked for.
        if (record < 0)
            return;
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        for (const int c : columns)
            cells.push_back(grid.DisplayText(record, c).toStdString());
        sheet.rows.push_back(std::move(cells));
    };
    // An empty list takes every row the grid shows, in its current order.
    if (rows.isEmpty()) {
        sheet.rows.reserve(static_cast<std::size_t>(grid.RowCount()));
        for (int row = 0; row < grid.RowCount(); ++row)
            addRow(row);
    } else {
        for (const int row : rows)
            addRow(row);
    }
    return sheet;
}

// Works per UTF-16 unit. Unlike db::SafeFileName, it neither shortens the name nor changes a
// leading dot, and an empty name stays empty.
QString SafeFileName(QString name) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kForbidden.contains(c))
            c = u'_';
    }
    return name;
}

QString ExportProposal(const QString& name, const QString& lastFolder, const QString& databasePath,
                       const QString& home) {
    // A folder counts only when it is absolute and exists as a directory, so a stale or relative
    // setting falls through to the next choice.
    const auto usable = [](const QString& folder) {
        return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir();
    };
    QString folder = home.isEmpty() ? QDir::homePath() : home;
    if (usable(lastFolder))
        folder = lastFolder;
    else if (!databasePath.isEmpty() && usable(QFileInfo(databasePath).absolutePath()))
        folder = QFileInfo(databasePath).absolutePath();
    return QDir(folder).filePath(name);
}

namespace {

// Where the extension of the file name in `path` starts (after its dot), or -1 when it has none.
qsizetype ExtensionStart(const QString& path) {
    // For "/tmp/a.b/list", the last dot lies before the name, and for ".hidden" the dot is the
    // name's first character, so both give -1. For "list.xlsx", the result is the index just after
    // the dot.
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > nameStart ? dot + 1 : -1;
}

} // namespace

QString ExportExtension(TExportType type) {
    switch (type) {
    case TExportType::Xls:
        return QStringLiteral("xls");
    case TExportType::Xlsx:
        return QStringLiteral("xlsx");
    case TExportType::Csv:
        return QStringLiteral("csv");
    case TExportType::Pdf:
        return QStringLiteral("pdf");
    }
    // Reached only for a value outside the enum, which falls back to "xls".
    return QStringLiteral("xls");
}

TExportType ExportTypeOf(const QString& path, int filter) {
    if (const qsizetype start = ExtensionStart(path); start >= 0) {
        const QStringView extension = QStringView(path).mid(start);
        // Enum values 0 to 3 are taken to be the types in the order the dialog offers them.
        for (int t = 0; t < kExportTypeCount; ++t) {
            if (extension.compare(ExportExtension(TExportType(t)), Qt::CaseInsensitive) == 0)
                return TExportType(t);
        }
    }
    // "list.txt" with filter 3 gives Pdf, because the extension names no type. A filter out of
    // range gives Xls.
    return filter >= 0 && filter < kExportTypeCount ? TExportType(filter) : TExportType::Xls;
}

QString WithExportExtension(const QString& path, TExportType type) {
    const QString wanted = ExportExtension(type);
    if (path.isEmpty() || path.endsWith(u'/'))
        return path; // no file name to give an extension to
    const qsizetype start = ExtensionStart(path);
    if (start < 0)
        return path + u'.' + wanted;
    // The comparison ignores case, so "LIST.PDF" stays as it is for Pdf.
    if (QStringView(path).mid(start).compare(wanted, Qt::CaseInsensitive) == 0)
        return path;
    // "list.txt" keeps "list." and receives "pdf".
    return path.left(start) + wanted;
}

TSheetFormat SheetFormatOf(TExportType type) {
    switch (type) {
    case TExportType::Xlsx:
        return TSheetFormat::Xlsx;
    case TExportType::Csv:
        return TSheetFormat::Csv;
    // Xls and any other type, Pdf included, map to the Xls format.
    default:
        return TSheetFormat::Xls;
    }
}

QString ExportTargetPath(const QString& chosen, const QString& proposal) {
    // A relative answer "sub/list.csv" with proposal "/home/u/list.csv" becomes
    // "/home/u/sub/list.csv". An absolute answer keeps its own folder, and cleanPath removes "."
    // and ".." parts.
    return QDir::cleanPath(QDir(QFileInfo(proposal).absolutePath()).absoluteFilePath(chosen));
}

} // namespace editor
