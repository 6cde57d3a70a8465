#pragma once

// Pieces the custom filter dialog and the filter builder share: the operator list, the value fields, and
// how a value the column cannot compare is marked.

#include "widgets/FilterExpression.h"

#include <optional>

class QAbstractItemModel;
class QComboBox;
class QWidget;

namespace widgets {

// The 14 operators (after an empty entry for "no condition" when `none`); the choice is kept.
void FillOperatorBox(QComboBox* box, const TFilterTexts& texts, bool none);
std::optional<TFilterOperator> OperatorIn(const QComboBox* box);
void SelectOperator(QComboBox* box, std::optional<TFilterOperator> op);

// An editable field for a value, with the column's values to pick from (`values`, shared, never grown by
// what is typed), showing `placeholder` while empty.
QComboBox* MakeValueBox(QWidget* parent, const QString& objectName, const QString& placeholder);
void SetValueList(QComboBox* box, QAbstractItemModel* values);
QString ValueText(const QComboBox* box);
void SetValueText(QComboBox* box, const QString& text);

// A field holding a value its column cannot compare: red, like the number fields of the detail dialogs.
void MarkInvalid(QWidget* field, bool invalid);

} // namespace widgets
