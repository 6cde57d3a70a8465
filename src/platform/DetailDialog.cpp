/*
 * Builds a fixed-size modal dialog of labelled rows, each a styled caption label in grid column 0
 * and a control, optionally followed by a trailing widget, in column 1. AddRow returns the row
 * index that SetRowVisible, RowVisible and CaptionPanel take. Finish is called after the rows: it
 * puts a separator line and a centred OK button below the grid, in the vertical layout the
 * constructor made. A click on OK runs PressOk, which takes any typed spin box text, asks the onOk
 * callback and accepts the dialog unless the callback refuses.
 */
#include "DetailDialog.h"

#include <QAbstractSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDetailDialog::TDetailDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    setStyleSheet(QStringLiteral("TDetailDialog { background: rgb(228,234,252); }"
                                 "QLabel#captionPanel { background: rgb(197,208,231); font-weight: bold;"
                                 " padding: 0 8px; border: 1px solid rgb(172,186,214); border-radius: 2px; }"));
    // Finish() later takes layout() as this QVBoxLayout, so it has to stay the dialog's layout.
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize); // hidden rows take no room
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnMinimumWidth(0, 110);
    m_grid->setColumnMinimumWidth(1, 180);
    column->addLayout(m_grid);
}

int TDetailDialog::AddRow(const QString& caption, QWidget* control, QWidget* trailing) {
    // The index is the number of rows added so far, so the returned value matches both the grid
    // row and the m_rows entry.
    const int row = static_cast<int>(m_rows.size());
    auto* panel = new QLabel(caption, this);
    panel->setObjectName(QStringLiteral("captionPanel"));
    panel->setMinimumHeight(24);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    control->setMinimumHeight(24);
    m_grid->addWidget(panel, row, 0);
    if (trailing) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(control, 1);
        pair->addWidget(trailing);
        m_grid->addLayout(pair, row, 1);
    } else {
        m_grid->addWidget(control, row, 1);
    }
    m_rows.append({panel, control, trailing});
    return row;
}

void TDetailDialog::SetRowVisible(int row, bool visible) {
    const Row& r = m_rows.at(row);
    r.caption->setVisible(visible);
    r.control->setVisible(visible);
    if (r.trailing)
        r.trailing->setVisible(visible);
}

bool TDetailDialog::RowVisible(int row) const {
    // isHidden() is the row's own flag, so the answer is right even before the dialog is shown,
    // when isVisible() would still be false.
    return !m_rows.at(row).caption->isHidden();
}

QLabel* TDetailDialog::CaptionPanel(int row) const {
    return m_rows.at(row).caption;
}

QPushButton* TDetailDialog::Finish(const QString& okName) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(okName);
    // As the default button it is also pressed by Enter, which goes through PressOk() as well.
    m_ok->setDefault(true);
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
    // What a click on OK does by taking the focus: the number being typed is taken as the field's value.
    for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>())
        spin->interpretText();
    // An onOk that is set and returns false keeps the dialog open; without onOk the dialog accepts
    // at once.
    if (onOk && !onOk())
        return false;
    accept();
    return true;
}
