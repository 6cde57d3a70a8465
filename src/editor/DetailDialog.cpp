/*
 * Builds the shared frame of the editor's detail dialogs: a fixed-size column holding a two-column
 * grid of caption panels and controls, then a separator and a single OK button. Subclasses add
 * rows through AddRow or its typed helpers, then call Finish once. AddRow registers each row's
 * texts with TFormTexts under ids derived from the row's slot. OK runs PressOk, which refuses
 * invalid numbers, commits typed spin text and asks onOk before accepting. ApplyEdit lets the
 * handler fold its change into a pending insert step, and done clears that step however the dialog
 * closes. Showing the dialog moves the focus to the first editable row.
 */
#include "editor/DetailDialog.h"

#include "editor/EditorContext.h"
#include "editor/NameFields.h"
#include "widgets/CodeCombo.h"
#include "widgets/FormTexts.h"
#include "widgets/SpinEdit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace editor {

using namespace db;
using namespace widgets;

TDetailDialog::TDetailDialog(TEditorContext& context, const QString& objectName, const QString& caption,
                             std::span<const TRowSlot> rowSlots, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
    , m_texts(std::make_unique<TFormTexts>(context.Languages(), objectName))
    , m_slots(rowSlots) {
    setObjectName(objectName);
    setWindowTitle(caption);
    m_texts->AddCaption(this);
    setModal(true);
    // Qt style sheets match a namespaced class with "--" in place of "::". "captionPanel" matches
    // the object name AddRow gives every caption label.
    setStyleSheet(QStringLiteral("editor--TDetailDialog { background: rgb(228,234,252); }"
                                 "QLabel#captionPanel { background: rgb(197,208,231); font-weight: bold;"
                                 " padding: 0 8px; border: 1px solid rgb(172,186,214); border-radius: 2px; }"));
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize); // hidden rows take no room
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    // The grid is kept so AddRow can place rows into it. Finish later appends the separator and
    // buttons below it in the same column.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnMinimumWidth(0, 110);
    m_grid->setColumnMinimumWidth(1, 180);
    column->addLayout(m_grid);
}

int TDetailDialog::SlotOf(const QWidget* control) const {
    // The slot is looked up by the control's object name in the table given to the constructor, so
    // each row's control needs a name that table lists.
    return RowSlotOf(m_slots, control->objectName(), objectName());
}

int TDetailDialog::AddRow(const QString& caption, QWidget* control, QWidget* trailing) {
    // The row number is the count before appending, so grid rows and m_rows indexes both run 0, 1,
    // 2 in the order rows are added.
    const int row = static_cast<int>(m_rows.size());
    const int slot = SlotOf(control);
    auto* panel = new QLabel(caption, this);
    panel->setObjectName(QStringLiteral("captionPanel"));
    panel->setMinimumHeight(24);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setBuddy(control); // screen readers name the field by its caption
    control->setMinimumHeight(24);
    m_grid->addWidget(panel, row, 0);
    if (trailing) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        // The control gets stretch 1 so it takes the spare width, while the trailing widget keeps
        // its own size.
        pair->addWidget(control, 1);
        pair->addWidget(trailing);
        m_grid->addLayout(pair, row, 1);
    } else {
        m_grid->addWidget(control, row, 1);
    }
    m_rows.append({panel, control, trailing});
    // A row in slot 3 registers its caption as 13, its spin unit as 203 and a trailing list's
    // items as 303. The unit is registered only when a suffix is set, and the trailing list only
    // when it already holds items.
    m_texts->Add(10 + slot, control->objectName() + QStringLiteral(" caption"), caption,
                 [panel](const QString& text) { panel->setText(text); });
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control); spin && !spin->suffix().isEmpty())
        m_texts->AddSuffix(200 + slot, spin);
    if (auto* list = qobject_cast<QComboBox*>(trailing); list && list->count() > 0)
        m_texts->AddItems(300 + slot, list);
    return row;
}

TDetailDialog::~TDetailDialog() = default;

void TDetailDialog::SetRowVisible(int row, bool visible) {
    const Row& r = m_rows.at(row);
    r.caption->setVisible(visible);
    r.control->setVisible(visible);
    if (r.trailing)
        r.trailing->setVisible(visible);
}

bool TDetailDialog::RowVisible(int row) const {
    // Uses isHidden rather than isVisible, so a row reports its own state even while the dialog
    // itself is not shown.
    return !m_rows.at(row).caption->isHidden();
}

QLabel* TDetailDialog::CaptionPanel(int row) const {
    return m_rows.at(row).caption;
}

TSpinEdit* TDetailDialog::AddSpinRow(const QString& caption, const char* objectName, double minimum, double maximum,
                                     int decimals, const QString& suffix, double step) {
    auto* spin = new TSpinEdit(this);
    spin->setObjectName(QString::fromLatin1(objectName));
    spin->Configure(minimum, maximum, decimals, suffix, step);
    spin->SetTexts(&m_context.Texts());
    AddRow(caption, spin);
    return spin;
}

TNameEdit* TDetailDialog::AddNameRow(const QString& caption, const char* objectName) {
    auto* edit = new TNameEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    AddRow(caption, edit);
    return edit;
}

TCodeCombo* TDetailDialog::AddListRow(const QString& caption, const char* objectName, const QStringList& items) {
    auto* combo = new TCodeCombo(this);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->SetItems(items);
    AddRow(caption, combo);
    if (!items.isEmpty()) // lists filled from the store have no texts of their own
        m_texts->AddItems(100 + SlotOf(combo), combo);
    return combo;
}

QLineEdit* TDetailDialog::AddNumberRow(const QString& caption, const char* objectName) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddRow(caption, edit);
    return edit;
}

TSpinEdit* TDetailDialog::AddNoRow() {
    // The range starts as 1 to 1; LoadNo sets the real range for each record.
    return AddSpinRow(QStringLiteral("No"), "cxSE_No", 1, 1);
}

void TDetailDialog::LoadNo(TSpinEdit* no, int index, int count) {
    // For record index 4 of a list of 10, the range becomes 1 to 10 and the field shows 5.
    // NewPosition turns it back into 4.
    no->Configure(1, count, 0);
    no->SetStoredValue(index + 1);
}

bool TDetailDialog::ApplyEdit(const TEdit& edit) {
    // std::exchange reads the insert step and clears it at once. Only the first edit after opening
    // joins the insert, and any further edit runs as a step of its own.
    const std::uint64_t step = std::exchange(m_insertStep, 0);
    return step ? m_context.Amend(step, edit) : m_context.Apply(edit);
}

int TDetailDialog::NewPosition(const TSpinEdit* no) {
    return static_cast<int>(no->StoredValue()) - 1;
}

void TDetailDialog::done(int result) {
    // Clearing the step on every close means a reused dialog opened later on an existing record
    // cannot amend an old insert.
    m_insertStep = 0;
    QDialog::done(result);
}

QPushButton* TDetailDialog::Finish(const QString& okName) {
    // layout() is the QVBoxLayout the constructor installed, which is what makes this cast valid.
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(okName);
    m_ok->setDefault(true);
    m_texts->AddText(900, m_ok);
    m_ok->setMinimumWidth(90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TDetailDialog::PressOk);
    return m_ok;
}

bool TDetailDialog::PressOk() {
    // Invalid numbers stop OK with a message before any spin text is committed or onOk runs.
    if (RefuseInvalidNumbers(this, m_context.Prompter(), m_context.Texts()))
        return false;
    // What a click on OK does by taking the focus: the number being typed is taken as the field's value.
    for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>())
        spin->interpretText();
    // A handler that returns false keeps the dialog open. Without a handler, OK simply accepts.
    if (onOk && !onOk())
        return false;
    accept();
    return true;
}

void TDetailDialog::FocusFirstField() {
    // A reused dialog would otherwise open with the focus where the last record left it.
    for (const Row& row : m_rows) {
        QWidget* w = row.control;
        // isVisibleTo(this) looks only at hiding within the dialog, so rows hidden with
        // SetRowVisible are skipped even before the window appears.
        if (w->isVisibleTo(this) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            // Selecting the whole text lets the first keystroke replace the old value.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
                spin->selectAll();
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
            return;
        }
    }
    // When no row can take the focus, OK takes it, once Finish has created it.
    if (m_ok)
        m_ok->setFocus(Qt::OtherFocusReason);
}

void TDetailDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base handler, on every showing, so a reused dialog starts again at its first
    // field.
    FocusFirstField();
}

} // namespace editor
