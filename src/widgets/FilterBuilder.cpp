/*
 * Edits a filter as a tree of AND/OR groups and conditions held in Draft nodes under m_root.
 * Rebuild flattens the tree in pre-order into m_rows, where each row keeps its path of child
 * indices and its depth. Only the rows in sight get widgets: LayoutRows binds a small pool of View
 * row widgets to rows as the view scrolls, and each field's signal writes through the view's bound
 * row into its Draft. Result turns the drafts back into a TFilterNode and marks fields whose
 * values do not parse; Apply, OK and Save all go through it.
 */
#include "widgets/FilterBuilder.h"

#include "widgets/FilterFile.h"
#include "widgets/FilterWidgets.h"
#include "widgets/Prompter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

// Pixels of left margin per depth level. The footer is indented by one level, and the content
// width grows by one step per level of the deepest row.
constexpr int kIndent = 24;
// Background of the current row, applied through the viewport's style sheet.
const QColor kCurrentRow(221, 232, 246);

// Buttons here are not auto-default, so a button that gets focus does not take the default role
// from OK.
QPushButton* Button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The rows' place in the dialog: the vertical scroll bar counts rows, the horizontal one pixels; the
// dialog lays the row widgets out whenever either moves or the view changes its size.
class TBuilderRows : public QAbstractScrollArea {
public:
    // The area itself takes no focus, so Tab stops only on fields.
    explicit TBuilderRows(QWidget* parent)
        : QAbstractScrollArea(parent) {
        setFocusPolicy(Qt::NoFocus);
        viewport()->setBackgroundRole(QPalette::Base);
        viewport()->setAutoFillBackground(true);
        // A style sheet rather than a palette: the main window's style sheets would override the palette.
        viewport()->setStyleSheet(
            QStringLiteral("QWidget#filterRow[current=\"true\"] { background: %1; }").arg(kCurrentRow.name()));
    }

    // The dialog sets this to LayoutRows, which reads both scroll bars' values and places the row
    // widgets.
    std::function<void()> onLayout;

protected:
    // The base class is not asked to scroll the viewport; LayoutRows moves each row widget to its
    // new place instead.
    void scrollContentsBy(int, int) override {
        if (onLayout)
            onLayout();
    }
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        if (onLayout)
            onLayout();
    }
};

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

    m_view = new TBuilderRows(this);
    m_view->setObjectName(QStringLiteral("rows"));
    m_view->onLayout = [this] { LayoutRows(); };
    layout->addWidget(m_view, 1);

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

    // Focus changes anywhere in the application arrive here; FollowFocus ignores those outside the
    // rows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
    resize(760, 400); // room for a between two groups deep, inside the smallest main window
    // The root must be a group before Retext builds the rows: the add actions pop the last index
    // off a condition row's path, and the root's path is empty.
    m_root.group = true;
    Retext();
}

TFilterBuilderDialog::~TFilterBuilderDialog() = default;

void TFilterBuilderDialog::SetTexts(const TFilterTexts& texts) {
    m_texts = texts;
    Retext();
}

// The file buttons depend on the prompter, so their enabled state is refreshed.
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
    // The row widgets carry operator and caption texts too: new ones are made with the new texts.
    ResetViews();
    // The current row is kept by its path. Before the first Rebuild there are no rows, so the
    // empty path, the root, is used.
    Rebuild(m_current < RowCount() ? m_rows[static_cast<std::size_t>(m_current)].path : std::vector<int>());
}

void TFilterBuilderDialog::LoadFilter(const std::vector<TGridColumn>& columns, ValuesOf values,
                                      const TFilterNode& filter, int newColumn) {
    m_columns = columns;
    m_valuesOf = std::move(values);
    // Each column's value list is made anew from the new values function. The old models go with
    // deleteLater, since the old row widgets may still show them until ResetViews replaces those
    // widgets.
    for (auto& [column, model] : m_valueModels)
        model->deleteLater();
    m_valueModels.clear();
    // The column is clamped into range: with 5 columns, 9 gives 4; with none it is 0, and
    // AddCondition then does nothing.
    m_newColumn = std::clamp(newColumn, 0, std::max(0, static_cast<int>(columns.size()) - 1));
    // A bare condition is wrapped in an AND group, so the root row is always a group.
    m_root = DraftOf(filter.group ? filter : TFilterNode::Group(TFilterBoolOperator::And, {filter}));
    m_error->hide();
    ResetViews(); // the columns' captions may have changed
    Rebuild({});
    SetCurrentRow(0);
}

// Conditions whose column index lies outside m_columns are dropped; groups are kept, even when
// that leaves them empty.
TFilterBuilderDialog::Draft TFilterBuilderDialog::DraftOf(const TFilterNode& node) const {
    Draft d;
    d.group = node.group;
    if (node.group) {
        d.boolOperator = node.boolOperator;
        d.children.reserve(node.children.size());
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

// The path holds child indices from the root: the empty path is the root, and {1, 0} is the first
// child of the root's second child. Any index out of range gives null.
TFilterBuilderDialog::Draft* TFilterBuilderDialog::DraftAt(const std::vector<int>& path) {
    Draft* d = &m_root;
    for (int i : path) {
        if (i < 0 || static_cast<std::size_t>(i) >= d->children.size())
            return nullptr;
        d = &d->children[static_cast<std::size_t>(i)];
    }
    return d;
}

// Null for a view bound to no row (-1) or to an index past the end, so a field's signal from such
// a view changes nothing.
TFilterBuilderDialog::Draft* TFilterBuilderDialog::DraftOfView(const View* view) {
    if (!view || view->bound < 0 || view->bound >= RowCount())
        return nullptr;
    return DraftAt(m_rows[static_cast<std::size_t>(view->bound)].path);
}

int TFilterBuilderDialog::RowOf(const std::vector<int>& path) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

// One model per column, made on first use and kept until LoadFilter; without a values function the
// list is empty. operator[] inserts a null entry, which the reference then fills.
QStringListModel* TFilterBuilderDialog::ValuesModel(int column) {
    QStringListModel*& model = m_valueModels[column];
    if (!model)
        model = new QStringListModel(m_valuesOf ? m_valuesOf(column) : QStringList(), this);
    return model;
}

// Every view is unbound because row indices now stand for other nodes. The current row is the one
// at currentPath, or the old index clamped when that path is gone: 3 rows and an old index of 5
// give row 2.
void TFilterBuilderDialog::Rebuild(const std::vector<int>& currentPath) {
    // The rows in tree order; the row widgets show them again from scratch.
    m_rows.clear();
    m_maxDepth = 0;
    std::vector<int> path;
    AddRows(m_root, path, 0);
    for (const std::unique_ptr<View>& view : m_views)
        view->bound = -1;
    const int current = RowOf(currentPath);
    m_current = current >= 0 ? current : std::clamp(m_current, 0, RowCount() - 1);
    LayoutRows();
    ShowCurrent();
    UpdateButtons();
}

// A group comes before its children. path is one shared vector, grown before each child and shrunk
// after it. A root holding a condition and a group with one condition gives paths {}, {0}, {1},
// {1, 0} at depths 0, 1, 1, 2.
void TFilterBuilderDialog::AddRows(const Draft& draft, std::vector<int>& path, int depth) {
    m_rows.push_back({path, depth, draft.group});
    m_maxDepth = std::max(m_maxDepth, depth);
    if (!draft.group)
        return;
    for (std::size_t i = 0; i < draft.children.size(); ++i) {
        path.push_back(static_cast<int>(i));
        AddRows(draft.children[i], path, depth + 1);
        path.pop_back();
    }
}

// Each view carries the fields of every row kind, and Bind shows the ones the bound row needs. The
// widget is a child of the viewport; the View itself is owned by m_views.
TFilterBuilderDialog::View* TFilterBuilderDialog::NewView() {
    auto owned = std::make_unique<View>();
    View* view = owned.get();
    QWidget* w = new QWidget(m_view->viewport());
    w->setObjectName(QStringLiteral("filterRow"));
    w->setAttribute(Qt::WA_StyledBackground);
    view->widget = w;
    view->layout = new QHBoxLayout(w);
    view->layout->setContentsMargins(4, 1, 4, 1);

    // The root's button offers what the buttons below do, right where the tree starts.
    view->rootButton = new QToolButton(w);
    view->rootButton->setObjectName(QStringLiteral("rootButton"));
    view->rootButton->setText(m_texts.rootButton);
    view->rootButton->setPopupMode(QToolButton::InstantPopup);
    view->rootButton->setMinimumWidth(view->rootButton->fontMetrics().horizontalAdvance(m_texts.rootButton) +
                                      24); // and its arrow
    auto* menu = new QMenu(view->rootButton);
    // Row 0 is made current first, so the new condition or group goes into the root group.
    menu->addAction(m_texts.addCondition, this, [this] {
        SetCurrentRow(0);
        AddCondition();
    });
    menu->addAction(m_texts.addGroup, this, [this] {
        SetCurrentRow(0);
        AddGroup();
    });
    menu->addAction(m_texts.clearAll, this, &TFilterBuilderDialog::ClearAll);
    view->rootButton->setMenu(menu);
    view->rootLabel = new QLabel(m_texts.rootGroupCaption, w);
    view->rootLabel->setForegroundRole(QPalette::PlaceholderText);

    view->boolBox = new QComboBox(w);
    view->boolBox->setObjectName(QStringLiteral("groupOperator"));
    for (const QString& text : m_texts.boolOperators)
        view->boolBox->addItem(text);
    view->groupCaption = new QLabel(m_texts.groupCaption, w);

    view->column = new QComboBox(w);
    view->column->setObjectName(QStringLiteral("column"));
    for (const TGridColumn& c : m_columns)
        view->column->addItem(c.caption);
    view->op = new QComboBox(w);
    view->op->setObjectName(QStringLiteral("operator"));
    FillOperatorBox(view->op, m_texts, false);
    view->value = MakeValueBox(w, QStringLiteral("value"), m_texts.nullString);
    view->between = new QLabel(m_texts.boolOperators[0].toLower(), w);
    view->value2 = MakeValueBox(w, QStringLiteral("secondValue"), m_texts.nullString);
    for (QWidget* field :
         {static_cast<QWidget*>(view->rootButton), static_cast<QWidget*>(view->rootLabel),
          static_cast<QWidget*>(view->boolBox), static_cast<QWidget*>(view->groupCaption),
          static_cast<QWidget*>(view->column), static_cast<QWidget*>(view->op), static_cast<QWidget*>(view->value),
          static_cast<QWidget*>(view->between), static_cast<QWidget*>(view->value2)})
        view->layout->addWidget(field);
    view->layout->addStretch(1);

    // The fields write into the node of the row the widget shows at the moment.
    connect(view->boolBox, &QComboBox::currentIndexChanged, this, [this, view](int index) {
        if (Draft* d = DraftOfView(view); d && index >= 0)
            d->boolOperator = static_cast<TFilterBoolOperator>(index);
    });
    // A new column also gets its own value list in both value boxes.
    connect(view->column, &QComboBox::currentIndexChanged, this, [this, view](int column) {
        Draft* d = DraftOfView(view);
        if (!d || column < 0)
            return;
        d->column = column;
        SetValueList(view->value, ValuesModel(column));
        SetValueList(view->value2, ValuesModel(column));
    });
    connect(view->op, &QComboBox::currentIndexChanged, this, [this, view] {
        Draft* d = DraftOfView(view);
        if (!d)
            return;
        // An operator that is not recognised falls back to Equal.
        d->op = OperatorIn(view->op).value_or(TFilterOperator::Equal);
        UpdateConditionRow(*view, *d);
    });
    // Typing clears the draft's invalid flag, so the mark is not drawn again when the row is bound
    // anew.
    connect(view->value, &QComboBox::editTextChanged, this, [this, view](const QString& text) {
        if (Draft* d = DraftOfView(view)) {
            d->value = text;
            d->bad = false;
        }
    });
    connect(view->value2, &QComboBox::editTextChanged, this, [this, view](const QString& text) {
        if (Draft* d = DraftOfView(view)) {
            d->value2 = text;
            d->bad2 = false;
        }
    });

    // The rows are measured once per set of texts, since ResetViews sets m_rowHeight back to 0.
    if (m_rowHeight == 0) {
        // Every row is as high as the highest kind (the root's, with its button), and a condition at the
        // top level is as wide as its fields.
        for (QWidget* part : {static_cast<QWidget*>(view->rootButton), static_cast<QWidget*>(view->rootLabel),
                              static_cast<QWidget*>(view->boolBox), static_cast<QWidget*>(view->groupCaption)})
            part->hide();
        m_rowWidth = w->sizeHint().width();
        for (QWidget* part : {static_cast<QWidget*>(view->rootButton), static_cast<QWidget*>(view->rootLabel),
                              static_cast<QWidget*>(view->boolBox), static_cast<QWidget*>(view->groupCaption)})
            part->show();
        m_rowHeight = std::max(w->sizeHint().height(), w->minimumSizeHint().height());
    }
    // The widget stays hidden until LayoutRows binds it to a row and places it.
    w->hide();
    m_views.push_back(std::move(owned));
    return view;
}

// Throws away the row widgets and the footer so they are made again with the current texts and
// columns; NewView then measures the rows again.
void TFilterBuilderDialog::ResetViews() {
    for (const std::unique_ptr<View>& view : m_views) {
        // A field of the old widgets may be what asked for this.
        view->widget->hide();
        // The old widgets' signals are cut from the dialog before deletion, so nothing they emit
        // while going can write into a draft.
        for (QObject* o : view->widget->findChildren<QObject*>())
            o->disconnect(this);
        view->widget->deleteLater();
    }
    m_views.clear();
    m_rowHeight = 0;
    if (m_footer)
        m_footer->deleteLater();
    m_footer = new QWidget(m_view->viewport());
    auto* footerRow = new QHBoxLayout(m_footer);
    // Indented like the root's children, since its button adds a condition to the root.
    footerRow->setContentsMargins(4 + kIndent, 2, 4, 2);
    m_footerButton = new QToolButton(m_footer);
    m_footerButton->setObjectName(QStringLiteral("footerAdd"));
    m_footerButton->setText(QStringLiteral("+"));
    m_footerButton->setToolTip(m_texts.addCondition);
    m_footerButton->setAccessibleName(m_texts.addCondition);
    m_footerLabel = new QLabel(m_texts.footerAddCondition, m_footer);
    m_footerLabel->setForegroundRole(QPalette::PlaceholderText);
    footerRow->addWidget(m_footerButton);
    footerRow->addWidget(m_footerLabel);
    footerRow->addStretch(1);
    connect(m_footerButton, &QToolButton::clicked, this, [this] {
        SetCurrentRow(0);
        AddCondition();
    });
    m_footer->hide();
}

// Fills a view's fields from the row's draft, and does nothing when the row's path no longer leads
// to a draft.
void TFilterBuilderDialog::Bind(View& view, int row) {
    const Row& r = m_rows.at(static_cast<std::size_t>(row));
    const Draft* d = DraftAt(r.path);
    if (!d)
        return;
    QWidget* focused = QApplication::focusWidget();
    if (view.bound != row && focused && view.widget->isAncestorOf(focused))
        m_view->viewport()->setFocus(Qt::OtherFocusReason); // the field would be another row's
    view.bound = row;
    // Filling the fields must not run their handlers, which would write the values back into the
    // draft and swap value lists; the blockers hold until Bind returns.
    const QSignalBlocker quiet[] = {QSignalBlocker(view.boolBox), QSignalBlocker(view.column), QSignalBlocker(view.op),
                                    QSignalBlocker(view.value), QSignalBlocker(view.value2)};
    // Depth 2 gives a left margin of 4 + 2 × 24 = 52 pixels.
    view.layout->setContentsMargins(4 + kIndent * r.depth, 1, 4, 1);
    // The root row shows its button and caption besides the group's fields.
    const bool root = r.path.empty();
    view.rootButton->setVisible(root);
    view.rootLabel->setVisible(root);
    view.boolBox->setVisible(r.group);
    view.groupCaption->setVisible(r.group);
    view.column->setVisible(!r.group);
    view.op->setVisible(!r.group);
    if (r.group) {
        view.boolBox->setCurrentIndex(static_cast<int>(d->boolOperator));
        view.value->hide();
        view.between->hide();
        view.value2->hide();
        return;
    }
    view.column->setCurrentIndex(d->column);
    SelectOperator(view.op, d->op);
    QStringListModel* values = ValuesModel(d->column);
    // Only a change of column replaces the lists, so rebinding to a row with the same column
    // leaves the boxes' models as they are.
    if (view.value->model() != values) {
        SetValueList(view.value, values);
        SetValueList(view.value2, values);
    }
    SetValueText(view.value, d->value);
    SetValueText(view.value2, d->value2);
    MarkInvalid(view.value, d->bad);
    MarkInvalid(view.value2, d->bad2);
    UpdateConditionRow(view, *d);
}

// Sets both scroll ranges, keeps exactly shown + 3 views, binds rows from one above the first in
// sight to one below the last, places them and the footer, and builds the Tab chain. A viewport
// 200 pixels high with rows 25 high gives shown = 8; 20 rows plus the footer give a range of 0 to
// 13.
void TFilterBuilderDialog::LayoutRows() {
    if (m_views.empty())
        NewView(); // measures the rows
    const int rowHeight = std::max(m_rowHeight, 1);
    QWidget* viewport = m_view->viewport();
    const int shown = std::max(1, viewport->height() / rowHeight); // fully in sight
    const int total = RowCount() + 1;                              // and the footer
    QScrollBar* vertical = m_view->verticalScrollBar();
    {
        // Blocked so that a value clamped by the new range does not run LayoutRows again from
        // within itself; the value is read further down.
        const QSignalBlocker quiet(vertical);
        vertical->setRange(0, std::max(0, total - shown));
        vertical->setPageStep(shown);
        vertical->setSingleStep(1);
    }
    // The width of a top-level condition, plus the indent of the deepest row and a small margin.
    const int contentWidth = m_rowWidth + kIndent * m_maxDepth + 8;
    QScrollBar* horizontal = m_view->horizontalScrollBar();
    {
        const QSignalBlocker quiet(horizontal);
        horizontal->setRange(0, std::max(0, contentWidth - viewport->width()));
        horizontal->setPageStep(viewport->width());
        horizontal->setSingleStep(20);
    }
    const int first = vertical->value();
    const int x = -horizontal->value();
    const int width = std::max(viewport->width(), contentWidth);
    // The rows in sight, and one more at each edge, so that Tab and Shift+Tab always find the next field
    // (focusing it scrolls it into sight).
    const int from = std::max(0, first - 1);
    const int to = std::min(RowCount() - 1, first + shown + 1);
    // The bound rows run from first - 1 to first + shown + 1, which is at most shown + 3 rows.
    // With row % size as the slot, no two of them share a view.
    const int needed = shown + 3;
    if (static_cast<int>(m_views.size()) != needed) {
        while (static_cast<int>(m_views.size()) < needed)
            NewView();
        while (static_cast<int>(m_views.size()) > needed) {
            const std::unique_ptr<View> view = std::move(m_views.back());
            m_views.pop_back();
            for (QObject* o : view->widget->findChildren<QObject*>())
                o->disconnect(this);
            view->widget->hide();
            view->widget->deleteLater();
        }
        for (const std::unique_ptr<View>& view : m_views)
            view->bound = -1; // each row has another widget now
    }
    std::vector<bool> used(m_views.size(), false);
    QList<QWidget*> chain = {m_open, m_save};
    for (int row = from; row <= to; ++row) {
        const std::size_t slot = static_cast<std::size_t>(row) % m_views.size();
        View& view = *m_views[slot];
        used[slot] = true;
        if (view.bound != row)
            Bind(view, row);
        view.widget->setGeometry(x, (row - first) * rowHeight, width, rowHeight);
        view.widget->show();
        // Only the row widget's direct children that take Tab focus and are not hidden join the
        // chain.
        for (QWidget* w : view.widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden())
                chain << w;
        }
    }
    // A view not needed now is hidden and unbound; focus inside it first moves to the viewport.
    for (std::size_t slot = 0; slot < m_views.size(); ++slot) {
        if (!used[slot]) {
            QWidget* focused = QApplication::focusWidget();
            if (focused && m_views[slot]->widget->isAncestorOf(focused))
                viewport->setFocus(Qt::OtherFocusReason);
            m_views[slot]->widget->hide();
            m_views[slot]->bound = -1;
        }
    }
    const int footerRow = RowCount();
    // The footer is the row after the last, shown within the same bounds as the bound rows.
    const bool footer = footerRow >= from && footerRow <= first + shown + 1;
    if (footer) {
        m_footer->setGeometry(x, (footerRow - first) * rowHeight, width,
                              std::max(rowHeight, m_footer->sizeHint().height()));
        m_footer->show();
        chain << m_footerButton;
    } else {
        m_footer->hide();
    }
    // Tab: the file buttons, the rows' fields in order, the footer, then the buttons below. The row widgets
    // show other rows as the view scrolls, so the order is kept here rather than in Qt's focus chain.
    chain << m_addCondition << m_addGroup << m_removeRow << m_clearAll << m_apply << m_ok << m_cancel;
    m_tabChain = chain;
    ShowCurrent();
}

// Finds the chain entry that is or holds the focus widget, then the next visible, enabled entry in
// that direction, wrapping at the ends: with 12 entries and focus at 11, Tab tries 0 first. Focus
// outside the chain is left to Qt. When no other entry qualifies, focus stays and the key is still
// consumed.
bool TFilterBuilderDialog::focusNextPrevChild(bool next) {
    QWidget* now = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; now && i < m_tabChain.size(); ++i) {
        if (m_tabChain[i] == now || m_tabChain[i]->isAncestorOf(now)) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return QDialog::focusNextPrevChild(next);
    const qsizetype count = m_tabChain.size();
    for (qsizetype step = 1; step < count; ++step) {
        QWidget* w = m_tabChain[(at + (next ? step : count - step)) % count];
        if (w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void TFilterBuilderDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutRows();
}

// Scrolls as little as needed: with first row 10 and 8 shown, row 20 gives the value 13, which
// puts row 20 last in sight.
void TFilterBuilderDialog::EnsureRowVisible(int row) {
    const int rowHeight = std::max(m_rowHeight, 1);
    const int shown = std::max(1, m_view->viewport()->height() / rowHeight);
    QScrollBar* vertical = m_view->verticalScrollBar();
    const int first = vertical->value();
    if (row < first)
        vertical->setValue(row);
    else if (row >= first + shown)
        vertical->setValue(row - shown + 1);
}

// Scrolls the row into sight and lays out so that some view is bound to it; null for a row index
// out of range.
TFilterBuilderDialog::View* TFilterBuilderDialog::ViewOf(int row) {
    if (row < 0 || row >= RowCount())
        return nullptr;
    EnsureRowVisible(row);
    LayoutRows();
    for (const std::unique_ptr<View>& view : m_views) {
        if (view->bound == row)
            return view.get();
    }
    return nullptr;
}

void TFilterBuilderDialog::UpdateConditionRow(const View& view, const Draft& draft) {
    const int count = FilterValueCount(draft.op);
    view.value->setVisible(count != 0);
    view.between->setVisible(count == 2);
    view.value2->setVisible(count == 2);
}

// The style sheet reads the current property only when the widget is polished again, so each
// changed widget is unpolished and polished; unchanged ones are left alone.
void TFilterBuilderDialog::ShowCurrent() {
    for (const std::unique_ptr<View>& view : m_views) {
        QWidget* w = view->widget;
        const bool current = view->bound >= 0 && view->bound == m_current;
        if (w->property("current").toBool() == current)
            continue;
        w->setProperty("current", current);
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
}

// Focus moving into a row widget makes that row current and scrolls it fully into sight.
void TFilterBuilderDialog::FollowFocus(QWidget* now) {
    if (!now || !m_view->viewport()->isAncestorOf(now))
        return;
    for (const std::unique_ptr<View>& view : m_views) {
        if (view->bound >= 0 && view->widget->isAncestorOf(now)) {
            const int row = view->bound;
            if (row != m_current) {
                m_current = row;
                ShowCurrent();
                UpdateButtons();
            }
            EnsureRowVisible(row); // Tab into the row half in sight at an edge scrolls it in
            return;
        }
    }
    if (m_footer->isAncestorOf(now))
        EnsureRowVisible(std::min(RowCount(), m_view->verticalScrollBar()->maximum() + 1));
}

// Focuses the row's first field: the operator box of a group or the column box of a condition. The
// focus change then reaches FollowFocus too.
void TFilterBuilderDialog::SetCurrentRow(int row) {
    if (m_rows.empty())
        return;
    m_current = std::clamp(row, 0, RowCount() - 1);
    ShowCurrent();
    UpdateButtons();
    View* view = ViewOf(m_current);
    if (!view)
        return;
    QWidget* first = RowIsGroup(m_current) ? static_cast<QWidget*>(view->boolBox) : static_cast<QWidget*>(view->column);
    first->setFocus(Qt::OtherFocusReason);
}

void TFilterBuilderDialog::UpdateButtons() {
    // Row 0, the root, cannot be removed.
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

// These accessors scroll the row into sight, and return null when the row is of the other kind.
QWidget* TFilterBuilderDialog::RowWidget(int row) {
    View* view = ViewOf(row);
    return view ? view->widget : nullptr;
}

QComboBox* TFilterBuilderDialog::GroupBox(int row) {
    View* view = ViewOf(row);
    return view && RowIsGroup(row) ? view->boolBox : nullptr;
}

QComboBox* TFilterBuilderDialog::ColumnBox(int row) {
    View* view = ViewOf(row);
    return view && !RowIsGroup(row) ? view->column : nullptr;
}

QComboBox* TFilterBuilderDialog::OperatorBox(int row) {
    View* view = ViewOf(row);
    return view && !RowIsGroup(row) ? view->op : nullptr;
}

QComboBox* TFilterBuilderDialog::ValueBox(int row) {
    View* view = ViewOf(row);
    return view && !RowIsGroup(row) ? view->value : nullptr;
}

QComboBox* TFilterBuilderDialog::SecondValueBox(int row) {
    View* view = ViewOf(row);
    return view && !RowIsGroup(row) ? view->value2 : nullptr;
}

// The new condition goes to the end of the current row if that row is a group, or else to the end
// of its parent group: with {1, 0} current, it is added at {1, 1}. Rebuild makes it current, and
// SetCurrentRow focuses its column box.
void TFilterBuilderDialog::AddCondition() {
    // A condition needs a column, so nothing is added without columns.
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

// With the root current and two children in it, the new group is {2} and its condition {2, 0},
// which becomes current.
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

// The current row and its subtree are removed. The row index is kept, so the next row in tree
// order takes its place, or the last row when none follows.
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

// The root becomes an empty group; the error label goes too, since no field is marked any more.
void TFilterBuilderDialog::ClearAll() {
    m_root = Draft();
    m_root.group = true;
    m_error->hide();
    Rebuild({});
    SetCurrentRow(0);
}

// row counts nodes in the same pre-order as AddRows, so at is this node's index in m_rows. Every
// child is built even after one fails, so every bad field gets its draft flag. Only the first bad
// row and field are reported, and one bad condition fails every group above it.
std::optional<TFilterNode> TFilterBuilderDialog::NodeOf(Draft& draft, std::size_t& row, int& firstBadRow,
                                                        int& firstBadField) {
    const int at = static_cast<int>(row++);
    if (draft.group) {
        TFilterNode group = TFilterNode::Group(draft.boolOperator);
        group.children.reserve(draft.children.size());
        bool valid = true;
        for (Draft& child : draft.children) { // every child, so that every bad field is marked
            std::optional<TFilterNode> node = NodeOf(child, row, firstBadRow, firstBadField);
            if (node)
                group.children.push_back(std::move(*node));
            else
                valid = false;
        }
        return valid ? std::optional(group) : std::nullopt;
    }
    int bad = 0;
    const std::optional<QVariantList> values = ParseConditionValues(
        m_columns.at(static_cast<std::size_t>(draft.column)), draft.op, draft.value, draft.value2, &bad);
    // bad names the failing field, 0 for the first value and 1 for the second; a valid condition
    // clears both flags.
    draft.bad = !values && bad == 0;
    draft.bad2 = !values && bad == 1;
    if (!values) {
        if (firstBadRow < 0) {
            firstBadRow = at;
            firstBadField = bad;
        }
        return std::nullopt;
    }
    return TFilterNode::Condition(draft.column, draft.op, *values);
}

std::optional<TFilterNode> TFilterBuilderDialog::Result() {
    std::size_t row = 0;
    int badRow = -1, badField = 0;
    const std::optional<TFilterNode> root = NodeOf(m_root, row, badRow, badField);
    // The marks are in the rows' data: the row widgets show them again.
    for (const std::unique_ptr<View>& view : m_views)
        view->bound = -1;
    LayoutRows();
    m_error->setVisible(!root);
    if (!root) {
        // ViewOf scrolls the first bad row into sight before its field gets focus.
        if (View* view = ViewOf(badRow))
            (badField == 0 ? view->value : view->value2)->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return Pruned(*root);
}

// Applies the filter without closing. Returns false when a value is refused, and the dialog then
// shows the marks.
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

// The filter is validated first, so only a tree that parses is written. The suggested name is the
// last file used or the new-file text, and m_lastFile changes only after a successful write.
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

// An unreadable file shows only read.name; other failures show the building error, with the reason
// below it when there is one. A filter read in replaces the whole tree, and the root becomes
// current.
bool TFilterBuilderDialog::Open() {
    if (!m_prompter)
        return false;
    const TFileDialogSpec spec{m_texts.openDialogCaption, QtFileFilter(m_texts.fileFilter), m_texts.fileExt, false};
    const std::optional<QString> path = m_prompter->OpenFile(this, spec, m_lastFile);
    if (!path)
        return false;
    const TFltRead read = ReadFilterFile(*path, m_columns);
    if (!read.filter) {
        const QString why = FltProblemText(read, m_columns, m_texts);
        if (read.problem == TFltProblem::Unreadable)
            m_prompter->Error(this, read.name);
        else
            m_prompter->Error(this, why.isEmpty() ? m_texts.errorBuilding : m_texts.errorBuilding + u'\n' + why);
        return false;
    }
    m_lastFile = *path;
    m_root = DraftOf(*read.filter);
    m_error->hide();
    Rebuild({});
    SetCurrentRow(0);
    return true;
}

} // namespace widgets
