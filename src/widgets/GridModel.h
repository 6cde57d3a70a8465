#pragma once

// The data behind a grid: a table of typed cells (integer, float, text) filled record by record. Records
// never move: record k is what the program put there. Changes made between BeginUpdate and EndUpdate are
// announced to views once, at EndUpdate, so a rebuild of thousands of rows repaints once.

#include "widgets/FilterExpression.h"
#include "widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariant>

#include <span>
#include <string>
#include <vector>

namespace widgets {

// The raw value for sorting and filtering; Qt::DisplayRole gives the formatted text.
inline constexpr int kRawValueRole = Qt::UserRole + 1;

// A text as the quick search compares it: case-folded, and a decimal comma next to a digit read as a point,
// so that "474,25" finds "474.25 MHz" and the other way round.
QString SearchFolded(const QString& text);

class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TGridModel(QObject* parent = nullptr);

    void SetColumns(std::vector<TGridColumn> columns);
    const std::vector<TGridColumn>& Columns() const { return m_columns; }
    void SetColumnCaption(int column, const QString& caption);
    void SetColumnFormat(int column, const QString& format);
    void SetLocale(const QLocale& locale);
    const QLocale& Locale() const { return m_locale; }

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateDepth > 0; }

    void SetRecordCount(int count);
    int RecordCount() const { return m_recordCount; }
    void SetValue(int record, int column, QVariant value); // taken over: filling thousands of cells copies none
    QVariant Value(int record, int column) const;
    // The kept value itself, for loops over every cell that only look (record and column in range).
    const QVariant& CellOf(int record, int column) const {
        return m_cells[static_cast<std::size_t>(record) * m_columns.size() + static_cast<std::size_t>(column)];
    }
    QString DisplayText(int record, int column) const;
    QString DisplayTextOf(const QVariant& value, int column) const;
    // One record's cells, by column (empty for a record that does not exist).
    std::span<const QVariant> RecordCells(int record) const;
    // Whether any shown text of the record contains `needle` (through SearchFolded, in UTF-8). The texts are
    // kept folded per record until the record changes, so searching as the user types stays quick; in UTF-8,
    // where a valid needle matches only whole characters, they take half the memory of the screen's text.
    bool RecordContains(int record, QByteArrayView needle) const;
    // Marked records are drawn on a coloured background (Qt::BackgroundRole).
    void SetRecordMarks(std::vector<bool> marks);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Announce();
    void Touch(int record);

    std::vector<TGridColumn> m_columns;
    std::vector<QVariant> m_cells; // row-major, m_recordCount x columns
    int m_recordCount = 0;
    int m_reportedCount = 0; // what views have been told
    int m_updateDepth = 0;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
    QLocale m_locale;
    std::string m_decimalPoint;
    std::vector<std::string> m_formats;            // each column's display format, as the shared formatter takes it
    mutable std::vector<QByteArray> m_searchTexts; // per record: its shown texts, folded; empty until needed
    mutable std::vector<bool> m_searchTextReady;
    std::vector<bool> m_marks;
};

// The rows a grid shows: its records sorted by the raw values and filtered by one filter expression.
class TGridProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TGridProxy(TGridModel* source, QObject* parent = nullptr);

    const TFilterNode& Filter() const { return m_filter; }
    void SetFilter(TFilterNode filter);
    // The quick search: rows where any shown text contains it (any case). Combines with the filter.
    void SetSearch(const QString& text);
    const QString& Search() const { return m_search; }
    bool IsColumnFiltered(int column) const {
        return column >= 0 && static_cast<std::size_t>(column) < m_filtered.size() &&
               m_filtered[static_cast<std::size_t>(column)];
    }
    // After the columns changed: the filter is read again against them.
    void ColumnsChanged();

signals:
    void FilterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void Prepare();

    TGridModel* m_source;
    TFilterNode m_filter;
    TFilterEvaluator m_evaluator;
    std::vector<bool> m_filtered; // by column: whether a condition is on it (headers ask on every repaint)
    TTextOrder m_order;
    QString m_search;        // as SearchFolded gives it
    QByteArray m_searchUtf8; // the same, as the records' search texts keep theirs
};

} // namespace widgets
