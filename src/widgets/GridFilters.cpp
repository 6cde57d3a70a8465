// The filter side of TGridView: the header drop-downs, the custom filter dialog, the filter builder and the
// filter bar, all over the one filter expression the grid's proxy evaluates.

#include "widgets/GridView.h"

#include "widgets/CustomFilterDialog.h"
#include "widgets/FilterBar.h"
#include "widgets/FilterBuilder.h"
#include "widgets/FilterDropDown.h"

#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTableView>

#include <algorithm>

namespace widgets {

namespace {

// The column's filter from ticked values: one value is "equals", several are "in", none is no filter.
TFilterNode TickedFilter(int column, const QVariantList& values) {
    // An empty And group is the same value ClearFilter sets for no filter at all.
    if (values.isEmpty())
        return TFilterNode::Group(TFilterBoolOperator::And);
    if (values.size() == 1)
        return TFilterNode::Condition(column, TFilterOperator::Equal, values);
    return TFilterNode::Condition(column, TFilterOperator::InList, values);
}

} // namespace

// Called from the constructor once m_proxy and the layout exist. The bar is appended below the
// table and stays hidden until FilterChanged finds a filter.
void TGridView::SetUpFiltering() {
    m_filterBar = new TFilterBar(this);
    m_filterBar->hide();
    layout()->addWidget(m_filterBar);
    connect(m_filterBar, &TFilterBar::ClearClicked, this, &TGridView::ClearFilter);
    connect(m_filterBar, &TFilterBar::BuilderClicked, this, &TGridView::OpenFilterBuilder);
    // Every change of the proxy's filter or search comes back as FilterChanged, which refreshes
    // the bar, the header and the scroll position.
    connect(m_proxy, &TGridProxy::FilterChanged, this, &TGridView::FilterChanged);
    // "12 of 197" follows every change of the rows shown: a filter, a search, rows added or removed.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &TGridView::UpdateShownCount);
    // modelReset and layoutChanged have signatures other than the two row signals', so they cannot
    // share the loop's pointer type; a re-sort arrives as layoutChanged.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &TGridView::UpdateShownCount);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &TGridView::UpdateShownCount);
    QHeaderView* header = Table()->horizontalHeader();
    // ShowHeaderMenu returns without a menu while filtering is off.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &TGridView::ShowHeaderMenu);
}

void TGridView::FilterChanged() {
    // Only the filter expression decides this: a quick search alone, though the proxy emits
    // FilterChanged for it, leaves the bar hidden.
    const bool active = !Filter().IsEmpty();
    m_filterBar->SetFilterText(active ? FilterText() : QString());
    m_filterBar->setVisible(active);
    // Repaints the header so that filtered captions follow IsColumnFiltered.
    Table()->horizontalHeader()->viewport()->update();
    // The focused record stays in sight; without one the rows start at the top again.
    const QModelIndex current = Table()->currentIndex();
    if (current.isValid())
        Table()->scrollTo(current);
    else
        Table()->scrollToTop();
}

QString TGridView::ShownCountText() const {
    // Empty while no rows are hidden, so the bar shows no count. Otherwise %1 gets the shown rows
    // and %2 all records, e.g. "12 of 197".
    if (!HidesRows())
        return {};
    return m_filterTexts.shownOfAll.arg(QString::number(RowCount()), QString::number(RecordCount()));
}

void TGridView::UpdateShownCount() {
    // While ChangeShownRows runs a change, the proxy's row signals arrive one by one; the count
    // waits and is updated once afterwards.
    if (m_countHeld)
        return;
    const std::pair<int, int> count{RowCount(), RecordCount()};
    // An unchanged pair changes neither the text nor emits ShownRowsChanged, so the many row
    // signals of one change emit at most once.
    if (count == m_shownCount)
        return;
    m_shownCount = count;
    m_filterBar->SetCountText(ShownCountText());
    emit ShownRowsChanged();
}

void TGridView::SetFilterTexts(const TFilterTexts& texts) {
    m_filterTexts = texts;
    // Applied again with the kept text, so that the table's empty-grid text is worked out against
    // the new texts.
    SetEmptyText(m_emptyText);
    if (m_customDialog)
        m_customDialog->SetTexts(texts);
    if (m_builder)
        m_builder->SetTexts(texts);
    m_filterBar->SetTexts(texts);
    // Makes the comparison in UpdateShownCount fail, so the count text is rebuilt in the new
    // wording even though the numbers stayed.
    m_shownCount = {-1, -1};
    UpdateShownCount();
    if (TFilterDropDown* dropDown = FilterDropDown()) {
        const QStringList fixed = FilterBoxTexts();
        // An open drop-down begins with the four fixed entries, in FilterBoxTexts' order; only
        // those are renamed, as the value entries after them are data.
        for (int i = 0; i < fixed.size() && i < dropDown->List()->count(); ++i)
            dropDown->List()->item(i)->setText(fixed[i]);
    }
    // Rebuilds the filter bar text, which is written with these texts.
    FilterChanged();
}

QStringList TGridView::FilterBoxTexts() const {
    // The order is the entry numbering that ApplyFilterBoxEntry switches on: 0 all, 1 custom, 2
    // blanks, 3 non-blanks; values start at 4.
    return {m_filterTexts.boxAll, m_filterTexts.boxCustom, m_filterTexts.boxBlanks, m_filterTexts.boxNonBlanks};
}

void TGridView::SetPrompter(TPrompter* prompter) {
    m_prompter = prompter;
    if (m_builder)
        m_builder->SetPrompter(prompter);
}

void TGridView::RunModal(QDialog* dialog) {
    // A runner set from outside decides how the dialog is shown; without one, exec blocks in a
    // local event loop until the dialog closes.
    if (m_modalRunner)
        m_modalRunner(dialog);
    else
        dialog->exec();
}

const TFilterNode& TGridView::Filter() const {
    return m_proxy->Filter();
}

void TGridView::SetFilter(const TFilterNode& filter) {
    // Goes through ChangeShownRows, so the focus marker is settled and the count updated only once
    // the proxy has filtered again.
    ChangeShownRows([&] { m_proxy->SetFilter(filter); });
}

void TGridView::ClearFilter() {
    // Setting an equal empty filter would still filter again and emit FilterChanged, so it is
    // skipped when nothing is set.
    if (!Filter().IsEmpty())
        SetFilter(TFilterNode::Group(TFilterBoolOperator::And));
}

QString TGridView::FilterText() const {
    return widgets::FilterText(Filter(), m_model->Columns(), m_filterTexts, m_model->Locale());
}

void TGridView::SetColumnFilter(int column, const TFilterNode& filter) {
    SetFilter(WithColumnFilter(Filter(), column, filter));
}

void TGridView::ClearColumnFilter(int column) {
    // Without a condition on the column, nothing changes and no filtering runs.
    if (IsColumnFiltered(column))
        SetFilter(WithoutColumn(Filter(), column));
}

bool TGridView::IsColumnFiltered(int column) const {
    return m_proxy->IsColumnFiltered(column);
}

std::vector<std::pair<QString, QVariant>> TGridView::FilterValueList(int column) const {
    // Distinct shown texts, in the column's own order (numbers by value, text alphabetically with the numbers
    // in it by value). Text compares without regard to case, so "abc" and "ABC" are one value.
    std::vector<std::pair<QString, QVariant>> values;
    if (column < 0 || column >= ColumnCount())
        return values;
    const TGridColumn& info = Column(column);
    QSet<QString> seen;
    for (int r = 0; r < m_model->RecordCount(); ++r) {
        const QVariant raw = m_model->Value(r, column);
        QString shown = m_model->DisplayTextOf(raw, column);
        // For numbers the shown text is the key, so two raw values shown alike, e.g. 474.251 and
        // 474.249 under "0.00", are one entry, the first record's. For text, the first record's
        // spelling is the one listed.
        const QString key = info.Numeric() ? shown : shown.toCaseFolded();
        // Blank texts never become value entries; entry 2 filters them as IsNull.
        if (shown.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        QVariant value = info.Numeric() ? QVariant(ShownNumber(info, raw.toDouble())) : QVariant(shown);
        values.emplace_back(std::move(shown), std::move(value));
    }
    const TTextOrder order;
    std::sort(values.begin(), values.end(), [&](const auto& a, const auto& b) {
        // Numbers sort by the value each entry carries; texts by TTextOrder on the shown text.
        return info.Numeric() ? a.second.toDouble() < b.second.toDouble() : order.Compare(a.first, b.first) < 0;
    });
    return values;
}

QStringList TGridView::FilterValues(int column) const {
    QStringList texts;
    for (const auto& [text, value] : FilterValueList(column))
        texts << text;
    return texts;
}

void TGridView::ApplyFilterBoxEntry(int column, int entry) {
    // The entry is the drop-down's index: the four fixed entries first, then the values of
    // FilterValueList in its order.
    switch (entry) {
    case 0:
        ClearColumnFilter(column);
        return;
    case 1:
        if (m_customFilter)
            m_customFilter(column);
        else
            OpenCustomFilter(column);
        return;
    case 2:
        SetColumnFilter(column, TFilterNode::Condition(column, TFilterOperator::IsNull));
        return;
    case 3:
        SetColumnFilter(column, TFilterNode::Condition(column, TFilterOperator::IsNotNull));
        return;
    default:
        // Entry 6, for example, picks value index 2 and filters the column to equal it.
        ApplyFilterTicks(column, {entry - 4});
    }
}

void TGridView::ApplyFilterTicks(int column, const QList<int>& values) {
    // Indexes refer to FilterValueList as it is now; any outside its range are dropped, and when
    // none remain, TickedFilter gives the empty group.
    const auto list = FilterValueList(column);
    QVariantList chosen;
    for (int i : values) {
        if (i >= 0 && i < static_cast<int>(list.size()))
            chosen << list[static_cast<std::size_t>(i)].second;
    }
    SetColumnFilter(column, TickedFilter(column, chosen));
}

void TGridView::OpenFilterDropDown(int section) {
    // The tick handler below captures this list, so ticks map to the values as they were listed
    // when the popup opened.
    const auto list = FilterValueList(section);
    QStringList entries = FilterBoxTexts();
    const int fixed = static_cast<int>(entries.size());
    for (const auto& [text, value] : list)
        entries << text;
    // Values the column's filter picks come up ticked.
    QList<int> ticked;
    const std::optional<TFilterNode> current = ColumnFilterOf(Filter(), section);
    // Only a plain Equal or InList condition on the column can show as ticks; with any other
    // filter the popup opens with nothing ticked.
    if (current && !current->group &&
        (current->op == TFilterOperator::Equal || current->op == TFilterOperator::InList)) {
        const bool numeric = Column(section).Numeric();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const QVariant& v = list[i].second;
            // Numbers match by value and texts without regard to case, the same way
            // FilterValueList merges them.
            const bool picked = std::any_of(current->values.begin(), current->values.end(), [&](const QVariant& c) {
                return numeric ? c.toDouble() == v.toDouble()
                               : c.toString().compare(v.toString(), Qt::CaseInsensitive) == 0;
            });
            if (picked)
                ticked << fixed + static_cast<int>(i);
        }
    }

    auto* popup = new TFilterDropDown(this);
    // The name lets FilterDropDown find this popup again when the texts change.
    popup->setObjectName(QStringLiteral("filterDropDown"));
    popup->SetEntries(fixed, entries, ticked);
    connect(popup, &TFilterDropDown::EntryChosen, this,
            [this, section](int entry) { ApplyFilterBoxEntry(section, entry); });
    connect(popup, &TFilterDropDown::TicksChanged, this, [this, section, fixed, list](const QList<int>& entries) {
        QVariantList chosen;
        for (int entry : entries)
            chosen << list.at(static_cast<std::size_t>(entry - fixed)).second;
        SetColumnFilter(section, TickedFilter(section, chosen));
    });
    QHeaderView* header = Table()->horizontalHeader();
    // At least 160 pixels wide, opened under the column's left edge, just below the header.
    const int width = std::max(header->sectionSize(section), 160);
    const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(section), header->height()));
    popup->Open(at, width);
}

TFilterDropDown* TGridView::FilterDropDown() const {
    // nullptr when no direct child of that name exists.
    return findChild<TFilterDropDown*>(QStringLiteral("filterDropDown"), Qt::FindDirectChildrenOnly);
}

TCustomFilterDialog* TGridView::CustomFilterDialog() {
    // Made on first use and kept for later openings; later text changes reach it through
    // SetFilterTexts.
    if (!m_customDialog) {
        m_customDialog = new TCustomFilterDialog(this);
        m_customDialog->SetTexts(m_filterTexts);
    }
    return m_customDialog;
}

void TGridView::OpenCustomFilter(int column) {
    if (column < 0 || column >= ColumnCount())
        return;
    TCustomFilterDialog* dialog = CustomFilterDialog();
    // Loaded again on every opening with the column's values and its current condition, if it has
    // one.
    dialog->LoadFilter(column, Column(column), FilterValues(column), ColumnFilterOf(Filter(), column));
    // Replaced on every opening, so Apply acts on the column this opening was for.
    dialog->onApply = [this, column](const TFilterNode& filter) { SetColumnFilter(column, filter); };
    RunModal(dialog);
}

TFilterBuilderDialog* TGridView::FilterBuilder() {
    // Made on first use, like the custom dialog; SetPrompter passes later prompters on to it.
    if (!m_builder) {
        m_builder = new TFilterBuilderDialog(this);
        m_builder->SetTexts(m_filterTexts);
        m_builder->SetPrompter(m_prompter);
    }
    return m_builder;
}

void TGridView::OpenFilterBuilder() {
    TFilterBuilderDialog* builder = FilterBuilder();
    builder->LoadFilter(
        m_model->Columns(), [this](int column) { return FilterValues(column); }, Filter(),
        std::max(0, Table()->currentIndex().column()));
    builder->onApply = [this](const TFilterNode& filter) { SetFilter(filter); };
    RunModal(builder);
}

void TGridView::ShowHeaderMenu(const QPoint& pos) {
    if (!m_filtering)
        return;
    QMenu menu(this);
    menu.addAction(m_filterTexts.builderCaption + QStringLiteral("..."), this, &TGridView::OpenFilterBuilder);
    // Clear all is offered only while a filter is set.
    if (!Filter().IsEmpty())
        menu.addAction(m_filterTexts.clearAll, this, &TGridView::ClearFilter);
    menu.exec(Table()->horizontalHeader()->mapToGlobal(pos));
}

} // namespace widgets
