/*
 * Binds one TGridView to a record count and a per-row fill callback, and wraps every refill in
 * BeginUpdate and EndUpdate so the grid redraws once per batch. DeleteSelected chains the prompt,
 * the removal, the rebuild, the counters and the focus restore in one fixed order. MakeGridMenu
 * builds the Insert, Delete and Edit menu and sends the grid's key commands through it, and
 * `popup` runs before each use so the enabled states match the focus at that moment.
 */
#include "GridPage.h"

#include "Prompter.h"

#include <QAction>
#include <QMenu>

TGridPage::TGridPage(TGridView* grid, std::function<int()> count, std::function<void(int)> fill)
    : m_grid(grid)
    , m_count(std::move(count))
    , m_fill(std::move(fill)) {}

void TGridPage::FillRow(int record) {
    m_grid->BeginUpdate();
    m_fill(record);
    m_grid->EndUpdate();
}

void TGridPage::Rebuild() {
    m_grid->BeginUpdate();
    const int count = m_count();
    // The count is set before the fills, so a row exists for every index the loop fills.
    m_grid->SetRecordCount(count);
    for (int i = 0; i < count; ++i)
        m_fill(i);
    m_grid->EndUpdate();
}

void TGridPage::RebuildAndFit() {
    Rebuild();
    m_grid->FitColumns();
}

void TGridPage::AppendRow() {
    m_grid->BeginUpdate();
    const int count = m_count();
    m_grid->SetRecordCount(count);
    // An empty list has no last row; without this guard `m_fill` would get -1.
    if (count > 0)
        m_fill(count - 1);
    m_grid->EndUpdate();
}

void TGridPage::FocusRecord(int record) {
    m_grid->SetFocusedRecordIndex(record);
}

bool TGridPage::DeleteSelected(TEditorContext& context, const QString& question,
                               const std::function<void(const std::vector<int>&)>& remove) {
    const QList<int> selected = m_grid->SelectedRecordIndexes();
    if (selected.isEmpty() || !context.Prompter().Confirm(context.Window(), question))
        return false;
    // The focused row is read before the removal, because removing and rebuilding change which
    // record each row shows.
    const int row = m_grid->FocusedRowIndex();
    remove(std::vector<int>(selected.begin(), selected.end()));
    context.MarkModified();
    Rebuild();
    context.UpdateCounters();
    // Cleared so that indexes selected before the removal do not stay marked on other records
    // after the rebuild.
    m_grid->ClearSelection();
    m_grid->SetFocusedRowIndex(row);
    return true;
}

QMenu* MakeGridMenu(TGridView* grid, const char* name, const std::array<const char*, 3>& items,
                    const std::array<std::function<void()>, 3>& handlers, const std::function<void()>& popup) {
    auto* menu = new QMenu(grid);
    menu->setObjectName(QString::fromLatin1(name));
    const char* captions[3] = {"Insert", "Delete", "Edit"};
    for (std::size_t i = 0; i < 3; ++i) {
        QAction* a = menu->addAction(QString::fromLatin1(captions[i]));
        a->setObjectName(QString::fromLatin1(items[i]));
        QObject::connect(a, &QAction::triggered, menu, handlers[i]);
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, popup);
    grid->SetPopupMenu(menu);
    // The keys Insert, Delete and Enter do what the menu offers at that moment, and nothing else.
    grid->SetCommandHandler([menu, popup](TGridView::Command command) {
        // The enabled states are recomputed just as when the menu opens, so a key can do only what
        // the menu offers.
        popup();
        // The command's numeric value is used as the action's position, so the Command order must
        // be Insert, Delete, Edit, matching the captions.
        QAction* action = menu->actions().at(static_cast<int>(command));
        if (action->isEnabled())
            action->trigger();
    });
    return menu;
}

void EnableGridMenu(QMenu* menu, const TGridView* grid) {
    const bool focused = grid->FocusedRecordIndex() >= 0;
    const QList<QAction*> actions = menu->actions();
    // Positions 1 and 2 are Delete and Edit, in the order MakeGridMenu added them.
    actions.at(1)->setEnabled(focused);
    actions.at(2)->setEnabled(focused);
}
