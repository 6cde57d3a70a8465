#include "GridPage.h"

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
    if (count > 0)
        m_fill(count - 1);
    m_grid->EndUpdate();
}

void TGridPage::FocusRecord(int record) {
    m_grid->SetFocusedRecordIndex(record);
}
