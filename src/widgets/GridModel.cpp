/*
 * Keeps the grid's cells in one row-major vector of QVariant and hands them to Qt views through
 * TGridModel, with TGridProxy above it sorting by raw value and filtering by a filter expression
 * plus a quick search. Writers set a record count and values. When no BeginUpdate is open, the
 * model tells views of rows added, of rows lost (by a reset) and of changed cells, tracking the
 * changed records in m_dirtyFirst and m_dirtyLast and what views know in m_reportedCount. Each
 * record's folded search text is built on first need and kept until the record, a format or the
 * locale changes. The proxy's Prepare must run after the filter or the columns change, so that its
 * evaluator and per-column flags match them.
 */
#include "widgets/GridModel.h"

#include "database/NumberText.h"
#include "widgets/NumberFormat.h"

#include <QColor>

#include <cstring>

namespace widgets {

using namespace db;

// Case-folds first, then turns each comma with a digit on either side into a point: "474,25"
// becomes "474.25", and "5, 6" becomes "5. 6" too, since one side is enough; a comma between words
// stays.
QString SearchFolded(const QString& text) {
    QString folded = text.toCaseFolded();
    const auto digit = [&folded](qsizetype i) {
        return i >= 0 && i < folded.size() && folded[i].unicode() >= u'0' && folded[i].unicode() <= u'9';
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (folded[i] == u',' && (digit(i - 1) || digit(i + 1)))
            folded[i] = u'.';
    }
    return folded;
}

namespace {

// Whether a refill leaves a cell as it was. The cells hold whole numbers, numbers and texts (texts that repeat
// down a column share one string); those are compared directly, which is a good part of a refill's time
// saved against QVariant's general comparison.
bool SameCell(const QVariant& cell, const QVariant& value) {
    // Different types are never the same cell, so a value stored as a whole number and then as a
    // double counts as changed.
    if (cell.typeId() != value.typeId())
        return false;
    switch (cell.typeId()) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(cell.constData()) == *static_cast<const qlonglong*>(value.constData());
    case QMetaType::Double:
        return *static_cast<const double*>(cell.constData()) == *static_cast<const double*>(value.constData());
    case QMetaType::QString: {
        const auto& a = *static_cast<const QString*>(cell.constData());
        const auto& b = *static_cast<const QString*>(value.constData());
        // The same buffer and length means the same shared string, settled without reading any
        // characters; otherwise the texts are compared in full.
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
    default:
        return cell == value;
    }
}

} // namespace

TGridModel::TGridModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_decimalPoint(m_locale.decimalPoint().toStdString()) {}

void TGridModel::SetColumns(std::vector<TGridColumn> columns) {
    // Every cell is emptied to an invalid QVariant and every search text dropped, while the record
    // count stays; views read everything again after the reset.
    beginResetModel();
    m_columns = std::move(columns);
    m_formats.clear();
    for (TGridColumn& c : m_columns) {
        // An empty key takes the caption, so saved filters have a name for every column.
        if (c.key.isEmpty())
            c.key = c.caption;
        m_formats.push_back(c.displayFormat.toStdString());
    }
    m_searchTexts.assign(static_cast<std::size_t>(m_recordCount), QByteArray());
    m_searchTextReady.assign(static_cast<std::size_t>(m_recordCount), false);
    m_cells.assign(static_cast<std::size_t>(m_recordCount) * m_columns.size(), QVariant());
    // Views learn the current count through the reset, so no insert is pending afterwards.
    m_reportedCount = m_recordCount;
    endResetModel();
}

void TGridModel::SetColumnCaption(int column, const QString& caption) {
    m_columns.at(static_cast<std::size_t>(column)).caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TGridModel::SetColumnFormat(int column, const QString& format) {
    m_columns.at(static_cast<std::size_t>(column)).displayFormat = format;
    m_formats.at(static_cast<std::size_t>(column)) = format.toStdString();
    // A format changes the shown texts, so every record's search text is built again on the next
    // search.
    m_searchTextReady.assign(m_searchTextReady.size(), false);
    // Only rows that views know of are reported; with none, no range is emitted at all.
    if (m_reportedCount > 0)
        emit dataChanged(index(0, column), index(m_reportedCount - 1, column), {Qt::DisplayRole});
}

void TGridModel::SetLocale(const QLocale& locale) {
    m_locale = locale;
    m_decimalPoint = locale.decimalPoint().toStdString();
    m_searchTextReady.assign(m_searchTextReady.size(), false);
    if (m_reportedCount > 0)
        emit dataChanged(index(0, 0), index(m_reportedCount - 1, columnCount() - 1), {Qt::DisplayRole});
}

void TGridModel::BeginUpdate() {
    // Calls nest: only the EndUpdate that brings the depth back to zero announces.
    ++m_updateDepth;
}

void TGridModel::EndUpdate() {
    // An EndUpdate at depth zero does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        Announce();
}

void TGridModel::SetRecordCount(int count) {
    // A negative count is taken as zero. Because cells are row-major, shrinking cuts off the last
    // records' cells, and growing appends invalid ones.
    count = std::max(count, 0);
    m_recordCount = count;
    m_cells.resize(static_cast<std::size_t>(count) * m_columns.size());
    m_searchTexts.resize(static_cast<std::size_t>(count));
    m_searchTextReady.resize(static_cast<std::size_t>(count), false);
    if (m_updateDepth == 0)
        Announce();
}

void TGridModel::Touch(int record) {
    // Widens the dirty range to cover the record: after Touch(7) and Touch(3) it is 3..7, and the
    // records between are reported as well.
    m_dirtyFirst = m_dirtyFirst < 0 ? record : std::min(m_dirtyFirst, record);
    m_dirtyLast = std::max(m_dirtyLast, record);
}

void TGridModel::SetValue(int record, int column, QVariant value) {
    if (record < 0 || record >= m_recordCount || column < 0 || column >= columnCount())
        return;
    QVariant& cell = m_cells[static_cast<std::size_t>(record) * m_columns.size() + static_cast<std::size_t>(column)];
    // A refill that changes nothing tells the views nothing: they neither repaint nor re-sort for it. (When
    // fewer records than the views know of are left, they are reset anyway: nothing to compare then.)
    if (record < m_reportedCount && m_recordCount >= m_reportedCount && cell.isValid() && SameCell(cell, value))
        return;
    cell = std::move(value);
    // The record's kept search text no longer matches its cells.
    m_searchTextReady[static_cast<std::size_t>(record)] = false;
    Touch(record);
    if (m_updateDepth == 0)
        Announce();
}

// Tells the views what changed since the last announcement: rows added at the end are inserted (views
// keep their selection), fewer rows mean a reset (records are identities, so the old rows are gone),
// and changed cells of rows they already know are reported as one range.
void TGridModel::Announce() {
    // Fewer records than views know of: a reset, after which the dirty range means nothing.
    if (m_recordCount < m_reportedCount) {
        beginResetModel();
        m_reportedCount = m_recordCount;
        endResetModel();
        m_dirtyFirst = m_dirtyLast = -1;
        return;
    }
    // Rows inserted just now are new to views; only rows known before are reported as changed.
    const int known = m_reportedCount;
    if (m_recordCount > m_reportedCount) {
        // With 10 rows known and 13 records, rows 10 to 12 are inserted.
        beginInsertRows({}, m_reportedCount, m_recordCount - 1);
        m_reportedCount = m_recordCount;
        endInsertRows();
    }
    if (m_dirtyFirst >= 0 && m_dirtyFirst < known) {
        // With 10 rows known and records 8..12 dirty, rows 8 and 9 are reported; rows 10..12
        // reached views as inserts. Without roles, the change covers every role.
        const int last = std::min(m_dirtyLast, known - 1);
        emit dataChanged(index(m_dirtyFirst, 0), index(last, columnCount() - 1));
    }
    m_dirtyFirst = m_dirtyLast = -1;
}

QVariant TGridModel::Value(int record, int column) const {
    if (record < 0 || record >= m_recordCount || column < 0 || column >= columnCount())
        return {};
    return m_cells[static_cast<std::size_t>(record) * m_columns.size() + static_cast<std::size_t>(column)];
}

QString TGridModel::DisplayTextOf(const QVariant& value, int column) const {
    if (!value.isValid())
        return {};
    const TGridColumn& c = m_columns[static_cast<std::size_t>(column)];
    switch (c.kind) {
    case TColumnKind::Integer:
    case TColumnKind::Float:
        // Both number kinds go through the shared formatter, with the column's format and the
        // locale's decimal point.
        return QString::fromStdString(
            db::FormatNumber(value.toDouble(), m_formats[static_cast<std::size_t>(column)], m_decimalPoint));
    case TColumnKind::Text:
        return value.toString();
    }
    return {};
}

bool TGridModel::RecordContains(int record, QByteArrayView needle) const {
    if (record < 0 || record >= m_recordCount)
        return false;
    const auto r = static_cast<std::size_t>(record);
    if (!m_searchTextReady[r]) {
        QString texts;
        for (int c = 0; c < columnCount(); ++c) {
            texts += DisplayText(record, c);
            texts += u'\x1F'; // a match never spans two cells
        }
        QByteArray folded = SearchFolded(texts).toUtf8();
        folded.squeeze(); // the conversion reserves three bytes a character
        m_searchTexts[r] = std::move(folded);
        m_searchTextReady[r] = true;
    }
    // On these short texts glibc's memmem takes about 40 % fewer instructions than Qt's general search.
    const QByteArray& text = m_searchTexts[r];
    // An empty needle matches every record. The search runs on bytes, so the needle must be folded
    // and encoded the same way; the proxy passes m_searchUtf8.
    return needle.empty() || memmem(text.constData(), static_cast<std::size_t>(text.size()), needle.data(),
                                    static_cast<std::size_t>(needle.size())) != nullptr;
}

std::span<const QVariant> TGridModel::RecordCells(int record) const {
    if (record < 0 || record >= m_recordCount)
        return {};
    return std::span<const QVariant>(m_cells).subspan(static_cast<std::size_t>(record) * m_columns.size(),
                                                      m_columns.size());
}

QString TGridModel::DisplayText(int record, int column) const {
    return DisplayTextOf(Value(record, column), column);
}

int TGridModel::rowCount(const QModelIndex& parent) const {
    // Views see m_reportedCount rows: records added since the last announcement stay out of sight
    // until Announce inserts them.
    return parent.isValid() ? 0 : m_reportedCount;
}

int TGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
    // Checked against m_recordCount, which covers rows that views still have after a shrink during
    // an update, before the reset.
    if (!index.isValid() || index.row() >= m_recordCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case kRawValueRole:
        return Value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[static_cast<std::size_t>(index.column())].align | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Marks are indexed by record; records beyond the end of the vector stay unmarked.
        if (static_cast<std::size_t>(index.row()) < m_marks.size() && m_marks[static_cast<std::size_t>(index.row())])
            return QColor(214, 240, 214);
        return {};
    default:
        return {};
    }
}

void TGridModel::SetRecordMarks(std::vector<bool> marks) {
    // An equal vector emits nothing, so marking the same records again does not repaint.
    if (marks == m_marks)
        return;
    m_marks = std::move(marks);
    if (m_recordCount > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_recordCount - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[static_cast<std::size_t>(section)].caption;
    return {};
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
    // Rows can be dragged; whether a drag may start, and what a drop does, the grid decides.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

TGridProxy::TGridProxy(TGridModel* source, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source) {
    setSourceModel(source);
    // Sorting reads raw values through lessThan, not formatted text.
    setSortRole(kRawValueRole);
    setDynamicSortFilter(true);
}

void TGridProxy::SetFilter(TFilterNode filter) {
    m_filter = Pruned(filter);
    // Prepare comes before the re-filter because filterAcceptsRow reads the evaluator and the
    // flags it builds.
    Prepare();
    invalidateRowsFilter();
    // Headers repaint so that captions of newly filtered or freed columns change weight.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit FilterChanged();
}

void TGridProxy::ColumnsChanged() {
    Prepare();
    invalidateRowsFilter();
}

void TGridProxy::Prepare() {
    const TGridModel* source = m_source;
    m_filtered.assign(source->Columns().size(), false);
    for (std::size_t c = 0; c < m_filtered.size(); ++c)
        m_filtered[c] = m_filter.References(static_cast<int>(c));
    // The evaluator gets the model's DisplayTextOf, so a text condition on a number column matches
    // the text as it is shown.
    m_evaluator = TFilterEvaluator(m_filter, source->Columns(), [source](const QVariant& value, int column) {
        return source->DisplayTextOf(value, column);
    });
}

bool TGridProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // The quick search is checked first: a record that fails it never reaches the filter
    // expression.
    if (!m_search.isEmpty() && !m_source->RecordContains(sourceRow, m_searchUtf8))
        return false;
    return m_evaluator.Accepts(m_source->RecordCells(sourceRow));
}

void TGridProxy::SetSearch(const QString& text) {
    const QString folded = SearchFolded(text);
    // Compared after folding, so typing "ABC" in place of "abc" neither re-filters nor emits.
    if (folded == m_search)
        return;
    m_search = folded;
    m_searchUtf8 = folded.toUtf8();
    invalidate();
    emit FilterChanged();
}

bool TGridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(kRawValueRole);
    const QVariant b = right.data(kRawValueRole);
    // Empty cells sort before every value, and two empty cells count as equal.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    if (m_source->Columns()[static_cast<std::size_t>(left.column())].kind != TColumnKind::Text)
        return CellNumber(a) < CellNumber(b);
    return m_order.Compare(a.toString(), b.toString()) < 0;
}

} // namespace widgets
