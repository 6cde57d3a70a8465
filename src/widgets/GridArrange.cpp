// The grid's arranging and finding: moving records (keys, drag and drop), copying rows, quick search.

#include "widgets/GridView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>

#include <algorithm>

namespace widgets {

bool TGridView::InOwnOrder() const {
    // Sorted by another column the rows are not the list's order, and "one place up" or a drop position
    // would mean nothing clear. A filter or a search only leaves rows out: what is shown is still in order.
    const QHeaderView* header = Table()->horizontalHeader();
    const int sorted = header->sortIndicatorSection();
    return sorted < 0 || sorted >= ColumnCount() || (sorted == 0 && header->sortIndicatorOrder() == Qt::AscendingOrder);
}

bool TGridView::HidesRows() const {
    return RowCount() < RecordCount();
}

int TGridView::BeforeShownRow(int row) const {
    // The gap above shown row `row`: right after the shown record above it, so that the records hidden
    // between the two stay where they are relative to that one. The gap above the first shown row is
    // before its record.
    const int rows = RowCount();
    if (rows == 0)
        return RecordCount();
    if (row <= 0)
        return RecordAtRow(0);
    return RecordAtRow(std::min(row, rows) - 1) + 1;
}

void TGridView::MoveSelected(Move move, int target) {
    if (!m_moveHandler)
        return;
    if (!InOwnOrder()) {
        emit MoveRefused();
        return;
    }
    std::vector<int> records;
    for (const int r : SelectedRecordIndexes())
        records.push_back(r);
    if (records.empty() && FocusedRecordIndex() >= 0)
        records.push_back(FocusedRecordIndex());
    if (records.empty())
        return;
    std::sort(records.begin(), records.end());
    if (HidesRows() && move != Move::Before) {
        // With rows left out, a step or a jump is to the shown neighbours: the hidden records in between
        // are passed, and the move becomes a move before a record of the whole list.
        int first = RowCount();
        int last = -1;
        for (const int r : records) {
            const int row = RowOfRecord(r);
            if (row >= 0) {
                first = std::min(first, row);
                last = std::max(last, row);
            }
        }
        if (last < 0)
            return;
        switch (move) {
        case Move::Up:
            if (first == 0)
                return;
            target = RecordAtRow(first - 1);
            break;
        case Move::Down:
            if (last + 1 >= RowCount())
                return;
            target = RecordAtRow(last + 1) + 1;
            break;
        case Move::Top:
            target = BeforeShownRow(0);
            break;
        case Move::Bottom:
            target = BeforeShownRow(RowCount());
            break;
        case Move::Before:
            break;
        }
        move = Move::Before;
    }
    m_moveHandler(records, move, target);
}

void TGridView::SelectRecords(const std::vector<int>& records, int focus) {
    // Moved records usually stand together: one range per run of rows keeps the selection small.
    std::vector<int> rows;
    rows.reserve(records.size());
    for (const int record : records) {
        if (const int row = RowOfRecord(record); row >= 0)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] <= rows[j - 1] + 1)
            ++j;
        selection.select(m_proxy->index(rows[i], 0), m_proxy->index(rows[j - 1], ColumnCount() - 1));
        i = j;
    }
    QItemSelectionModel* model = Table()->selectionModel();
    const int focusRow = RowOfRecord(focus);
    if (focusRow >= 0) {
        const QModelIndex idx = m_proxy->index(focusRow, std::max(0, Table()->currentIndex().column()));
        model->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        Table()->scrollTo(idx);
    }
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString TGridView::SelectedRowsText() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : Table()->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // A tab or line break inside a cell would split it in a spreadsheet.
    const auto cell = [](QString text) {
        text.replace(u'\t', u' ');
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        return text;
    };
    const std::vector<int> columns = VisibleColumns();
    QStringList lines;
    QStringList captions;
    for (const int c : columns)
        captions << cell(Column(c).caption);
    lines << captions.join(u'\t');
    for (const int row : rows) {
        const int record = RecordAtRow(row);
        QStringList cells;
        for (const int c : columns)
            cells << cell(DisplayText(record, c));
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

std::vector<int> TGridView::VisibleColumns() const {
    const QHeaderView* header = Table()->horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < ColumnCount(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

void TGridView::CopySelection() const {
    if (!Table()->selectionModel()->hasSelection())
        return;
    if (!m_copyData) {
        QGuiApplication::clipboard()->setText(SelectedRowsText());
        return;
    }
    auto* data = new QMimeData;
    data->setText(SelectedRowsText());
    m_copyData(*data);
    QGuiApplication::clipboard()->setMimeData(data);
}

void TGridView::SetRecordMarks(std::vector<bool> marks) {
    m_model->SetRecordMarks(std::move(marks));
}

void TGridView::SetSearchText(const QString& text) {
    if (m_search->text() != text)
        m_search->setText(text); // comes back here through textChanged
    else
        ChangeShownRows([&] { m_proxy->SetSearch(text.trimmed()); });
}

int TGridView::DropRowAt(const QPoint& viewportPos) const {
    // Between two rows: the row under the pointer, or the next one from its lower half on.
    const int rows = RowCount();
    const int row = Table()->rowAt(viewportPos.y());
    if (row < 0)
        return viewportPos.y() < 0 ? 0 : rows;
    const int top = Table()->rowViewportPosition(row);
    return viewportPos.y() - top > Table()->rowHeight(row) / 2 ? row + 1 : row;
}

} // namespace widgets
