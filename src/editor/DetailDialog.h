#pragma once

// The look every detail dialog shares: rows of a bold caption panel with its control to the right on a pale
// blue background, a separator, and OK centred below. OK is the only button; closing the window any other
// way stores nothing.

#include "database/Edit.h"
#include "widgets/FormTexts.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <span>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class TCodeCombo;
class TFormTexts;
class TNameEdit;
class TSpinEdit;
} // namespace widgets

namespace editor {

using namespace db;
using namespace widgets;

class TEditorContext;

// A row's slot (see TRowSlot in FormTexts.h) gives 10 + s for its caption, 100 + s for the items of its
// list, 200 + s for the unit of its number field and 300 + s for the items of a list beside the control.
class TDetailDialog : public QDialog {
    Q_OBJECT
public:
    // `rowSlots` names the slot of every row the dialog will add.
    TDetailDialog(TEditorContext& context, const QString& objectName, const QString& caption,
                  std::span<const TRowSlot> rowSlots, QWidget* parent = nullptr);
    ~TDetailDialog() override;

    // The dialog's translatable texts: 1 the caption, the rows' texts by their slots, 900 the OK button.
    TFormTexts& Texts() { return *m_texts; }

    // Adds a row; `trailing` (optional) stands right of the control. Returns the row's number.
    int AddRow(const QString& caption, QWidget* control, QWidget* trailing = nullptr);
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    void SetRowVisible(int row, bool visible);
    bool RowVisible(int row) const;
    QLabel* CaptionPanel(int row) const;

    // Rows of the usual kinds, the control named `objectName`.
    TSpinEdit* AddSpinRow(const QString& caption, const char* objectName, double minimum, double maximum,
                          int decimals = 0, const QString& suffix = {}, double step = 1.0);
    TNameEdit* AddNameRow(const QString& caption, const char* objectName);
    TCodeCombo* AddListRow(const QString& caption, const char* objectName, const QStringList& items = {});
    QLineEdit* AddNumberRow(const QString& caption, const char* objectName); // right-aligned text
    // The "No" row: the record's 1-based position, which OK may move it to.
    TSpinEdit* AddNoRow();
    // Sets the "No" row for record `index` of a list of `count`.
    static void LoadNo(TSpinEdit* no, int index, int count);

    // Adds the separator and the OK button (named `okName`); call once, after the rows.
    QPushButton* Finish(const QString& okName = QStringLiteral("cxB_Update"));
    QPushButton* OkButton() const { return m_ok; }

    // What OK does; it returns true when the dialog may close.
    std::function<bool()> onOk;
    // Runs OK as a click would: closes the dialog when the handler agrees. A number field holding text
    // that is not a number refuses it first, with a message.
    bool PressOk();
    // The focus on the first field the user can edit, as every opening of the dialog starts.
    void FocusFirstField();

protected:
    void showEvent(QShowEvent* event) override;

    TEditorContext& m_context;

    // Runs the change OK makes: as part of the insert that opened the dialog on a new record (one command,
    // one undo step), or as a step of its own.
    bool ApplyEdit(const TEdit& edit);
    // The new position "No" asks for, 0-based.
    static int NewPosition(const TSpinEdit* no);

public:
    // The step of the insert that made the record the dialog is opened on (see ApplyEdit); a dialog closed
    // without OK leaves that step as it is.
    void SetInsertStep(std::uint64_t step) { m_insertStep = step; }
    void done(int result) override;

private:
    int SlotOf(const QWidget* control) const;

    struct Row {
        QLabel* caption;
        QWidget* control;
        QWidget* trailing;
    };
    QGridLayout* m_grid;
    QList<Row> m_rows;
    QPushButton* m_ok = nullptr;
    std::unique_ptr<TFormTexts> m_texts;
    std::span<const TRowSlot> m_slots;
    std::uint64_t m_insertStep = 0;
};

} // namespace editor
