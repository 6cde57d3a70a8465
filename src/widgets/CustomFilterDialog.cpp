/*
 * Builds the two-condition form and turns a filter node into it and back. Each condition's
 * operator box decides, through UpdateCondition, which of its value boxes are enabled or shown,
 * and all four value boxes share one list of the column's values. LoadFilter maps a filter onto
 * the controls. Result parses the typed values against the column, marks each box that fails and
 * builds the node. PressOk runs Result and hands the node to onApply before closing.
 */
#include "widgets/CustomFilterDialog.h"

#include "widgets/FilterWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace widgets {

TCustomFilterDialog::TCustomFilterDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("customFilterDialog"));
    auto* layout = new QVBoxLayout(this);
    m_rows = new QLabel(this);
    layout->addWidget(m_rows);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("column"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->setContentsMargins(12, 0, 0, 0);
    layout->addWidget(m_caption);

    // One model serves all four value boxes; LoadFilter reaches it through the first value box and
    // refills it, so every box lists the same column values.
    auto* values = new QStringListModel(this);
    // Condition 0 sits on grid row 0, the AND/OR radios on row 1 across all four columns, and
    // condition 1 on row 2; columns 1 and 3, the value boxes, take the spare width.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    m_and = new QRadioButton(this);
    m_and->setObjectName(QStringLiteral("and"));
    m_or = new QRadioButton(this);
    m_or->setObjectName(QStringLiteral("or"));
    auto* join = new QButtonGroup(this);
    join->addButton(m_and);
    join->addButton(m_or);
    m_and->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        Condition& c = m_conditions[static_cast<std::size_t>(i)];
        const QString n = QString::number(i + 1);
        c.op = new QComboBox(this);
        c.op->setObjectName(QStringLiteral("operator") + n);
        c.op->setMinimumContentsLength(14);
        c.value = MakeValueBox(this, QStringLiteral("value") + n, {});
        c.between = new QLabel(this);
        c.value2 = MakeValueBox(this, QStringLiteral("secondValue") + n, {});
        SetValueList(c.value, values);
        SetValueList(c.value2, values);
        c.op->setAccessibleName(n);
        const int row = i == 0 ? 0 : 2;
        grid->addWidget(c.op, row, 0);
        grid->addWidget(c.value, row, 1);
        grid->addWidget(c.between, row, 2);
        grid->addWidget(c.value2, row, 3);
        // i is captured by value, so each operator box updates only its own condition's value
        // boxes.
        connect(c.op, &QComboBox::currentIndexChanged, this, [this, i] { UpdateCondition(i); });
    }
    auto* joinRow = new QHBoxLayout;
    joinRow->addWidget(m_and);
    joinRow->addWidget(m_or);
    joinRow->addStretch(1);
    grid->addLayout(joinRow, 1, 0, 1, 4);
    layout->addLayout(grid);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_error->hide();
    layout->addWidget(m_error);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_single = new QLabel(this);
    m_series = new QLabel(this);
    layout->addWidget(m_single);
    layout->addWidget(m_series);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TCustomFilterDialog::PressOk);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // The dialog's size follows its contents' size hint, so the window grows when a second value
    // box or the error label appears and shrinks when they hide.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The radio row sits between the two conditions in the grid, so the Tab order is set here:
    // condition 0's fields, AND, OR, then condition 1's fields.
    QWidget::setTabOrder(m_conditions[0].op, m_conditions[0].value);
    QWidget::setTabOrder(m_conditions[0].value, m_conditions[0].value2);
    QWidget::setTabOrder(m_conditions[0].value2, m_and);
    QWidget::setTabOrder(m_and, m_or);
    QWidget::setTabOrder(m_or, m_conditions[1].op);
    QWidget::setTabOrder(m_conditions[1].op, m_conditions[1].value);
    QWidget::setTabOrder(m_conditions[1].value, m_conditions[1].value2);
    Retext();
}

void TCustomFilterDialog::SetTexts(const TFilterTexts& texts) {
    m_texts = texts;
    Retext();
}

bool TCustomFilterDialog::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    // Qt's translator gives the button box's standard buttons Qt's words; the filter texts name them.
    if (e->type() == QEvent::LanguageChange) {
        m_buttons->button(QDialogButtonBox::Ok)->setText(m_texts.ok);
        m_buttons->button(QDialogButtonBox::Cancel)->setText(m_texts.cancel);
    }
    return handled;
}

void TCustomFilterDialog::Retext() {
    setWindowTitle(m_texts.dialogCaption);
    m_rows->setText(m_texts.dialogRows);
    m_and->setText(m_texts.dialogAnd);
    m_or->setText(m_texts.dialogOr);
    m_error->setText(m_texts.invalidValue);
    m_single->setText(m_texts.dialogUse + QStringLiteral(" _ ") + m_texts.dialogSingleCharacter);
    m_series->setText(m_texts.dialogUse + QStringLiteral(" % ") + m_texts.dialogCharactersSeries);
    m_buttons->button(QDialogButtonBox::Ok)->setText(m_texts.ok);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(m_texts.cancel);
    // The operator boxes are refilled with the current names, the word between two values is the
    // first entry of boolOperators in lower case, and an empty value box shows the null text.
    for (int i = 0; i < 2; ++i) {
        Condition& c = m_conditions[static_cast<std::size_t>(i)];
        FillOperatorBox(c.op, m_texts, true);
        c.between->setText(m_texts.boolOperators[0].toLower());
        c.value->lineEdit()->setPlaceholderText(m_texts.nullString);
        c.value2->lineEdit()->setPlaceholderText(m_texts.nullString);
    }
}

// Only two shapes fit the form: a single condition, or a group joined by AND or OR with at most
// two children and no subgroup. Any other filter, or none, loads both conditions empty, with
// condition 0 on Equal; an OR group of two conditions fills both rows and checks OR.
void TCustomFilterDialog::LoadFilter(int column, const TGridColumn& info, const QStringList& values,
                                     const std::optional<TFilterNode>& filter) {
    m_column = column;
    m_info = info;
    m_caption->setText(info.caption);
    auto* model = qobject_cast<QStringListModel*>(m_conditions[0].value->model());
    model->setStringList(values);
    m_error->hide();
    const TFilterNode* first = nullptr;
    const TFilterNode* second = nullptr;
    bool orJoin = false;
    if (filter && !filter->group) {
        first = &*filter;
    } else if (filter && filter->children.size() <= 2 &&
               (filter->boolOperator == TFilterBoolOperator::And || filter->boolOperator == TFilterBoolOperator::Or) &&
               std::none_of(filter->children.begin(), filter->children.end(),
                            [](const TFilterNode& n) { return n.group; })) {
        first = filter->children.empty() ? nullptr : &filter->children[0];
        second = filter->children.size() > 1 ? &filter->children[1] : nullptr;
        orJoin = filter->boolOperator == TFilterBoolOperator::Or;
    }
    LoadCondition(0, first);
    LoadCondition(1, second);
    if (!first) // a new filter starts from "equals"
        SetOperator(0, TFilterOperator::Equal);
    (orJoin ? m_or : m_and)->setChecked(true);
    m_conditions[0].value->setFocus();
}

// A null node gives no operator and two empty values; either way the invalid marks of both boxes
// are cleared.
void TCustomFilterDialog::LoadCondition(int condition, const TFilterNode* node) {
    Condition& c = m_conditions[static_cast<std::size_t>(condition)];
    SetOperator(condition, node ? std::optional(node->op) : std::nullopt);
    const auto [first, second] = node ? ConditionValueTexts(m_info, *node) : std::pair<QString, QString>();
    SetValueText(c.value, first);
    SetValueText(c.value2, second);
    MarkInvalid(c.value, false);
    MarkInvalid(c.value2, false);
}

// currentIndexChanged fires only when the index really changes, so UpdateCondition also runs here,
// bringing the value boxes in line with an operator that was already selected.
void TCustomFilterDialog::SetOperator(int condition, std::optional<TFilterOperator> op) {
    SelectOperator(m_conditions.at(static_cast<std::size_t>(condition)).op, op);
    UpdateCondition(condition);
}

std::optional<TFilterOperator> TCustomFilterDialog::OperatorOf(int condition) const {
    return OperatorIn(m_conditions.at(static_cast<std::size_t>(condition)).op);
}

// Without an operator, the count is taken as 1, so the first box is disabled and the second is
// hidden. A count of 0 disables the first box, and a count of 2 shows the between label and the
// second box.
void TCustomFilterDialog::UpdateCondition(int condition) {
    Condition& c = m_conditions[static_cast<std::size_t>(condition)];
    const std::optional<TFilterOperator> op = OperatorOf(condition);
    const int count = op ? FilterValueCount(*op) : 1;
    c.value->setEnabled(op && count != 0);
    c.between->setVisible(count == 2);
    c.value2->setVisible(count == 2);
}

// Both conditions are parsed even after one fails, so every bad box is marked; focus goes to the
// first bad box, condition 0 before condition 1.
std::optional<TFilterNode> TCustomFilterDialog::Result() {
    std::vector<TFilterNode> conditions;
    bool valid = true;
    QComboBox* firstBad = nullptr;
    for (int i = 0; i < 2; ++i) {
        Condition& c = m_conditions[static_cast<std::size_t>(i)];
        // Marks from an earlier OK are cleared first, so a corrected value loses its mark; a
        // condition without an operator is then left out.
        MarkInvalid(c.value, false);
        MarkInvalid(c.value2, false);
        const std::optional<TFilterOperator> op = OperatorOf(i);
        if (!op)
            continue;
        int bad = 0;
        const std::optional<QVariantList> values =
            ParseConditionValues(m_info, *op, ValueText(c.value), ValueText(c.value2), &bad);
        if (!values) {
            // bad tells which value failed: 0 is the first box, and anything else is the second.
            QComboBox* box = bad == 0 ? c.value : c.value2;
            MarkInvalid(box, true);
            firstBad = firstBad ? firstBad : box;
            valid = false;
            continue;
        }
        conditions.push_back(TFilterNode::Condition(m_column, *op, *values));
    }
    m_error->setVisible(!valid);
    if (!valid) {
        firstBad->setFocus();
        return std::nullopt;
    }
    // One condition is returned bare, none gives an empty group meaning no filter, and two give a
    // group joined by the checked radio button.
    if (conditions.size() == 1)
        return conditions.front();
    return TFilterNode::Group(m_or->isChecked() ? TFilterBoolOperator::Or : TFilterBoolOperator::And,
                              std::move(conditions));
}

// Returns false and leaves the dialog open when Result refuses a value. onApply may be unset, and
// the dialog is accepted once the filter is valid.
bool TCustomFilterDialog::PressOk() {
    const std::optional<TFilterNode> filter = Result();
    if (!filter)
        return false;
    if (onApply)
        onApply(*filter);
    accept();
    return true;
}

// The qualified name is needed: inside the class the unqualified call would find this member and
// call itself.
void TCustomFilterDialog::MarkInvalid(QComboBox* box, bool invalid) {
    widgets::MarkInvalid(box, invalid);
}

} // namespace widgets
