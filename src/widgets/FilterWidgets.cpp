/*
 * Fills and reads the operator drop-downs and builds the editable value fields that the filter
 * dialogs share. Each operator entry carries its TFilterOperator number as item data, and the
 * empty "no condition" entry carries -1, so reading and selecting go by data, not by row. A value
 * box keeps typed text as edit text, never as a list item. MarkInvalid colours a field red until
 * its text is next edited.
 */
#include "widgets/FilterWidgets.h"

#include <QComboBox>
#include <QLineEdit>

namespace widgets {

// The choice is read before clearing and put back with signals blocked, so re-texting looks like
// no change to listeners; a box filled for the first time keeps the first entry instead.
void FillOperatorBox(QComboBox* box, const TFilterTexts& texts, bool none) {
    const std::optional<TFilterOperator> chosen = OperatorIn(box);
    const bool hadItems = box->count() > 0;
    const QSignalBlocker quiet(box);
    box->clear();
    if (none)
        box->addItem(QString(), -1);
    for (int op = 0; op < kFilterOperatorCount; ++op)
        box->addItem(texts.operators[static_cast<std::size_t>(op)], op);
    if (hadItems)
        SelectOperator(box, chosen);
}

std::optional<TFilterOperator> OperatorIn(const QComboBox* box) {
    // No current entry, or the empty entry's -1, gives no operator.
    const int op = box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
    if (op < 0 || op >= kFilterOperatorCount)
        return std::nullopt;
    return static_cast<TFilterOperator>(op);
}

void SelectOperator(QComboBox* box, std::optional<TFilterOperator> op) {
    // findData gives -1 when nothing matches, and the max turns that into the first entry: the
    // empty entry when there is one, otherwise "equals".
    const int index = box->findData(op ? static_cast<int>(*op) : -1);
    box->setCurrentIndex(std::max(index, 0));
}

QComboBox* MakeValueBox(QWidget* parent, const QString& objectName, const QString& placeholder) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    box->setMinimumContentsLength(12);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->lineEdit()->setPlaceholderText(placeholder);
    // Editing clears the mark: the next OK checks again.
    QObject::connect(box, &QComboBox::editTextChanged, box, [box] { MarkInvalid(box, false); });
    return box;
}

void SetValueList(QComboBox* box, QAbstractItemModel* values) {
    const QString text = ValueText(box);
    const QSignalBlocker quiet(box);
    // Swapping the model resets the current entry, so the typed text is saved first and put back
    // after.
    box->setModel(values);
    SetValueText(box, text);
}

QString ValueText(const QComboBox* box) {
    return box->currentText();
}

void SetValueText(QComboBox* box, const QString& text) {
    // Clearing the index first keeps the edit text from coming from a list item.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void MarkInvalid(QWidget* field, bool invalid) {
    if (field->property("invalid").toBool() == invalid)
        return;
    field->setProperty("invalid", invalid);
    field->setStyleSheet(invalid ? QStringLiteral("QComboBox, QLineEdit { background: #ffc8c8; }") : QString());
}

} // namespace widgets
