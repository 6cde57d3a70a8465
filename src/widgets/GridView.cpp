#include "widgets/GridView.h"

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QShortcut>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace widgets {

namespace {

const char* const kRowsMime = "application/x-ztq-grid-rows";
const QColor kGridLine(218, 218, 218);
const QColor kOddRow(233, 241, 254);
const QColor kSelected(255, 128, 64);
const QColor kHeaderBack(255, 128, 0);
const QColor kHeaderText(0, 64, 128);
const QColor kFocusFrame(0, 64, 128);
constexpr int kFilterButtonWidth = 16;
constexpr int kRowHeight = 22;

QFont HeaderFont(bool bold) {
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    f.setBold(bold);
    return f;
}

// Whole-row painting: alternating backgrounds, the selection colour, and vertical lines only.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = selected ? kSelected : (index.row() % 2 ? kOddRow : QColor(Qt::white));
        if (const QVariant mark = index.data(Qt::BackgroundRole); !selected && mark.isValid())
            back = mark.value<QColor>();
        p->fillRect(option.rect, back);
        p->setPen(selected ? QColor(Qt::white) : option.palette.color(QPalette::Text));
        p->setFont(option.font);
        const QRect textRect = option.rect.adjusted(4, 0, -4, 0);
        const auto align = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
        // A keystroke in the quick search repaints every visible cell, so this is the grid's hot path. Cell
        // texts repeat a lot down a column (frequencies, symbol rates, "FTA"), and shaping a text is most
        // of drawing it: each distinct text is measured and laid out once, then drawn from the cache.
        const QFontMetrics& fm = option.fontMetrics;
        const QString text = index.data().toString();
        const TCellText& cell = CellText(fm, option.font, text);
        const bool fits = cell.width <= textRect.width();
        const QString elided = fits ? QString() : fm.elidedText(text, Qt::ElideRight, textRect.width());
        const int width = fits ? cell.width : fm.horizontalAdvance(elided);
        int x = textRect.left();
        if (align & Qt::AlignRight)
            x = textRect.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            x = textRect.left() + (textRect.width() - width) / 2;
        const int top = textRect.top() + (textRect.height() - fm.height()) / 2;
        if (!fits)
            p->drawText(QPoint(x, top + fm.ascent()), elided);
        else if (cell.laidOut)
            p->drawStaticText(QPoint(x, top), cell.layout);
        else
            p->drawText(QPoint(x, top + fm.ascent()), text);
        p->setPen(kGridLine);
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->restore();
    }

private:
    struct TCellText {
        QStaticText layout;
        bool laidOut = false; // a name's control bytes (a line break) would break the layout into lines
        int width = 0;
    };

    // Bounded, and forgets everything when the font changes.
    const TCellText& CellText(const QFontMetrics& fm, const QFont& font, const QString& text) const {
        if (font != m_cacheFont) {
            m_cells.clear();
            m_cacheFont = font;
        }
        if (const auto it = m_cells.constFind(text); it != m_cells.cend())
            return *it;
        if (m_cells.size() >= 8192)
            m_cells.clear();
        TCellText cell;
        cell.laidOut = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
        if (cell.laidOut) {
            cell.layout.setText(text);
            cell.layout.setTextFormat(Qt::PlainText);
            cell.layout.prepare(QTransform(), font);
        }
        cell.width = fm.horizontalAdvance(text);
        return *m_cells.insert(text, std::move(cell));
    }

    mutable QFont m_cacheFont;
    mutable QHash<QString, TCellText> m_cells;
};

} // namespace

// The column headers: orange captions, bold with the default background while the column is filtered,
// and a drop-down button per column when filtering is on.
class TGridHeader : public QHeaderView {
public:
    TGridHeader(TGridView* grid, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
        , m_grid(grid) {
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMinimumHeight(24);
    }

    std::function<void(int section)> onFilterButton;

    QRect ButtonRect(int section) const {
        const int x = sectionViewportPosition(section) + sectionSize(section) - kFilterButtonWidth - 1;
        return QRect(x, 2, kFilterButtonWidth - 2, height() - 4);
    }

    int CaptionWidth(int section, bool bold) const {
        const QString caption = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
        return QFontMetrics(HeaderFont(bold)).horizontalAdvance(caption) + 12 +
               (m_grid->FilteringEnabled() ? kFilterButtonWidth : 0);
    }

protected:
    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(std::max(24, QFontMetrics(HeaderFont(true)).height() + 8));
        return s;
    }

    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        if (!rect.isValid())
            return;
        p->save();
        const bool filtered = m_grid->IsColumnFiltered(section);
        if (filtered) {
            p->fillRect(rect, palette().button());
        } else {
            QLinearGradient g(rect.topLeft(), rect.bottomLeft());
            g.setColorAt(0, kHeaderBack.lighter(115));
            g.setColorAt(1, kHeaderBack);
            p->fillRect(rect, g);
        }
        p->setPen(filtered ? palette().color(QPalette::Mid) : kHeaderBack.darker(125));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());

        QRect text = rect.adjusted(5, 0, -4, 0);
        if (m_grid->FilteringEnabled())
            text.setRight(text.right() - kFilterButtonWidth);
        if (isSortIndicatorShown() && sortIndicatorSection() == section) {
            const QRect arrow(text.right() - 8, rect.center().y() - 3, 7, 6);
            text.setRight(text.right() - 11);
            QPainterPath tri;
            if (sortIndicatorOrder() == Qt::AscendingOrder) {
                tri.moveTo(arrow.left(), arrow.bottom());
                tri.lineTo(arrow.right(), arrow.bottom());
                tri.lineTo(arrow.center().x(), arrow.top());
            } else {
                tri.moveTo(arrow.left(), arrow.top());
                tri.lineTo(arrow.right(), arrow.top());
                tri.lineTo(arrow.center().x(), arrow.bottom());
            }
            p->fillPath(tri, filtered ? palette().color(QPalette::WindowText) : kHeaderText);
        }
        p->setFont(HeaderFont(filtered));
        p->setPen(filtered ? palette().color(QPalette::WindowText) : kHeaderText);
        const QString caption = model()->headerData(section, Qt::Horizontal).toString();
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(caption, Qt::ElideRight, text.width()));

        if (m_grid->FilteringEnabled()) {
            const QRect b = ButtonRect(section).translated(rect.left() - sectionViewportPosition(section), 0);
            p->setPen(filtered ? palette().color(QPalette::Mid) : kHeaderBack.darker(120));
            p->setBrush(filtered ? palette().color(QPalette::Highlight).lighter(170) : kHeaderBack.lighter(130));
            p->drawRoundedRect(b.adjusted(0, 1, 0, -1), 2, 2);
            QPainterPath tri;
            const QPointF c = QRectF(b).center();
            tri.moveTo(c.x() - 3.5, c.y() - 1.5);
            tri.lineTo(c.x() + 3.5, c.y() - 1.5);
            tri.lineTo(c.x(), c.y() + 2.5);
            p->fillPath(tri, filtered ? palette().color(QPalette::WindowText) : kHeaderText);
        }
        p->restore();
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (m_grid->FilteringEnabled() && e->button() == Qt::LeftButton) {
            const int section = logicalIndexAt(e->position().toPoint());
            if (section >= 0 && ButtonRect(section).contains(e->position().toPoint())) {
                if (onFilterButton)
                    onFilterButton(section);
                return;
            }
        }
        QHeaderView::mousePressEvent(e);
    }

private:
    TGridView* m_grid;
};

// The row indicator: a narrow column that marks the focused row.
class TRowIndicator : public QHeaderView {
public:
    explicit TRowIndicator(QWidget* parent)
        : QHeaderView(Qt::Vertical, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(kRowHeight);
        setSectionsClickable(true);
    }

protected:
    QSize sizeHint() const override { return QSize(14, QHeaderView::sizeHint().height()); }

    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        p->save();
        p->fillRect(rect, QColor(223, 232, 246));
        p->setPen(QColor(190, 205, 228));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
        if (view && view->currentIndex().isValid() && view->currentIndex().row() == section) {
            QPainterPath tri;
            const QPointF c = QRectF(rect).center();
            tri.moveTo(c.x() - 2.5, c.y() - 4.5);
            tri.lineTo(c.x() + 3, c.y());
            tri.lineTo(c.x() - 2.5, c.y() + 4.5);
            p->fillPath(tri, QColor(0, 64, 128));
        }
        p->restore();
    }
};

// The table itself: type-ahead search in a chosen column, the empty-grid text, the command keys, and the
// rule that the focused row is always shown selected.
class TGridTableView : public QTableView {
public:
    explicit TGridTableView(QWidget* parent)
        : QTableView(parent) {}

    int typeAheadColumn = -1;
    QString emptyText;
    std::function<void(TGridView::Command)> onCommand;
    std::function<void(int column)> onFilterDropDownKey;
    std::function<void()> onFilterBuilderKey;
    std::function<void(TGridView::Move)> onMoveKey;
    std::function<void()> onCopyKey;
    std::function<void()> onPasteKey;
    std::function<bool()> onStartDrag; // false: no drag now
    std::function<int(const QPoint&)> dropRowAt;
    std::function<void(int row)> onDrop;
    // Rows dragged out to be copied elsewhere, instead of moved here; and records of elsewhere dropped here.
    std::function<QMimeData*()> copyDragData;
    std::function<bool(const QMimeData&)> acceptsForeign;
    std::function<void(const QMimeData&)> onForeignDrop;
    int dropRow = -1; // where the drop line is drawn, or -1

    // While rows leave the view (a filter, a search, a refill), the selection model moves the focus marker
    // to a neighbouring row; that row must not become selected for it.
    bool holdSelection = false;

    // The focus marker stays on a selected row: after a toggle took its row out of the selection, or a
    // filter hid it, it goes to the nearest selected row, and without any to none. Delete, Edit, Enter,
    // Ctrl+C and the move keys then all act on the rows the user sees chosen.
    void KeepMarkerInSelection() {
        QItemSelectionModel* selection = selectionModel();
        const QModelIndex current = currentIndex();
        if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
            return;
        const int near = current.isValid() ? current.row() : 0;
        int best = -1;
        for (const QItemSelectionRange& range : selection->selection()) {
            const int row = std::clamp(near, range.top(), range.bottom());
            if (best < 0 || std::abs(row - near) < std::abs(best - near))
                best = row;
        }
        if (best < 0) {
            selection->clearCurrentIndex();
            viewport()->update();
            return;
        }
        const QModelIndex idx = model()->index(best, std::max(0, current.column()));
        selection->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        scrollTo(idx);
    }

    // After rows left: the selection model has moved the marker, to a row that may not be selected.
    void RowsRemoved() {
        m_rowsLeaving = false;
        if (!holdSelection)
            KeepMarkerInSelection();
    }

    // The focused row's whole width, in viewport coordinates.
    QRect RowRect(int row) const {
        if (row < 0 || !model() || model()->columnCount() == 0)
            return {};
        const int last = model()->columnCount() - 1;
        const int left = columnViewportPosition(horizontalHeader()->logicalIndex(0));
        const int lastLogical = horizontalHeader()->logicalIndex(last);
        const int right = columnViewportPosition(lastLogical) + columnWidth(lastLogical);
        const int top = rowViewportPosition(row);
        return QRect(QPoint(left, top), QPoint(right - 1, top + rowHeight(row) - 1));
    }

    // A focused row that is not highlighted invites a Delete on a record the user cannot see is meant.
    void SelectFocusedRow() {
        const QModelIndex current = currentIndex();
        if (!current.isValid() || selectionModel()->isRowSelected(current.row(), current.parent()))
            return;
        const auto mode = selectionMode() == QAbstractItemView::SingleSelection || !selectionModel()->hasSelection()
                              ? QItemSelectionModel::ClearAndSelect
                              : QItemSelectionModel::Select;
        selectionModel()->select(current, mode | QItemSelectionModel::Rows);
    }

    void keyboardSearch(const QString& search) override {
        QAbstractItemModel* m = model();
        const int rows = m ? m->rowCount() : 0;
        if (rows == 0 || search.isEmpty())
            return;
        if (!m_typed.isValid() || m_typed.elapsed() > QApplication::keyboardInputInterval())
            m_search.clear();
        m_typed.start();
        m_search += search;
        const QModelIndex current = currentIndex();
        const int column = typeAheadColumn >= 0 ? typeAheadColumn : (current.isValid() ? current.column() : 0);
        // A new search starts after the focused row, so that typing one letter again steps through
        // the rows that begin with it; a longer search may match the focused row itself.
        const int start = current.isValid() ? (m_search.size() == 1 ? current.row() + 1 : current.row()) : 0;
        for (int i = 0; i < rows; ++i) {
            const int row = (start + i) % rows;
            const QModelIndex idx = m->index(row, column);
            if (idx.data().toString().startsWith(m_search, Qt::CaseInsensitive)) {
                selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                scrollTo(idx);
                return;
            }
        }
    }

    QMimeData* NewDragData() const {
        auto* data = new QMimeData;
        data->setData(kRowsMime, QByteArray::number(reinterpret_cast<quintptr>(this)));
        return data;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // The filter interface without a mouse: F4 opens the focused column's drop-down, as in a combo
        // box, and Ctrl+Shift+F the filter builder.
        if (e->key() == Qt::Key_F4 && plain && onFilterDropDownKey) {
            onFilterDropDownKey(std::max(0, currentIndex().column()));
            return;
        }
        // Alt+Up, Alt+Down, Alt+Home, Alt+End move the selected records.
        if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && onMoveKey) {
            switch (e->key()) {
            case Qt::Key_Up:
                onMoveKey(TGridView::Move::Up);
                return;
            case Qt::Key_Down:
                onMoveKey(TGridView::Move::Down);
                return;
            case Qt::Key_Home:
                onMoveKey(TGridView::Move::Top);
                return;
            case Qt::Key_End:
                onMoveKey(TGridView::Move::Bottom);
                return;
            default:
                break;
            }
        }
        if (e->matches(QKeySequence::Copy) && onCopyKey) {
            onCopyKey();
            return;
        }
        if (e->matches(QKeySequence::Paste) && onPasteKey) {
            onPasteKey();
            return;
        }
        if (e->key() == Qt::Key_F && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
            onFilterBuilderKey) {
            onFilterBuilderKey();
            return;
        }
        if (plain && onCommand) {
            switch (e->key()) {
            case Qt::Key_Insert:
                onCommand(TGridView::Command::Insert);
                return;
            case Qt::Key_Delete:
                onCommand(TGridView::Command::Delete);
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                onCommand(TGridView::Command::Edit);
                return;
            default:
                break;
            }
        }
        QTableView::keyPressEvent(e);
        KeepMarkerInSelection(); // Ctrl+Space may have taken the focused row out of the selection
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        // The focus frame goes round the whole row.
        viewport()->update(RowRect(previous.row()));
        viewport()->update(RowRect(current.row()));
        // A click sets the selection itself (Ctrl+click may deselect on purpose).
        if (QGuiApplication::mouseButtons() != Qt::NoButton || holdSelection || m_rowsLeaving)
            return;
        SelectFocusedRow();
    }

    // Ctrl+arrows, Ctrl+Home and Ctrl+End move and select as the keys without Ctrl do: a focus marker that
    // wanders off without the selection leaves Delete acting on rows that have scrolled out of sight.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
        if (event && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if ((key->modifiers() & Qt::ControlModifier) && IsMoveKey(key->key())) {
                const QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier,
                                      key->text());
                return QTableView::selectionCommand(index, &plain);
            }
        }
        return QTableView::selectionCommand(index, event);
    }

    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override {
        m_rowsLeaving = true; // before the selection model moves the focus marker
        QTableView::rowsAboutToBeRemoved(parent, start, end);
    }

    void focusInEvent(QFocusEvent* e) override {
        QTableView::focusInEvent(e); // may focus the first row of a grid that had none
        SelectFocusedRow();
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent* e) override {
        QTableView::focusOutEvent(e);
        viewport()->update();
    }

    void mousePressEvent(QMouseEvent* e) override {
        // A left click below the last row clears the selection; a right click there keeps it for the menu.
        if (e->button() == Qt::LeftButton && !indexAt(e->position().toPoint()).isValid()) {
            setFocus(Qt::MouseFocusReason);
            selectionModel()->clearSelection();
            selectionModel()->clearCurrentIndex();
            viewport()->update();
            return;
        }
        QTableView::mousePressEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        QTableView::mouseReleaseEvent(e);
        KeepMarkerInSelection(); // a Ctrl+click may have taken the focused row out of the selection
    }

    void startDrag(Qt::DropActions) override {
        if (copyDragData) {
            auto* drag = new QDrag(this);
            drag->setMimeData(copyDragData());
            drag->exec(Qt::CopyAction);
            return;
        }
        if (!onStartDrag || !onStartDrag())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(NewDragData());
        drag->exec(Qt::MoveAction);
        dropRow = -1;
        viewport()->update();
    }

    // Only rows of this very grid are dropped here.
    bool OwnDrag(const QMimeData* data) const {
        return data && data->data(kRowsMime) == QByteArray::number(reinterpret_cast<quintptr>(this));
    }

    bool ForeignDrag(const QMimeData* data) const {
        return data && !OwnDrag(data) && acceptsForeign && onForeignDrop && acceptsForeign(*data);
    }

    void dragEnterEvent(QDragEnterEvent* e) override {
        if (ForeignDrag(e->mimeData())) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else if (OwnDrag(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }

    void dragMoveEvent(QDragMoveEvent* e) override {
        if (ForeignDrag(e->mimeData())) { // copied records are appended: no place to point at
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return;
        }
        if (!OwnDrag(e->mimeData()) || !dropRowAt) {
            e->ignore();
            return;
        }
        dropRow = dropRowAt(e->position().toPoint());
        e->acceptProposedAction();
        viewport()->update();
        QTableView::dragMoveEvent(e); // scrolls near the edges
        e->acceptProposedAction();
    }

    void dragLeaveEvent(QDragLeaveEvent* e) override {
        dropRow = -1;
        viewport()->update();
        QTableView::dragLeaveEvent(e);
    }

    void dropEvent(QDropEvent* e) override {
        if (ForeignDrag(e->mimeData())) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            // The drag's data is gone once the drop returns: the copy runs on its own.
            auto data = std::make_shared<QMimeData>();
            for (const QString& format : e->mimeData()->formats())
                data->setData(format, e->mimeData()->data(format));
            QTimer::singleShot(0, this, [this, data] {
                if (onForeignDrop)
                    onForeignDrop(*data);
            });
            return;
        }
        if (!OwnDrag(e->mimeData()) || !dropRowAt) {
            e->ignore();
            return;
        }
        const int row = dropRowAt(e->position().toPoint());
        dropRow = -1;
        e->accept();
        viewport()->update();
        // Moving rebuilds the rows; not while Qt is still delivering the drop.
        QTimer::singleShot(0, this, [this, row] {
            if (onDrop)
                onDrop(row);
        });
    }

    void paintEvent(QPaintEvent* e) override {
        QTableView::paintEvent(e);
        if (dropRow >= 0 && model()) {
            // The drop line between two rows.
            const int rows = model()->rowCount();
            const int y = rows == 0        ? 0
                          : dropRow < rows ? rowViewportPosition(dropRow)
                                           : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
            QPainter p(viewport());
            p.setPen(QPen(QColor(0, 64, 128), 2));
            p.drawLine(0, std::max(1, y), viewport()->width(), std::max(1, y));
        }
        if (model() && model()->rowCount() == 0 && !emptyText.trimmed().isEmpty()) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop, emptyText);
        }
        if (hasFocus()) {
            // Where the keys act: a frame round the focused row, or round the whole grid without one.
            QPainter p(viewport());
            p.setPen(QPen(kFocusFrame, 2));
            p.setBrush(Qt::NoBrush);
            const QRect row = RowRect(currentIndex().row());
            const QRect frame = row.isValid() ? row : viewport()->rect();
            p.drawRect(frame.adjusted(1, 1, -1, -1));
        }
    }

private:
    static bool IsMoveKey(int key) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

    bool m_rowsLeaving = false;
    QString m_search;
    QElapsedTimer m_typed;
};

TGridView::TGridView(QWidget* parent)
    : QWidget(parent)
    , m_model(new TGridModel(this))
    , m_proxy(new TGridProxy(m_model, this))
    , m_search(new QLineEdit(this))
    , m_table(new TGridTableView(this))
    , m_header(new TGridHeader(this, m_table)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table, 1);

    m_table->setHorizontalHeader(m_header);
    m_table->setVerticalHeader(new TRowIndicator(m_table));
    m_table->setModel(m_proxy);
    m_table->setItemDelegate(new TGridDelegate(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setTabKeyNavigation(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->emptyText = m_filterTexts.noData;
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setSortIndicatorShown(true);
    m_table->setSortingEnabled(true);
    m_table->viewport()->installEventFilter(this);

    m_header->onFilterButton = [this](int section) { OpenFilterDropDown(section); };
    m_table->onFilterDropDownKey = [this](int column) {
        if (m_filtering && column < ColumnCount())
            OpenFilterDropDown(column);
    };
    m_table->onFilterBuilderKey = [this] {
        if (m_filtering)
            OpenFilterBuilder();
    };
    SetUpFiltering();
    SetUpArranging();

    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit RecordDoubleClicked(m_proxy->mapToSource(index).row());
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, &TGridView::ShowPopup);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TGridView::TrackSelection);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { m_table->verticalHeader()->viewport()->update(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { m_table->RowsRemoved(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        m_selectionOrder.clear();
        m_selectionMembers.clear();
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        // A column the user dragged keeps its new share from now on.
        if (!m_sharing && section < static_cast<int>(m_naturalWidths.size()))
            m_naturalWidths[static_cast<std::size_t>(section)] = newSize;
    });
}

TGridView::~TGridView() = default;

void TGridView::SetUpArranging() {
    // The quick search stands above the grid; Ctrl+F goes there, Escape back to the rows.
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_search);
    connect(m_search, &QLineEdit::textChanged, this, &TGridView::SetSearchText);
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->viewport()->setAcceptDrops(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    m_table->setDropIndicatorShown(false); // the table draws its own line between rows
    m_table->onMoveKey = [this](Move move) { MoveSelected(move); };
    m_table->onCopyKey = [this] { CopySelection(); };
    m_table->onStartDrag = [this] {
        if (!m_moveHandler)
            return false;
        if (!InOwnOrder()) {
            emit MoveRefused();
            return false;
        }
        emit DragStarted();
        return true;
    };
    m_table->dropRowAt = [this](const QPoint& pos) { return DropRowAt(pos); };
    m_table->onDrop = [this](int row) { MoveSelected(Move::Before, BeforeShownRow(row)); };
}

void TGridView::SetCopyDragData(std::function<QMimeData*()> data) {
    m_table->copyDragData = std::move(data);
}

void TGridView::SetForeignDrop(std::function<bool(const QMimeData&)> accepts,
                               std::function<void(const QMimeData&)> drop) {
    m_table->acceptsForeign = std::move(accepts);
    m_table->onForeignDrop = std::move(drop);
}

QMimeData* TGridView::NewDragData() const {
    return m_table->NewDragData();
}

QTableView* TGridView::Table() const {
    return m_table;
}

void TGridView::SetColumns(std::vector<TGridColumn> columns) {
    m_model->SetColumns(std::move(columns));
    m_proxy->ColumnsChanged();
    m_naturalWidths.clear();
    for (int c = 0; c < ColumnCount(); ++c)
        m_naturalWidths.push_back(m_header->CaptionWidth(c, true));
    ShareWidths();
}

int TGridView::ColumnCount() const {
    return m_model->columnCount();
}

const TGridColumn& TGridView::Column(int column) const {
    return m_model->Columns().at(static_cast<std::size_t>(column));
}

void TGridView::SetColumnCaption(int column, const QString& caption) {
    m_model->SetColumnCaption(column, caption);
    FilterChanged(); // the filter bar names the column
}

void TGridView::SetColumnFormat(int column, const QString& format) {
    m_model->SetColumnFormat(column, format);
    m_proxy->ColumnsChanged(); // a number is compared as it is shown
}

void TGridView::SetMultiSelect(bool multi) {
    m_table->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TGridView::SetFilteringEnabled(bool enabled) {
    m_filtering = enabled;
    if (!enabled)
        ClearFilter();
    m_header->viewport()->update();
}

void TGridView::SetTypeAheadColumn(int column) {
    m_table->typeAheadColumn = column;
}

void TGridView::SetEmptyText(const QString& text) {
    m_emptyText = text;
    m_table->emptyText = EmptyText();
    m_table->viewport()->update();
}

void TGridView::SetLocale(const QLocale& locale) {
    m_model->SetLocale(locale);
    m_proxy->ColumnsChanged(); // a pattern on a number column matches the text shown, decimal point and all
    FilterChanged();           // numbers in the filter bar
}

void TGridView::BeginUpdate() {
    m_model->BeginUpdate();
}

void TGridView::EndUpdate() {
    m_model->EndUpdate();
    if (!m_model->Updating())
        m_table->SelectFocusedRow();
}

void TGridView::SetRecordCount(int count) {
    m_model->SetRecordCount(count);
}

int TGridView::RecordCount() const {
    return m_model->RecordCount();
}

void TGridView::SetValue(int record, int column, QVariant value) {
    m_model->SetValue(record, column, std::move(value));
}

QVariant TGridView::Value(int record, int column) const {
    return m_model->Value(record, column);
}

QString TGridView::DisplayText(int record, int column) const {
    return m_model->DisplayText(record, column);
}

int TGridView::FocusedRecordIndex() const {
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

int TGridView::FocusedRowIndex() const {
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TGridView::SetFocusedRecordIndex(int record) {
    const int column = std::max(0, m_table->currentIndex().column());
    const QModelIndex idx = m_proxy->mapFromSource(m_model->index(record, column));
    if (!idx.isValid())
        return;
    m_table->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(idx);
}

void TGridView::SetFocusedRowIndex(int row) {
    const int rows = m_proxy->rowCount();
    if (rows == 0) {
        m_table->selectionModel()->clearCurrentIndex();
        return;
    }
    row = std::clamp(row, 0, rows - 1);
    const QModelIndex idx = m_proxy->index(row, std::max(0, m_table->currentIndex().column()));
    m_table->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(idx);
}

void TGridView::TrackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    // By ranges of rows, with a set for membership: selecting or clearing thousands of rows stays linear.
    for (const QItemSelectionRange& range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_selectionMembers.erase(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    }
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int record = m_proxy->mapToSource(m_proxy->index(row, 0)).row();
            if (m_selectionMembers.insert(record).second)
                m_selectionOrder.push_back(record);
        }
    }
    if (m_selectionOrder.size() > 2 * m_selectionMembers.size() + 64) { // drop what was deselected
        std::erase_if(m_selectionOrder, [this](int record) { return !m_selectionMembers.count(record); });
        std::unordered_set<int> seen;
        std::erase_if(m_selectionOrder, [&seen](int record) { return !seen.insert(record).second; });
    }
}

QList<int> TGridView::SelectedRecordIndexes() const {
    std::unordered_set<int> selected;
    for (const QItemSelectionRange& range : m_table->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected.insert(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    }
    // A record deselected and selected again is in the order twice: its last selection counts.
    QList<int> ordered;
    for (auto it = m_selectionOrder.rbegin(); it != m_selectionOrder.rend(); ++it) {
        if (m_selectionMembers.count(*it) && selected.erase(*it) > 0)
            ordered.prepend(*it);
    }
    std::vector<int> rest(selected.begin(), selected.end()); // selected without our noticing: record order
    std::sort(rest.begin(), rest.end());
    for (int record : rest)
        ordered.append(record);
    return ordered;
}

void TGridView::SelectRecord(int record, bool addToSelection) {
    const QModelIndex idx = m_proxy->mapFromSource(m_model->index(record, 0));
    if (!idx.isValid())
        return;
    const auto mode = addToSelection && m_table->selectionMode() == QAbstractItemView::ExtendedSelection
                          ? QItemSelectionModel::Select
                          : QItemSelectionModel::ClearAndSelect;
    m_table->selectionModel()->setCurrentIndex(idx, mode | QItemSelectionModel::Rows);
}

void TGridView::ClearSelection() {
    m_table->selectionModel()->clearSelection();
    m_selectionOrder.clear();
    m_selectionMembers.clear();
}

int TGridView::RowCount() const {
    return m_proxy->rowCount();
}

int TGridView::RecordAtRow(int row) const {
    const QModelIndex idx = m_proxy->index(row, 0);
    return idx.isValid() ? m_proxy->mapToSource(idx).row() : -1;
}

int TGridView::RowOfRecord(int record) const {
    const QModelIndex idx = m_proxy->mapFromSource(m_model->index(record, 0));
    return idx.isValid() ? idx.row() : -1;
}

void TGridView::SortByColumn(int column, Qt::SortOrder order) {
    m_table->sortByColumn(column, order);
}

void TGridView::FitColumns() {
    const QFontMetrics fm(m_table->font());
    // The advances of the Latin-1 characters, each asked of the font once per fitting: the font's lookup of
    // a single character costs thousands of instructions.
    std::array<int, 256> latin1Advances;
    latin1Advances.fill(-1);
    const auto advance = [&](QChar ch) {
        if (ch.unicode() >= latin1Advances.size())
            return fm.horizontalAdvance(ch);
        int& known = latin1Advances[ch.unicode()];
        if (known < 0)
            known = fm.horizontalAdvance(ch);
        return known;
    };
    m_naturalWidths.assign(static_cast<std::size_t>(ColumnCount()), 0);
    const int records = m_model->RecordCount();
    for (int c = 0; c < ColumnCount(); ++c) {
        int width = m_header->CaptionWidth(c, true);
        // Measuring every cell of thousands of rows is slow; the widest text is among the extremes of a
        // numeric column and among the longest texts of a text column.
        QStringList candidates;
        if (Column(c).kind != TColumnKind::Text) {
            double lo = 0, hi = 0;
            bool any = false;
            for (int r = 0; r < records; ++r) {
                const QVariant& v = m_model->CellOf(r, c);
                if (!v.isValid())
                    continue;
                const double d = CellNumber(v);
                lo = any ? std::min(lo, d) : d;
                hi = any ? std::max(hi, d) : d;
                any = true;
            }
            if (any)
                candidates << m_model->DisplayTextOf(lo, c) << m_model->DisplayTextOf(hi, c);
        } else {
            std::vector<std::pair<qsizetype, int>> longest;
            longest.reserve(static_cast<std::size_t>(records));
            for (int r = 0; r < records; ++r) {
                const QVariant& v = m_model->CellOf(r, c);
                const qsizetype length = v.typeId() == QMetaType::QString
                                             ? static_cast<const QString*>(v.constData())->size()
                                             : v.toString().size();
                longest.emplace_back(length, r);
            }
            const auto keep = std::min<std::size_t>(longest.size(), 12);
            std::partial_sort(longest.begin(), longest.begin() + static_cast<long>(keep), longest.end(),
                              [](const auto& a, const auto& b) { return a.first > b.first; });
            for (std::size_t i = 0; i < keep; ++i)
                candidates << m_model->DisplayText(longest[i].second, c);
        }
        // Texts repeat down a column (the same satellite, the same codec): each is measured once. Laying a
        // text out is the dear part of measuring it, so the candidates are ranked by the sum of their
        // characters' advances, and only the widest three are laid out.
        candidates.removeDuplicates();
        if (candidates.size() > 3) {
            std::vector<std::pair<int, qsizetype>> estimates;
            for (qsizetype i = 0; i < candidates.size(); ++i) {
                int sum = 0;
                for (const QChar ch : candidates[i])
                    sum += advance(ch);
                estimates.emplace_back(sum, i);
            }
            std::partial_sort(estimates.begin(), estimates.begin() + 3, estimates.end(),
                              [](const auto& a, const auto& b) { return a.first > b.first; });
            QStringList widest;
            for (std::size_t i = 0; i < 3; ++i)
                widest << candidates[estimates[i].second];
            candidates = widest;
        }
        for (const QString& text : candidates)
            width = std::max(width, fm.horizontalAdvance(text) + 14);
        m_naturalWidths[static_cast<std::size_t>(c)] = width;
    }
    ShareWidths();
}

void TGridView::ShareWidths() {
    const int columns = ColumnCount();
    if (columns == 0 || static_cast<int>(m_naturalWidths.size()) != columns)
        return;
    const int available = m_table->viewport()->width();
    if (available <= 0)
        return;
    double total = 0;
    for (int w : m_naturalWidths)
        total += w;
    // Extra room is shared in proportion. When the columns do not fit, each keeps its natural width and
    // the grid scrolls sideways: a cut frequency or PID is worse than a scroll bar.
    const bool fits = total <= available;
    m_sharing = true;
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        const double natural = m_naturalWidths[static_cast<std::size_t>(c)];
        int w = static_cast<int>(natural);
        if (fits)
            w = c == columns - 1 ? available - used : static_cast<int>(std::lround(natural * available / total));
        w = std::max(w, 24);
        m_header->resizeSection(c, w);
        used += w;
    }
    m_sharing = false;
}

bool TGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_search->clear();
        m_table->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        ShareWidths();
    return QWidget::eventFilter(watched, event);
}

void TGridView::ShowPopup(const QPoint& pos) {
    // A right click on a row outside the selection acts on that row; on a selected row, and below the last
    // row, on the selection as it is.
    const QModelIndex idx = m_table->indexAt(pos);
    if (!idx.isValid()) {
        m_table->KeepMarkerInSelection();
    } else if (!m_table->selectionModel()->isRowSelected(idx.row(), {})) {
        m_table->selectionModel()->setCurrentIndex(idx,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_table->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    }
    if (m_popup)
        m_popup->exec(m_table->viewport()->mapToGlobal(pos));
}

void TGridView::ChangeShownRows(const std::function<void()>& change) {
    const bool held = m_table->holdSelection;
    const bool countHeld = m_countHeld;
    m_table->holdSelection = true;
    m_countHeld = true;
    change();
    m_table->holdSelection = held;
    m_countHeld = countHeld;
    if (!held)
        m_table->KeepMarkerInSelection();
    if (!countHeld)
        UpdateShownCount();
}

void TGridView::SetCommandHandler(std::function<void(Command)> handler) {
    m_table->onCommand = std::move(handler);
}

void TGridView::SetPasteHandler(std::function<void()> handler) {
    m_table->onPasteKey = std::move(handler);
}

} // namespace widgets
