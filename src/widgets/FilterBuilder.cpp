#include "widgets/FilterBuilder.h"

#include "widgets/FilterFile.h"
#include "widgets/FilterWidgets.h"
#include "widgets/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

constexpr int kIndent = 24;
const QColor kCurrentRow(221, 232, 246);

QPushButton* Button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// One row of the tree; the current one has its own background.
QWidget* RowHost(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("filterRow"));
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

} // namespace

TFilterBuilderDialog::TFilterBuilderDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("filterBuilder"));
    auto* layout = new QVBoxLayout(this);

    auto* files = new QHBoxLayout;
    m_open = new QToolButton(this);
    m_open->setObjectName(QStringLiteral("open"));
    m_open->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("saveAs"));
    m_save->setToolButtonStyle(Qt::ToolButtonTextOnly);
    files->addWidget(m_open);
    files->addWidget(m_save);
    files->addStretch(1);
    layout->addLayout(files);
    connect(m_open, &QToolButton::clicked, this, &TFilterBuilderDialog::Open);
    connect(m_save, &QToolButton::clicked, this, &TFilterBuilderDialog::SaveAs);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("rows"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Base);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_scroll, 1);

    auto* edit = new QHBoxLayout;
    m_addCondition = Button(this, "addCondition");
    m_addGroup = Button(this, "addGroup");
    m_removeRow = Button(this, "removeRow");
    m_clearAll = Button(this, "clearAll");
    for (QPushButton* b : {m_addCondition, m_addGroup, m_removeRow, m_clearAll})
        edit->addWidget(b);
    edit->addStretch(1);
    layout->addLayout(edit);
    connect(m_addCondition, &QPushButton::clicked, this, &TFilterBuilderDialog::AddCondition);
    connect(m_addGroup, &QPushButton::clicked, this, &TFilterBuilderDialog::AddGroup);
    connect(m_removeRow, &QPushButton::clicked, this, &TFilterBuilderDialog::RemoveRow);
    connect(m_clearAll, &QPushButton::clicked, this, &TFilterBuilderDialog::ClearAll);

    auto* bottom = new QHBoxLayout;
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_error->hide();
    bottom->addWidget(m_error);
    bottom->addStretch(1);
    m_apply = Button(this, "apply");
    m_ok = Button(this, "ok");
    m_ok->setDefault(true);
    m_cancel = Button(this, "cancel");
    for (QPushButton* b : {m_apply, m_ok, m_cancel})
        bottom->addWidget(b);
    layout->addLayout(bottom);
    connect(m_apply, &QPushButton::clicked, this, &TFilterBuilderDialog::PressApply);
    connect(m_ok, &QPushButton::clicked, this, &TFilterBuilderDialog::PressOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
    resize(760, 400); // room for a between two groups deep, inside the smallest main window
    m_root.group = true;
    Retext();
}

TFilterBuilderDialog::~TFilterBuilderDialog() = default;

void TFilterBuilderDialog::SetTexts(const TFilterTexts& texts) {
    m_texts = texts;
    Retext();
}

void TFilterBuilderDialog::SetPrompter(TPrompter* prompter) {
    m_prompter = prompter;
    UpdateButtons();
}

void TFilterBuilderDialog::Retext() {
    setWindowTitle(m_texts.builderCaption);
    m_open->setText(m_texts.openAction);
    m_open->setToolTip(ShortHint(m_texts.openHint));
    m_open->setStatusTip(LongHint(m_texts.openHint));
    m_save->setText(m_texts.saveAction);
    m_save->setToolTip(ShortHint(m_texts.saveHint));
    m_save->setStatusTip(LongHint(m_texts.saveHint));
    m_addCondition->setText(m_texts.addCondition);
    m_addGroup->setText(m_texts.addGroup);
    m_removeRow->setText(m_texts.removeRow);
    m_clearAll->setText(m_texts.clearAll);
    m_error->setText(m_texts.invalidValue);
    m_apply->setText(m_texts.apply);
    m_ok->setText(m_texts.ok);
    m_cancel->setText(m_texts.cancel);
    // The rows carry operator and caption texts too.
    Rebuild(m_current < RowCount() ? m_rows[static_cast<std::size_t>(m_current)].path : std::vector<int>());
}

void TFilterBuilderDialog::LoadFilter(const std::vector<TGridColumn>& columns, ValuesOf values,
                                      const TFilterNode& filter, int newColumn) {
    m_columns = columns;
    m_valuesOf = std::move(values);
    for (auto& [column, model] : m_valueModels)
        model->deleteLater();
    m_valueModels.clear();
    m_newColumn = std::clamp(newColumn, 0, std::max(0, static_cast<int>(columns.size()) - 1));
    m_root = DraftOf(filter.group ? filter : TFilterNode::Group(TFilterBoolOperator::And, {filter}));
    m_error->hide();
    Rebuild({});
    SetCurrentRow(0);
}

TFilterBuilderDialog::Draft TFilterBuilderDialog::DraftOf(const TFilterNode& node) const {
    Draft d;
    d.group = node.group;
    if (node.group) {
        d.boolOperator = node.boolOperator;
        for (const TFilterNode& child : node.children) {
            if (child.group || (child.column >= 0 && child.column < static_cast<int>(m_columns.size())))
                d.children.push_back(DraftOf(child));
        }
        return d;
    }
    d.column = node.column;
    d.op = node.op;
    std::tie(d.value, d.value2) = ConditionValueTexts(m_columns[static_cast<std::size_t>(node.column)], node);
    return d;
}

TFilterBuilderDialog::Draft* TFilterBuilderDialog::DraftAt(const std::vector<int>& path) {
    Draft* d = &m_root;
    for (int i : path) {
        if (i < 0 || static_cast<std::size_t>(i) >= d->children.size())
            return nullptr;
        d = &d->children[static_cast<std::size_t>(i)];
    }
    return d;
}

int TFilterBuilderDialog::RowOf(const std::vector<int>& path) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

QStringListModel* TFilterBuilderDialog::ValuesModel(int column) {
    QStringListModel*& model = m_valueModels[column];
    if (!model)
        model = new QStringListModel(m_valuesOf ? m_valuesOf(column) : QStringList(), this);
    return model;
}

void TFilterBuilderDialog::Rebuild(const std::vector<int>& currentPath) {
    // The rows are made anew in tree order, so that Tab walks them as they are shown.
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("rowsHost"));
    // A style sheet rather than a palette: the main window's style sheets would override the palette.
    host->setStyleSheet(
        QStringLiteral("QWidget#filterRow[current=\"true\"] { background: %1; }").arg(kCurrentRow.name()));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    m_rowsHost = host;
    m_rows.clear();
    AddRows(m_root, {}, 0);

    auto* footer = new QWidget(host);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(4 + kIndent, 2, 4, 2);
    m_footerButton = new QToolButton(footer);
    m_footerButton->setObjectName(QStringLiteral("footerAdd"));
    m_footerButton->setText(QStringLiteral("+"));
    m_footerButton->setToolTip(m_texts.addCondition);
    m_footerButton->setAccessibleName(m_texts.addCondition);
    m_footerLabel = new QLabel(m_texts.footerAddCondition, footer);
    m_footerLabel->setForegroundRole(QPalette::PlaceholderText);
    footerRow->addWidget(m_footerButton);
    footerRow->addWidget(m_footerLabel);
    footerRow->addStretch(1);
    layout->addWidget(footer);
    layout->addStretch(1);
    connect(m_footerButton, &QToolButton::clicked, this, [this] {
        SetCurrentRow(0);
        AddCondition();
    });

    QWidget* old = m_scroll->takeWidget();
    m_scroll->setWidget(host);
    if (old) {
        // Its fields no longer stand for the tree; a button of the old rows may be what asked for this.
        for (QObject* o : old->findChildren<QObject*>())
            o->disconnect(this);
        old->deleteLater();
    }

    // Tab: the file buttons, the rows' fields in order, the footer, then the buttons below.
    QList<QWidget*> chain = {m_open, m_save};
    for (const Row& row : m_rows) {
        for (QWidget* w : row.widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        }
    }
    chain << m_footerButton << m_addCondition << m_addGroup << m_removeRow << m_clearAll << m_apply << m_ok << m_cancel;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);

    const int current = RowOf(currentPath);
    m_current = current >= 0 ? current : std::min(m_current, RowCount() - 1);
    ShowCurrent();
    UpdateButtons();
}

void TFilterBuilderDialog::AddRows(Draft& draft, std::vector<int> path, int depth) {
    Row row;
    row.path = path;
    row.depth = depth;
    row.group = draft.group;
    row.widget = draft.group ? GroupRow(row, draft) : ConditionRow(row, draft);
    m_rowsHost->layout()->addWidget(row.widget);
    m_rows.push_back(row);
    if (!draft.group)
        return;
    for (std::size_t i = 0; i < draft.children.size(); ++i) {
        std::vector<int> childPath = path;
        childPath.push_back(static_cast<int>(i));
        AddRows(draft.children[i], childPath, depth + 1);
    }
}

QWidget* TFilterBuilderDialog::GroupRow(Row& row, Draft& draft) {
    QWidget* w = RowHost(m_rowsHost);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(4 + kIndent * row.depth, 1, 4, 1);
    if (row.path.empty()) {
        // The root's button offers what the buttons below do, right where the tree starts.
        auto* filter = new QToolButton(w);
        filter->setObjectName(QStringLiteral("rootButton"));
        filter->setText(m_texts.rootButton);
        filter->setPopupMode(QToolButton::InstantPopup);
        filter->setMinimumWidth(filter->fontMetrics().horizontalAdvance(m_texts.rootButton) + 24); // and its arrow
        auto* menu = new QMenu(filter);
        menu->addAction(m_texts.addCondition, this, [this] {
            SetCurrentRow(0);
            AddCondition();
        });
        menu->addAction(m_texts.addGroup, this, [this] {
            SetCurrentRow(0);
            AddGroup();
        });
        menu->addAction(m_texts.clearAll, this, &TFilterBuilderDialog::ClearAll);
        filter->setMenu(menu);
        h->addWidget(filter);
        auto* root = new QLabel(m_texts.rootGroupCaption, w);
        root->setForegroundRole(QPalette::PlaceholderText);
        h->addWidget(root);
    }
    row.boolBox = new QComboBox(w);
    row.boolBox->setObjectName(QStringLiteral("groupOperator"));
    for (const QString& text : m_texts.boolOperators)
        row.boolBox->addItem(text);
    row.boolBox->setCurrentIndex(static_cast<int>(draft.boolOperator));
    h->addWidget(row.boolBox);
    h->addWidget(new QLabel(m_texts.groupCaption, w));
    h->addStretch(1);
    const std::vector<int> path = row.path;
    connect(row.boolBox, &QComboBox::currentIndexChanged, this, [this, path](int index) {
        if (Draft* d = DraftAt(path); d && index >= 0)
            d->boolOperator = static_cast<TFilterBoolOperator>(index);
    });
    return w;
}

QWidget* TFilterBuilderDialog::ConditionRow(Row& row, Draft& draft) {
    QWidget* w = RowHost(m_rowsHost);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(4 + kIndent * row.depth, 1, 4, 1);
    row.column = new QComboBox(w);
    row.column->setObjectName(QStringLiteral("column"));
    for (const TGridColumn& c : m_columns)
        row.column->addItem(c.caption);
    row.column->setCurrentIndex(draft.column);
    row.op = new QComboBox(w);
    row.op->setObjectName(QStringLiteral("operator"));
    FillOperatorBox(row.op, m_texts, false);
    SelectOperator(row.op, draft.op);
    row.value = MakeValueBox(w, QStringLiteral("value"), m_texts.nullString);
    row.between = new QLabel(m_texts.boolOperators[0].toLower(), w);
    row.value2 = MakeValueBox(w, QStringLiteral("secondValue"), m_texts.nullString);
    SetValueList(row.value, ValuesModel(draft.column));
    SetValueList(row.value2, ValuesModel(draft.column));
    SetValueText(row.value, draft.value);
    SetValueText(row.value2, draft.value2);
    for (QWidget* field :
         {static_cast<QWidget*>(row.column), static_cast<QWidget*>(row.op), static_cast<QWidget*>(row.value),
          static_cast<QWidget*>(row.between), static_cast<QWidget*>(row.value2)})
        h->addWidget(field);
    h->addStretch(1);
    UpdateConditionRow(row, draft);

    const std::vector<int> path = row.path;
    QComboBox* value = row.value;
    QComboBox* value2 = row.value2;
    QLabel* between = row.between;
    connect(row.column, &QComboBox::currentIndexChanged, this, [this, path, value, value2](int column) {
        Draft* d = DraftAt(path);
        if (!d || column < 0)
            return;
        d->column = column;
        SetValueList(value, ValuesModel(column));
        SetValueList(value2, ValuesModel(column));
    });
    connect(row.op, &QComboBox::currentIndexChanged, this, [this, path, value, value2, between, op = row.op] {
        Draft* d = DraftAt(path);
        if (!d)
            return;
        d->op = OperatorIn(op).value_or(TFilterOperator::Equal);
        Row r;
        r.value = value;
        r.value2 = value2;
        r.between = between;
        UpdateConditionRow(r, *d);
    });
    connect(row.value, &QComboBox::editTextChanged, this, [this, path](const QString& text) {
        if (Draft* d = DraftAt(path))
            d->value = text;
    });
    connect(row.value2, &QComboBox::editTextChanged, this, [this, path](const QString& text) {
        if (Draft* d = DraftAt(path))
            d->value2 = text;
    });
    return w;
}

void TFilterBuilderDialog::UpdateConditionRow(const Row& row, const Draft& draft) {
    const int count = FilterValueCount(draft.op);
    row.value->setVisible(count != 0);
    row.between->setVisible(count == 2);
    row.value2->setVisible(count == 2);
}

void TFilterBuilderDialog::ShowCurrent() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        QWidget* w = m_rows[i].widget;
        const bool current = static_cast<int>(i) == m_current;
        if (w->property("current").toBool() == current)
            continue;
        w->setProperty("current", current);
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
}

void TFilterBuilderDialog::FollowFocus(QWidget* now) {
    if (!now || !m_rowsHost || !m_rowsHost->isAncestorOf(now))
        return;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].widget->isAncestorOf(now) && static_cast<int>(i) != m_current) {
            m_current = static_cast<int>(i);
            ShowCurrent();
            UpdateButtons();
            return;
        }
    }
}

void TFilterBuilderDialog::SetCurrentRow(int row) {
    if (m_rows.empty())
        return;
    m_current = std::clamp(row, 0, RowCount() - 1);
    ShowCurrent();
    UpdateButtons();
    const Row& r = m_rows[static_cast<std::size_t>(m_current)];
    QWidget* first = r.group ? static_cast<QWidget*>(r.boolBox) : static_cast<QWidget*>(r.column);
    first->setFocus(Qt::OtherFocusReason);
    m_scroll->ensureWidgetVisible(r.widget);
}

void TFilterBuilderDialog::UpdateButtons() {
    m_removeRow->setEnabled(m_current > 0);
    m_open->setEnabled(m_prompter != nullptr);
    m_save->setEnabled(m_prompter != nullptr);
}

bool TFilterBuilderDialog::RowIsGroup(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).group;
}

int TFilterBuilderDialog::RowDepth(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).depth;
}

QWidget* TFilterBuilderDialog::RowWidget(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).widget;
}

QComboBox* TFilterBuilderDialog::GroupBox(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).boolBox;
}

QComboBox* TFilterBuilderDialog::ColumnBox(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).column;
}

QComboBox* TFilterBuilderDialog::OperatorBox(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).op;
}

QComboBox* TFilterBuilderDialog::ValueBox(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).value;
}

QComboBox* TFilterBuilderDialog::SecondValueBox(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).value2;
}

void TFilterBuilderDialog::AddCondition() {
    if (m_columns.empty())
        return;
    const Row& current = m_rows.at(static_cast<std::size_t>(m_current));
    std::vector<int> groupPath = current.path;
    if (!current.group)
        groupPath.pop_back();
    Draft& group = *DraftAt(groupPath);
    Draft condition;
    condition.column = m_newColumn;
    group.children.push_back(condition);
    groupPath.push_back(static_cast<int>(group.children.size()) - 1);
    Rebuild(groupPath);
    SetCurrentRow(m_current);
}

void TFilterBuilderDialog::AddGroup() {
    if (m_columns.empty())
        return;
    const Row& current = m_rows.at(static_cast<std::size_t>(m_current));
    std::vector<int> groupPath = current.path;
    if (!current.group)
        groupPath.pop_back();
    Draft& parent = *DraftAt(groupPath);
    // A new group comes with its first condition, ready to be filled in.
    Draft group;
    group.group = true;
    Draft condition;
    condition.column = m_newColumn;
    group.children.push_back(condition);
    parent.children.push_back(group);
    groupPath.push_back(static_cast<int>(parent.children.size()) - 1);
    groupPath.push_back(0);
    Rebuild(groupPath);
    SetCurrentRow(m_current);
}

void TFilterBuilderDialog::RemoveRow() {
    if (m_current <= 0)
        return;
    std::vector<int> path = m_rows.at(static_cast<std::size_t>(m_current)).path;
    const int index = path.back();
    path.pop_back();
    Draft& parent = *DraftAt(path);
    parent.children.erase(parent.children.begin() + index);
    const int row = m_current;
    Rebuild({});
    SetCurrentRow(std::min(row, RowCount() - 1));
}

void TFilterBuilderDialog::ClearAll() {
    m_root = Draft();
    m_root.group = true;
    m_error->hide();
    Rebuild({});
    SetCurrentRow(0);
}

std::optional<TFilterNode> TFilterBuilderDialog::NodeOf(const Draft& draft, std::size_t& row, QWidget*& firstBad) {
    const Row& r = m_rows.at(row++);
    if (draft.group) {
        TFilterNode group = TFilterNode::Group(draft.boolOperator);
        bool valid = true;
        for (const Draft& child : draft.children) { // every child, so that every bad field is marked
            std::optional<TFilterNode> node = NodeOf(child, row, firstBad);
            if (node)
                group.children.push_back(std::move(*node));
            else
                valid = false;
        }
        return valid ? std::optional(group) : std::nullopt;
    }
    MarkInvalid(r.value, false);
    MarkInvalid(r.value2, false);
    int bad = 0;
    const std::optional<QVariantList> values = ParseConditionValues(
        m_columns.at(static_cast<std::size_t>(draft.column)), draft.op, draft.value, draft.value2, &bad);
    if (!values) {
        QComboBox* box = bad == 0 ? r.value : r.value2;
        MarkInvalid(box, true);
        if (!firstBad)
            firstBad = box;
        return std::nullopt;
    }
    return TFilterNode::Condition(draft.column, draft.op, *values);
}

std::optional<TFilterNode> TFilterBuilderDialog::Result() {
    std::size_t row = 0;
    QWidget* firstBad = nullptr;
    const std::optional<TFilterNode> root = NodeOf(m_root, row, firstBad);
    m_error->setVisible(!root);
    if (!root) {
        if (firstBad)
            firstBad->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return Pruned(*root);
}

bool TFilterBuilderDialog::PressApply() {
    const std::optional<TFilterNode> filter = Result();
    if (!filter)
        return false;
    if (onApply)
        onApply(*filter);
    return true;
}

bool TFilterBuilderDialog::PressOk() {
    if (!PressApply())
        return false;
    accept();
    return true;
}

bool TFilterBuilderDialog::SaveAs() {
    if (!m_prompter)
        return false;
    const std::optional<TFilterNode> filter = Result();
    if (!filter)
        return false;
    const TFileDialogSpec spec{m_texts.saveDialogCaption, QtFileFilter(m_texts.fileFilter), m_texts.fileExt, true};
    const std::optional<QString> path =
        m_prompter->SaveFile(this, spec, m_lastFile.isEmpty() ? m_texts.newFile : m_lastFile);
    if (!path)
        return false;
    const QString error = WriteFilterFile(*path, *filter, m_columns);
    if (!error.isEmpty()) {
        m_prompter->Error(
            this, QStringLiteral("\"%1\" could not be written: %2").arg(QDir::toNativeSeparators(*path), error));
        return false;
    }
    m_lastFile = *path;
    return true;
}

bool TFilterBuilderDialog::Open() {
    if (!m_prompter)
        return false;
    const TFileDialogSpec spec{m_texts.openDialogCaption, QtFileFilter(m_texts.fileFilter), m_texts.fileExt, false};
    const std::optional<QString> path = m_prompter->OpenFile(this, spec, m_lastFile);
    if (!path)
        return false;
    QString unreadable;
    const std::optional<TFilterNode> filter = ReadFilterFile(*path, m_columns, &unreadable);
    if (!filter) {
        m_prompter->Error(this, unreadable.isEmpty() ? m_texts.errorBuilding : unreadable);
        return false;
    }
    m_lastFile = *path;
    m_root = DraftOf(*filter);
    m_error->hide();
    Rebuild({});
    SetCurrentRow(0);
    return true;
}

} // namespace widgets
