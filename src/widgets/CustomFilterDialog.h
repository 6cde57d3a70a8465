#pragma once

// "(Custom...)" of a column's drop-down: up to two conditions on that column, joined by AND or OR. Each is an
// operator and a value (two for between, a list separated by ";" for in), typed or picked from the values
// the column shows. A value a number column cannot compare is refused with "Invalid value".
//
// Tests drive it without a modal loop: LoadFilter, set the controls, PressOk.

#include "widgets/FilterExpression.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;

namespace widgets {

class TCustomFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCustomFilterDialog(QWidget* parent = nullptr);

    void SetTexts(const TFilterTexts& texts);
    // The column, the values it shows, and its current filter. A filter this dialog cannot show (more
    // conditions, a NOT group) gives the empty form; OK then replaces it.
    void LoadFilter(int column, const TGridColumn& info, const QStringList& values,
                    const std::optional<TFilterNode>& filter);
    int Column() const { return m_column; }

    // What OK applies to the column: a condition, a group of two, or an empty group for no filter.
    std::function<void(const TFilterNode& filter)> onApply;
    // The filter the controls describe; nullopt when a value does not fit the column (then shown as such).
    std::optional<TFilterNode> Result();
    // OK as a click runs it: applies and closes, or stays open on an invalid value.
    bool PressOk();

    // The controls of condition 0 and 1.
    QComboBox* OperatorBox(int condition) const { return m_conditions.at(static_cast<std::size_t>(condition)).op; }
    QComboBox* ValueBox(int condition) const { return m_conditions.at(static_cast<std::size_t>(condition)).value; }
    QComboBox* SecondValueBox(int condition) const {
        return m_conditions.at(static_cast<std::size_t>(condition)).value2;
    }
    // Chooses the operator of a condition; nullopt: no condition.
    void SetOperator(int condition, std::optional<TFilterOperator> op);
    QRadioButton* AndButton() const { return m_and; }
    QRadioButton* OrButton() const { return m_or; }
    QLabel* ErrorLabel() const { return m_error; }

protected:
    bool event(QEvent* e) override;

private:
    struct Condition {
        QComboBox* op = nullptr;
        QComboBox* value = nullptr;
        QLabel* between = nullptr;
        QComboBox* value2 = nullptr;
    };
    void Retext();
    void UpdateCondition(int condition);
    void LoadCondition(int condition, const TFilterNode* node);
    std::optional<TFilterOperator> OperatorOf(int condition) const;
    void MarkInvalid(QComboBox* box, bool invalid);

    TFilterTexts m_texts;
    int m_column = -1;
    TGridColumn m_info;
    QLabel* m_rows;
    QLabel* m_caption;
    std::array<Condition, 2> m_conditions;
    QRadioButton* m_and;
    QRadioButton* m_or;
    QLabel* m_error;
    QLabel* m_single;
    QLabel* m_series;
    QDialogButtonBox* m_buttons;
};

} // namespace widgets
