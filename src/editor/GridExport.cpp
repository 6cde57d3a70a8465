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

TSheet SheetOf(const TGridView& grid, const QString& name, const QList<int>& rows) {
    TSheet sheet;
    sheet.name = name.toStdString();
    // Columns in the order the header shows them.
    const QHeaderView* header = grid.Table()->horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < grid.ColumnCount(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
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
        if (record < 0)
            return;
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        for (const int c : columns)
            cells.push_back(grid.DisplayText(record, c).toStdString());
        sheet.rows.push_back(std::move(cells));
    };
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

QString ExportTargetPath(const QString& chosen, const QString& proposal) {
    return QDir::cleanPath(QDir(QFileInfo(proposal).absolutePath()).absoluteFilePath(chosen));
}

} // namespace editor
