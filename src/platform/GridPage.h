#pragma once

// One grid bound to one list of the store through its row fill: the rebuild, single-row refill, append and
// focus steps that every page and dialog uses, written once.

#include "EditorContext.h"
#include "GridView.h"

#include <functional>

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

private:
    TGridView* m_grid;
    std::function<int()> m_count;
    std::function<void(int)> m_fill;
};
