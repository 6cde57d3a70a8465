#pragma once

// An unbound, read-only table view: the program sets the record count and typed cell values, the user
// sorts and filters the rows shown. Record k is always what the program put at k; every operation that
// names a record maps through the sort and filter, so commands never act on a visible position by
// mistake.

#include "widgets/FilterTexts.h"
#include "widgets/GridModel.h"

#include <QList>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <unordered_set>
#include <vector>

class QDialog;
class QMimeData;
class QLineEdit;
class QMenu;

namespace widgets {

class TCustomFilterDialog;
class TFilterBar;
class TFilterBuilderDialog;
class TFilterDropDown;
class TPrompter;
class TGridTableView;
class TGridHeader;

class TGridView : public QWidget {
    Q_OBJECT
public:
    explicit TGridView(QWidget* parent = nullptr);
    ~TGridView() override;

    // Set-up.
    void SetColumns(std::vector<TGridColumn> columns);
    int ColumnCount() const;
    const TGridColumn& Column(int column) const;
    void SetColumnCaption(int column, const QString& caption);
    void SetColumnFormat(int column, const QString& format);
    void SetMultiSelect(bool multi);
    void SetFilteringEnabled(bool enabled);
    bool FilteringEnabled() const { return m_filtering; }
    void SetTypeAheadColumn(int column); // -1: the focused column
    // What the grid shows when it has no rows; a null text: the filter texts' "<No data to display>".
    void SetEmptyText(const QString& text);
    QString EmptyText() const { return m_emptyText.isNull() ? m_filterTexts.noData : m_emptyText; }
    void SetLocale(const QLocale& locale);
    // The texts of the filter interface (drop-downs, dialogs, filter bar), in the user's language; whatever
    // is open takes them at once.
    void SetFilterTexts(const TFilterTexts& texts);
    const TFilterTexts& FilterTexts() const { return m_filterTexts; }
    // The fixed entries of the drop-downs: "(All)", "(Custom...)", "(Blanks)", "(NonBlanks)".
    QStringList FilterBoxTexts() const;
    // What "(Custom...)" opens; the custom filter dialog unless a handler replaces it.
    void SetCustomFilterHandler(std::function<void(int column)> handler) { m_customFilter = std::move(handler); }
    // How the filter dialogs are shown modally (exec() unless set), and whom the builder asks for files.
    void SetModalRunner(std::function<void(QDialog*)> runner) { m_modalRunner = std::move(runner); }
    void SetPrompter(TPrompter* prompter);
    // The menu shown on a right click; its aboutToShow signal is the place to enable items.
    void SetPopupMenu(QMenu* menu) { m_popup = menu; }
    QMenu* PopupMenu() const { return m_popup; }
    // What the keys Insert, Delete and Enter ask for; the handler decides whether the grid offers it.
    enum class Command { Insert, Delete, Edit };
    void SetCommandHandler(std::function<void(Command)> handler);
    // What the paste key (Ctrl+V) does; nothing unless set.
    void SetPasteHandler(std::function<void()> handler);

    // Data, by record.
    void BeginUpdate();
    void EndUpdate();
    void SetRecordCount(int count);
    int RecordCount() const;
    void SetValue(int record, int column, QVariant value);
    QVariant Value(int record, int column) const;
    QString DisplayText(int record, int column) const;

    // Focus and selection. The focused record is -1 when no row is focused.
    int FocusedRecordIndex() const;
    int FocusedRowIndex() const;
    void SetFocusedRecordIndex(int record);   // selects it and scrolls it into view
    void SetFocusedRowIndex(int row);         // limited to the rows that exist; none when empty
    QList<int> SelectedRecordIndexes() const; // in the order the user selected them
    void SelectRecord(int record, bool addToSelection);
    void ClearSelection();

    // Rows as shown (after sorting and filtering).
    int RowCount() const;
    int RecordAtRow(int row) const;
    int RowOfRecord(int record) const;
    void SortByColumn(int column, Qt::SortOrder order);

    // Filtering (GridFilters.cpp). The grid has one filter expression; a column's filter from its drop-down
    // or the custom dialog replaces the conditions on that column and joins the rest with AND.
    const TFilterNode& Filter() const;
    void SetFilter(const TFilterNode& filter);
    void ClearFilter();
    // The filter as the filter bar reads it.
    QString FilterText() const;
    void SetColumnFilter(int column, const TFilterNode& filter);
    void ClearColumnFilter(int column);
    // Whether any condition of the filter is on the column (its header is then bold).
    bool IsColumnFiltered(int column) const;
    // The entries of a column's drop-down after the fixed ones: its distinct shown texts, in column order.
    QStringList FilterValues(int column) const;
    void ApplyFilterBoxEntry(int column, int entry); // index into FilterBoxTexts() + FilterValues()
    // Ticked values of the drop-down (indexes into FilterValues()): the column shows rows of any of them.
    void ApplyFilterTicks(int column, const QList<int>& values);
    // The header drop-down of a column, as its button opens it; the open one, or nullptr.
    void OpenFilterDropDown(int column);
    TFilterDropDown* FilterDropDown() const;
    // The custom filter dialog of a column and the filter builder, shown through the modal runner.
    void OpenCustomFilter(int column);
    TCustomFilterDialog* CustomFilterDialog();
    void OpenFilterBuilder();
    TFilterBuilderDialog* FilterBuilder();
    TFilterBar* FilterBar() const { return m_filterBar; }
    // "12 of 197" while a filter or a search leaves rows out; empty while every row is shown.
    QString ShownCountText() const;

    // Arranging (GridArrange.cpp). Moving records is offered while the grid shows its list in the list's
    // own order: unsorted or sorted by its first column ("No") ascending. A filter or a search may leave
    // rows out: then the keys move the selection past the shown neighbours and a drop goes between shown
    // rows, while the hidden records keep their places. The handler gets the moved records in list order;
    // `target` is the record they go before (the record count: the end) for Move::Before.
    enum class Move { Up, Down, Top, Bottom, Before };
    using TMoveHandler = std::function<void(const std::vector<int>& records, Move move, int target)>;
    void SetMoveHandler(TMoveHandler handler) { m_moveHandler = std::move(handler); }
    bool CanMove() const { return static_cast<bool>(m_moveHandler); }
    bool InOwnOrder() const;
    // Whether a filter or a search leaves rows out.
    bool HidesRows() const;
    // The record that a move into the gap above shown row `row` (RowCount(): below the last) goes before.
    int BeforeShownRow(int row) const;
    // Asks to move the selected records, as the keys and a drop do; refused (MoveRefused) out of own order.
    void MoveSelected(Move move, int target = -1);
    // Selects exactly these records, with the focus on `focus`.
    void SelectRecords(const std::vector<int>& records, int focus);
    // The selected rows as the grid shows them, as tab-separated lines under a line of column captions.
    QString SelectedRowsText() const;
    // The columns not hidden, in the order they are shown.
    std::vector<int> VisibleColumns() const;
    void CopySelection() const; // to the clipboard
    // Adds more formats to what Ctrl+C puts on the clipboard besides the rows' text.
    void SetCopyData(std::function<void(QMimeData&)> add) { m_copyData = std::move(add); }
    // A grid whose rows are taken elsewhere rather than moved: a drag carries `data`'s result, as a copy.
    void SetCopyDragData(std::function<QMimeData*()> data);
    // Records of another grid dropped here: `accepts` says whether a drag's data is welcome, `drop` takes it.
    void SetForeignDrop(std::function<bool(const QMimeData&)> accepts, std::function<void(const QMimeData&)> drop);
    // Records shown with a coloured background (by record; missing ones unmarked).
    void SetRecordMarks(std::vector<bool> marks);
    // What a drag of the selected rows carries; only this grid accepts it.
    QMimeData* NewDragData() const;
    // The quick search above the grid: rows where any shown text contains it, whatever the case.
    QLineEdit* SearchField() const { return m_search; }
    void SetSearchText(const QString& text);

    // Column widths from the contents, then shared out over the view's width.
    void FitColumns();

    QTableView* Table() const;
    TGridModel* Model() const { return m_model; }

signals:
    void RecordDoubleClicked(int record);
    // Moving was asked for while the grid is sorted by another column or filtered.
    void MoveRefused();
    // Rows of this grid are being dragged to be moved.
    void DragStarted();
    // The number of rows shown or of records changed (ShownCountText).
    void ShownRowsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShareWidths();
    // Runs a change of the rows shown (filter, search): afterwards the selection is the selected rows that
    // are still shown, and the focus marker is on one of them, or nowhere.
    void ChangeShownRows(const std::function<void()>& change);
    void TrackSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void ShowPopup(const QPoint& pos);
    // GridArrange.cpp
    void SetUpArranging();
    int DropRowAt(const QPoint& viewportPos) const;
    // GridFilters.cpp
    void SetUpFiltering();
    void FilterChanged();
    void UpdateShownCount();
    void ShowHeaderMenu(const QPoint& pos);
    void RunModal(QDialog* dialog);
    // The drop-down's values: the shown text and the value a condition compares with.
    std::vector<std::pair<QString, QVariant>> FilterValueList(int column) const;

    TGridModel* m_model;
    TGridProxy* m_proxy;
    // Made before the table: Tab goes in the order widgets were made, and the search field stands above it.
    QLineEdit* m_search;
    TGridTableView* m_table;
    TGridHeader* m_header;
    QMenu* m_popup = nullptr;
    bool m_filtering = false;
    QString m_emptyText;
    TFilterTexts m_filterTexts;
    std::function<void(int)> m_customFilter;
    std::function<void(QDialog*)> m_modalRunner;
    TPrompter* m_prompter = nullptr;
    TFilterBar* m_filterBar = nullptr;
    TCustomFilterDialog* m_customDialog = nullptr;
    TFilterBuilderDialog* m_builder = nullptr;
    TMoveHandler m_moveHandler;
    std::function<void(QMimeData&)> m_copyData;
    std::vector<int> m_naturalWidths;
    std::vector<int> m_selectionOrder;          // records in the order the user selected them
    std::unordered_set<int> m_selectionMembers; // which of them are selected now
    bool m_sharing = false;
    std::pair<int, int> m_shownCount{-1, -1}; // rows shown, records: what ShownRowsChanged last said
    // While a filter or search is applied: the proxy announces every run of rows it hides or shows, and the
    // count is said once, at the end.
    bool m_countHeld = false;
};

} // namespace widgets
