#pragma once

// TF_Check: the database check as a panel docked below the lists. It lists what the check finds, grouped by
// kind with the errors first, keeps the list up to date after every change of the database, goes to a
// finding's record on a double-click or Enter, and runs the fixes (one finding, one kind, all errors) as
// one undo step each. Save Database asks it first whether the database has errors worth a look.
//
// A dock rather than a dialog: the findings and the grid they point into are seen together, the user does
// not lose a window behind the editor, and the dock can still be floated beside the window when the lists
// need the room.

#include "database/Edit.h"
#include "database/Lists.h"
#include "interchange/DatabaseCheck.h"

#include <QDockWidget>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QCheckBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QTreeView;
namespace widgets {
class TFormTexts;
class TIniFile;
} // namespace widgets
namespace editor {
class TEditorContext;
} // namespace editor

namespace app {

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;

class TFindingModel;

class TF_Check : public QDockWidget {
    Q_OBJECT
public:
    // Shows record `record` (-1: the list as a whole) of `list` in its grid, `plan` for plan lists.
    using TGoTo = std::function<void(TListId list, int plan, int record)>;

    // Docks itself, hidden, at the bottom of `window`; the setting "Check before saving" comes from the
    // settings file `settingsPath`.
    TF_Check(TEditorContext& context, QMainWindow* window, const QString& settingsPath, TGoTo goTo);
    ~TF_Check() override;

    // The Check command: shows the panel with the findings up to date and the focus in their list.
    void Open();
    // Save Database's question: where the setting is on and the database has errors, asks whether to look
    // at them first; Yes opens the panel. Whether the save goes on.
    bool OfferBeforeSave();

    bool CheckBeforeSaving() const;
    void SetCheckBeforeSaving(bool on);
    void WriteSettings(TIniFile& ini) const;

    // What the panel shows, and its parts, for the tests.
    const std::vector<TFinding>& Findings() const;
    QTreeView* List() const { return m_list; }
    QPushButton* FixButton() const { return m_fix; }
    QPushButton* FixKindButton() const { return m_fixKind; }
    QPushButton* FixAllButton() const { return m_fixAll; }
    QLabel* Summary() const { return m_summary; }
    // Selects the `index`-th finding of kind `kind` (or the kind's heading for -1); false when none.
    bool Select(TCheckKind kind, int index = -1);
    // The selected finding, or nullptr.
    const TFinding* SelectedFinding() const;
    // What a double-click on the selected row does.
    void GoToSelected();

    void FixSelected();
    void FixSelectedKind();
    void FixAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The check runs again once the event loop is back, however many changes came before.
    void ScheduleRefresh();
    void Refresh();
    void UpdateButtons();
    void UpdateSummary();
    // The list column as wide as the widest list name of the language.
    void FitListColumn();
    void RegisterTexts();
    void ApplyFix(const std::optional<TEdit>& edit);
    std::optional<TCheckKind> SelectedKind() const;

    TEditorContext& m_context;
    QMainWindow* m_window;
    TGoTo m_goTo;
    TFindingModel* m_model;
    QTreeView* m_list;
    QLabel* m_summary;
    QPushButton* m_fix;
    QPushButton* m_fixKind;
    QPushButton* m_fixAll;
    QCheckBox* m_beforeSave;
    std::unique_ptr<TFormTexts> m_texts;
    QString m_summaryPattern;
    QString m_nothingFound;
    std::set<TCheckKind> m_collapsed; // the kinds the user closed stay closed across refreshes
    bool m_pending = false;           // a refresh is scheduled
    bool m_stale = true;              // the findings shown are older than the store (the panel was hidden)
    bool m_sized = false;
};

} // namespace app
