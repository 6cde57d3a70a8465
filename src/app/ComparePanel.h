#pragma once

// TF_Compare: a second database beside the grids, read-only, to compare with and copy from. It shows the
// other file's list for the page the window shows, in the same grid (sort, filter, search), marks the rows
// this database lacks, and copies chosen rows into this database (a button, its pop-up menu, Ctrl+C and
// Ctrl+V, drag and drop onto the window's grid) with whatever they refer to, each copy one undo step. It
// also puts this database in the other's order, the shown list or all lists, as one step.
//
// A dock like the check panel: the two lists are seen together, and the user can float it beside the
// window when both need the room.

#include "database/Database.h"
#include "database/GridColumns.h"
#include "database/Lists.h"
#include "interchange/DatabaseMerge.h"
#include "interchange/Identity.h"

#include <QDockWidget>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QMimeData;
class QPushButton;
namespace widgets {
class TFormTexts;
class TGridView;
} // namespace widgets
namespace editor {
class TEditorContext;
} // namespace editor

namespace app {

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;

// What the clipboard and a drag carry of the panel's rows: the other file, the list, the records.
inline constexpr char kRecordsMime[] = "application/x-ztq-records";

class TF_Compare : public QDockWidget {
    Q_OBJECT
public:
    // The list the window shows: its grid and column table, and the plan for a plan list. No grid: a page
    // without a list (or none at all).
    struct TShownList {
        TListId list = TListId::Satellites;
        int plan = -1;
        TGridView* grid = nullptr;
        const TGridTable* table = nullptr;
    };

    // Docks itself, hidden, at the bottom of `window`; `shown` tells which list the window shows now.
    TF_Compare(TEditorContext& context, QMainWindow* window, std::function<TShownList()> shown);
    ~TF_Compare() override;

    // The other database, read by the caller as Load reads a file: the panel shows it.
    void SetOther(const QString& path, std::unique_ptr<TDatabase> other);
    bool HasOther() const { return static_cast<bool>(m_other); }
    const QString& OtherPath() const { return m_path; }
    // The window shows another list (page, band or plan): the panel follows.
    void ShowShownList();

    // Copies the selected rows into this database.
    void CopySelected();
    // "This list" or "All lists" as the drop-down says, as one step.
    void ApplyOrder();
    // Copies the records named by `data` (kRecordsMime from this panel's file) into this database; false
    // when the data names no records of the file the panel shows.
    bool PasteRecords(const QMimeData& data);
    // Whether `data` holds records of the panel's file from `list`, which a drop onto that list's grid takes.
    bool Holds(const QMimeData& data, TListId list) const;
    // Lets the window's grid of `list` take drops of the panel's rows.
    void AcceptDropsOn(TGridView* grid, TListId list);
    // The selected rows as the clipboard and a drag carry them, besides their text.
    void AddRecordsData(QMimeData& data) const;

    // Parts, for the tests.
    TGridView* Grid() const { return m_grid; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* OrderButton() const { return m_order; }
    QComboBox* OrderScope() const { return m_scope; }
    QLabel* FileLabel() const { return m_file; }
    QMenu* PopupMenu() const { return m_menu; }
    // Whether the current database lacks record `record` of the list shown (for a plan list: the plan).
    bool Lacks(int record) const;
    // The marks as they stand, once the changes of the store have been taken in.
    void UpdateMarks();

private:
    void Rebuild();
    void ScheduleMarks();
    void UpdateButtons();
    void UpdateFileLabel();
    void CopyCaptions();
    void RegisterTexts();
    void Copy(std::vector<TRecordSelection> selection);
    std::vector<int> SelectedRecords() const;

    TEditorContext& m_context;
    QMainWindow* m_window;
    std::function<TShownList()> m_shownList;
    TShownList m_shown;
    QString m_path;
    std::shared_ptr<const TDatabase> m_other;
    TLacking m_lacking;
    TGridView* m_grid;
    QLabel* m_file;
    QPushButton* m_copy;
    QPushButton* m_order;
    QComboBox* m_scope;
    QMenu* m_menu;
    QAction* m_copyAction;
    QString m_filePattern;
    QString m_noFile;
    std::string m_decimalPoint;
    std::unique_ptr<TFormTexts> m_texts;
    QMetaObject::Connection m_captions; // the window grid's column captions, copied as they change
    bool m_marksPending = false;
    bool m_sized = false; // the panel got its first height
};

} // namespace app
