#pragma once

// One grid bound to one list of the store through the list's column table: building the grid, filling
// and refreshing its rows, focus, and the multi-delete of selected records, written once for every grid.

#include "database/GridColumns.h"
#include "editor/EditorContext.h"
#include "widgets/GridView.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QMenu;
class QMimeData;

namespace editor {

using namespace db;
using namespace widgets;

// The grid's columns as the table describes them.
std::vector<TGridColumn> ColumnsOf(const TGridTable& table);
// The texts of the grids' filter interface in the language of `texts`.
TFilterTexts FilterTextsOf(const TTextConstants& texts);
// Hands them to every grid in `window`: at start, and again after each change of language.
void ApplyFilterTexts(QWidget* window, const TTextConstants& texts);

class TGridPage {
public:
    // `plan` names the plan a plan grid shows; other grids leave it empty.
    TGridPage(TEditorContext& context, TGridView* grid, const TGridTable& table, std::function<int()> plan = {});

    TGridView* Grid() const { return m_grid; }
    const TGridTable& Table() const { return m_table; }
    int Plan() const { return m_plan ? m_plan() : -1; }
    // What the cells of this grid are computed from right now.
    TCellContext CellContext() const;

    // Fills `grid` (its columns set from `table`) with every record `context` gives the table: how a list of
    // a store that no page edits is shown.
    static void FillGrid(TGridView* grid, const TGridTable& table, const TCellContext& context);

    // Begin update, refill one row, end update.
    void FillRow(int record);
    // Begin update, set the record count, fill every row, end update.
    void Rebuild();
    // A rebuild followed by fitting the columns to their contents (after a database was read).
    void RebuildAndFit();
    void FocusRecord(int record);
    // Brings the grid up to date after a change: only the rows, and of rows that merely show another
    // list's texts only the columns, that the touched lists can have changed.
    void Refresh(std::span<const TTouched> touched);

    // Lets the user move the grid's records (keys, drag and drop): each move is one change, after which the
    // moved records stay selected.
    void EnableMoving();

    // Appends "Move to position..." and "Make this sort the order" to the grid's pop-up menu, named after the
    // menu ("pmTPsMoveTo", "pmTPsSortOrder"); they are enabled as the menu opens.
    void AddArrangeItems(QMenu* menu);
    // Asks for a "No" and moves the selected records (the focused one without a selection) there: the first
    // of them gets that No, the others follow it in their order.
    void MoveToPosition();
    // Renumbers the list's records in the order the grid shows them; the rows a filter or search leaves out
    // follow, in their own order.
    void MakeSortTheOrder();

    // The multi-delete of the selected records: nothing without a selection; otherwise ask `question` and
    // remove them as one change, keeping the focus on the same visible row (the last one when fewer remain).
    void DeleteSelected(const QString& question);

    // Rows from a spreadsheet for grids whose list takes new records: Ctrl+V and `menu`'s new items "Paste"
    // and "Import CSV..." (named `pasteItem` and `importItem`) insert them after the focused row.
    void EnablePasting(QMenu* menu, const QString& pasteItem, const QString& importItem);
    // Inserts the rows `data` carries (tab-separated text, as spreadsheet programs and the grids' copy put
    // it on the clipboard) after the focused row as one change; a table that cannot be taken is refused
    // with a message and changes nothing. False when nothing was inserted.
    bool Paste(const QMimeData& data);
    // Tried first by Paste: records another part of the window put on the clipboard (the compare panel's
    // rows); true when it took them.
    void SetRecordsPaster(std::function<bool(const QMimeData&)> paster) { m_recordsPaster = std::move(paster); }
    // The same for the CSV file at `path`, labelled as an import of that file.
    bool ImportCsv(const QString& path);
    // Asks for a CSV file, then imports it.
    void ImportCsvAsked();

private:
    class TCellConverter;
    void FillCells(TCellConverter& convert, const TCellContext& context, int record, std::span<const int> columns);
    void FillAll(TCellConverter& convert, const TCellContext& context, int record);
    bool InsertTable(const std::string& text, bool csv, const std::string& source);

    TEditorContext& m_context;
    TGridView* m_grid;
    const TGridTable& m_table;
    std::function<int()> m_plan;
    mutable std::string m_decimalPoint;
    QString m_lastCsv; // the file dialog starts where the last import was
    std::function<bool(const QMimeData&)> m_recordsPaster;
};

// The pop-up menu of a grid: "Insert", "Delete", "Edit" (named by `items`), without shortcuts, so that only
// the menu and its keys change data. `popup` runs each time before it opens.
QMenu* MakeGridMenu(TGridView* grid, const char* name, const std::array<const char*, 3>& items,
                    const std::array<std::function<void()>, 3>& handlers, const std::function<void()>& popup);
// "Delete" and "Edit" are enabled exactly when the grid has a focused record; "Insert" always.
void EnableGridMenu(QMenu* menu, const TGridView* grid);

} // namespace editor
