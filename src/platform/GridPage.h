#pragma once

// One grid bound to one list of the store through its row fill: the rebuild, single-row refill, append and
// focus steps that every page and dialog uses, written once.

#include "EditorContext.h"
#include "GridView.h"

#include <array>
#include <functional>
#include <vector>

class QMenu;

class TGridPage : public TListPage {
public:
    TGridPage(TGridView* grid, std::function<int()> count, std::function<void(int)> fill);

    TGridView* Grid() const { return m_grid; }

    // Begin update, refill one row, end update.
    void FillRow(int record) override;
    // Begin update, set the record count, fill every row, end update.
    void Rebuild() override;
    // A rebuild followed by fitting the columns to their contents (after a database was read).
    void RebuildAndFit();
    // After an insert: the record count grows and only the new last row is filled.
    void AppendRow();
    void FocusRecord(int record) override;

    // The multi-delete of the selected records: nothing without a selection; otherwise ask `question`,
    // remove the records from the store with `remove`, mark modified, rebuild, update the counters, and
    // put the focus back on the same visible row (the last one when fewer remain). True when deleted.
    bool DeleteSelected(TEditorContext& context, const QString& question,
                        const std::function<void(const std::vector<int>&)>& remove);

private:
    TGridView* m_grid;
    std::function<int()> m_count;
    std::function<void(int)> m_fill;
};

// The pop-up menu of a grid: "Insert", "Delete", "Edit" (named by `items`), without shortcuts, so that only
// the menu changes data. `popup` runs each time before it opens.
QMenu* MakeGridMenu(TGridView* grid, const char* name, const std::array<const char*, 3>& items,
                    const std::array<std::function<void()>, 3>& handlers, const std::function<void()>& popup);
// "Delete" and "Edit" are enabled exactly when the grid has a focused record; "Insert" always.
void EnableGridMenu(QMenu* menu, const TGridView* grid);
