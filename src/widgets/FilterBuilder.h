#pragma once

// The filter builder: the grid's whole filter as a tree of groups (AND, OR, NOT AND, NOT OR) over conditions
// on any column, edited row by row. "Add Condition", "Add Group", "Remove Row" and "Clear All" act on the
// current row; Apply applies and stays open, OK applies and closes, Cancel closes. "Save As..." and
// "Open..." keep filters in .flt files through the prompter's file dialogs; a file that cannot be read or
// is no filter for this grid is refused with "Can't build filter from source" and the reason, and nothing
// changes.
//
// A filter may hold thousands of conditions (a file written by another program), so the rows are not
// widgets of their own: the tree is kept as data, and a few row widgets, as many as the view shows, are
// filled with whichever rows are scrolled into sight.
//
// Tests drive it without a modal loop: LoadFilter, the row accessors and the Press/Add/... operations. A
// row accessor scrolls its row into view first.

#include "widgets/FilterExpression.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStringListModel;
class QToolButton;

namespace widgets {

class TPrompter;
class TBuilderRows;

class TFilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFilterBuilderDialog(QWidget* parent = nullptr);
    ~TFilterBuilderDialog() override;

    void SetTexts(const TFilterTexts& texts);
    // Whom Save As and Open ask for a file name and tell of a failure; without one they are disabled.
    void SetPrompter(TPrompter* prompter);

    // The values a column shows, for the value lists.
    using ValuesOf = std::function<QStringList(int column)>;
    // The grid's columns and its filter; new conditions start on `newColumn`.
    void LoadFilter(const std::vector<TGridColumn>& columns, ValuesOf values, const TFilterNode& filter,
                    int newColumn = 0);
    // What Apply and OK apply to the grid.
    std::function<void(const TFilterNode& filter)> onApply;

    // The filter as edited, empty groups left out; nullopt when a value does not fit its column (the
    // field is marked and "Invalid value" shown).
    std::optional<TFilterNode> Result();
    bool PressApply();
    bool PressOk();

    // Rows as shown: row 0 is the root group, then every group and condition in tree order.
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int CurrentRow() const { return m_current; }
    void SetCurrentRow(int row);
    bool RowIsGroup(int row) const;
    int RowDepth(int row) const;
    QWidget* RowWidget(int row);
    QComboBox* GroupBox(int row);    // of a group: AND, OR, NOT AND, NOT OR
    QComboBox* ColumnBox(int row);   // of a condition
    QComboBox* OperatorBox(int row); // of a condition
    QComboBox* ValueBox(int row);
    QComboBox* SecondValueBox(int row); // the upper bound of between

    // The buttons' operations, on the current row.
    void AddCondition();
    void AddGroup();
    void RemoveRow();
    void ClearAll();
    bool SaveAs();
    bool Open();
    QString LastFile() const { return m_lastFile; }

    QLabel* ErrorLabel() const { return m_error; }
    // How many row widgets there are: a few more than the view shows, however many rows there are.
    int RowWidgetCount() const { return static_cast<int>(m_views.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Draft {
        bool group = false;
        TFilterBoolOperator boolOperator = TFilterBoolOperator::And;
        std::vector<Draft> children;
        int column = 0;
        TFilterOperator op = TFilterOperator::Equal;
        QString value, value2;          // as typed; a list for in / not in
        bool bad = false, bad2 = false; // marked as values the column cannot compare
    };
    // A row of the tree as shown: the node it stands for and how deep it is.
    struct Row {
        std::vector<int> path;
        int depth = 0;
        bool group = false;
    };
    // A row widget, showing row `bound` (or none). The root row's widgets and a group's or a condition's
    // fields are all there; those that the row does not need are hidden.
    struct View {
        QWidget* widget = nullptr;
        QHBoxLayout* layout = nullptr;
        QToolButton* rootButton = nullptr;
        QLabel* rootLabel = nullptr;
        QComboBox* boolBox = nullptr;
        QLabel* groupCaption = nullptr;
        QComboBox* column = nullptr;
        QComboBox* op = nullptr;
        QComboBox* value = nullptr;
        QLabel* between = nullptr;
        QComboBox* value2 = nullptr;
        int bound = -1;
    };

    Draft DraftOf(const TFilterNode& node) const;
    std::optional<TFilterNode> NodeOf(Draft& draft, std::size_t& row, int& firstBadRow, int& firstBadField);
    Draft* DraftAt(const std::vector<int>& path); // nullptr: no such node
    Draft* DraftOfView(const View* view);
    int RowOf(const std::vector<int>& path) const;
    void Rebuild(const std::vector<int>& currentPath);
    void AddRows(const Draft& draft, std::vector<int>& path, int depth);
    View* NewView();
    void ResetViews();
    void Bind(View& view, int row);
    void LayoutRows();
    void EnsureRowVisible(int row);
    View* ViewOf(int row); // scrolled into view
    void UpdateConditionRow(const View& view, const Draft& draft);
    QStringListModel* ValuesModel(int column);
    void ShowCurrent();
    void FollowFocus(QWidget* now);
    void Retext();
    void UpdateButtons();

    TFilterTexts m_texts;
    TPrompter* m_prompter = nullptr;
    std::vector<TGridColumn> m_columns;
    ValuesOf m_valuesOf;
    std::map<int, QStringListModel*> m_valueModels;
    int m_newColumn = 0;
    Draft m_root;
    std::vector<Row> m_rows;
    int m_maxDepth = 0;
    int m_current = 0;
    QString m_lastFile;

    QToolButton* m_open;
    QToolButton* m_save;
    TBuilderRows* m_view;
    std::vector<std::unique_ptr<View>> m_views; // row r is shown by m_views[r % size] while it is in sight
    int m_rowHeight = 0;
    int m_rowWidth = 0;         // of a condition at the top level
    QList<QWidget*> m_tabChain; // what Tab walks: the rows' fields as shown, between the buttons
    QWidget* m_footer = nullptr;
    QToolButton* m_footerButton = nullptr;
    QLabel* m_footerLabel = nullptr;
    QPushButton* m_addCondition;
    QPushButton* m_addGroup;
    QPushButton* m_removeRow;
    QPushButton* m_clearAll;
    QLabel* m_error;
    QPushButton* m_apply;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace widgets
