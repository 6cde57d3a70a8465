#pragma once

// The look every detail dialog shares: rows of a bold caption panel with its control to the right on a pale
// blue background, a separator, and OK centred below. OK is the only button; closing the window any other
// way stores nothing.

#include "database/Edit.h"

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

// Where a row's texts live in the dialog's section of a language file: its slot s gives 10 + s for the
// caption, 100 + s for the items of its list, 200 + s for the unit of its number field and 300 + s for the
// items of a list beside the control. Language files store these numbers, so a slot never changes: a new
// row takes a new slot, wherever it stands in the dialog.
struct TRowSlot {
    const char* control; // the row's control, by object name
    int slot;
};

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

    // The change every OK makes: `store` writes the dialog's values into record `editIndex`; when "No" names
    // another position the record then moves there with `move`, the records it refers to following, and the
    // grid's focus goes with it.
    static TEdit RecordEdit(std::string label, TListId list, int editIndex, const TSpinEdit* no,
                            std::function<void(TDatabase&)> store,
                            std::function<void(TDatabase&, std::size_t from, std::size_t to)> move, int plan = -1);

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
};

} // namespace editor
