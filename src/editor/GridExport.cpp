#include "editor/GridExport.h"

#include "widgets/GridView.h"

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
    for (const int c : columns)
        sheet.header.push_back(grid.Column(c).caption.toStdString());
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

} // namespace editor
