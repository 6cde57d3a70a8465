#include "widgets/FilterDropDown.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace widgets {

TFilterDropDown::TFilterDropDown(QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    // A parent makes the popup belong to the main window (it closes with it and the window manager
    // keeps it above); Qt::Popup gives the grab that turns a click outside into a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    layout->addWidget(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("values"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true); // thousands of values
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);
    connect(m_search, &QLineEdit::textChanged, this, &TFilterDropDown::Narrow);
}

void TFilterDropDown::SetEntries(int fixed, const QStringList& entries, const QList<int>& ticked) {
    m_fixed = fixed;
    m_list->clear();
    m_list->addItems(entries);
    QFont italic = m_list->font();
    italic.setItalic(true);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (i < fixed) {
            item->setFont(italic);
            continue;
        }
        // Drawn with a check box, but never toggled by the list itself: a click on the text chooses.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(Qt::CheckStateRole, ticked.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TFilterDropDown::Open(const QPoint& globalPos, int width) {
    const int rowHeight = std::max(m_list->sizeHintForRow(0), 16);
    const int rows = std::clamp(m_list->count(), 1, 16);
    const int w = std::max(width, std::min(m_list->sizeHintForColumn(0) + 40, 480));
    resize(w, rows * rowHeight + 2 * m_list->frameWidth() + m_search->sizeHint().height() + 10);
    QPoint at = globalPos;
    if (const QScreen* s = screen()) { // keep it on the screen
        const QRect area = s->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w)));
        if (at.y() + height() > area.bottom())
            at.setY(std::max(area.top(), at.y() - height()));
    }
    move(at);
    show();
    m_search->setFocus(Qt::PopupFocusReason);
}

QList<int> TFilterDropDown::Ticked() const {
    QList<int> ticked;
    for (int i = m_fixed; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ticked << i;
    }
    return ticked;
}

void TFilterDropDown::Toggle(int entry) {
    if (entry < m_fixed || entry >= m_list->count())
        return;
    QListWidgetItem* item = m_list->item(entry);
    const bool ticked = item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
    item->setData(Qt::CheckStateRole, ticked ? Qt::Unchecked : Qt::Checked);
    m_toggled = true;
    emit TicksChanged(Ticked());
}

void TFilterDropDown::Choose(int entry) {
    // Closed first: choosing "(Custom...)" may open a modal dialog of its own.
    close();
    if (entry >= 0)
        emit EntryChosen(entry);
}

void TFilterDropDown::Narrow(const QString& text) {
    const QString wanted = text.trimmed();
    int first = -1;
    for (int i = m_fixed; i < m_list->count(); ++i) {
        const bool shown = wanted.isEmpty() || m_list->item(i)->text().contains(wanted, Qt::CaseInsensitive);
        m_list->setRowHidden(i, !shown);
        if (shown && first < 0)
            first = i;
    }
    // Return after typing takes the first value that fits, and nothing when none does.
    m_list->setCurrentRow(wanted.isEmpty() ? 0 : first);
}

bool TFilterDropDown::InCheckBox(const QListWidgetItem* item, const QPoint& pos) const {
    const QRect rect = m_list->visualItemRect(item);
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_list) +
                    2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 4;
    return pos.x() < rect.left() + box;
}

void TFilterDropDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // After ticking, Return means done: the ticks are already applied.
        if (m_toggled)
            close();
        else
            Choose(m_list->currentRow());
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool TFilterDropDown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The list and the line edit keep these to themselves; the popup decides.
            keyPressEvent(key);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (watched == m_search) { // into the list, which moves its current row
                m_list->setFocus(Qt::OtherFocusReason);
                QKeyEvent copy(key->type(), key->key(), key->modifiers());
                QCoreApplication::sendEvent(m_list, &copy);
                return true;
            }
            break;
        case Qt::Key_Space:
            if (watched == m_list && key->modifiers() == Qt::NoModifier) {
                Toggle(m_list->currentRow());
                return true;
            }
            break;
        default:
            // Typing in the list goes on in the search field.
            if (watched == m_list && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_search->setFocus(Qt::OtherFocusReason);
                m_search->insert(key->text());
                return true;
            }
            break;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        QListWidgetItem* item = m_list->itemAt(pos);
        if (mouse->button() == Qt::LeftButton && item) {
            const int entry = m_list->row(item);
            if (entry >= m_fixed && (InCheckBox(item, pos) || (mouse->modifiers() & Qt::ControlModifier)))
                Toggle(entry);
            else
                Choose(entry);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace widgets
