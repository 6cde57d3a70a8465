#include "FilterDropDown.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

TFilterDropDown::TFilterDropDown(QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    // A parent makes the popup belong to the main window (it closes with it and the window manager
    // keeps it above); Qt::Popup gives the grab that turns a click outside into a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("values"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->installEventFilter(this);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Choose(m_list->row(item)); });
}

void TFilterDropDown::SetEntries(int fixed, const QStringList& entries) {
    m_list->clear();
    m_list->addItems(entries);
    QFont italic = m_list->font();
    italic.setItalic(true);
    for (int i = 0; i < fixed && i < m_list->count(); ++i)
        m_list->item(i)->setFont(italic);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TFilterDropDown::Open(const QPoint& globalPos, int width) {
    const int rowHeight = std::max(m_list->sizeHintForRow(0), 16);
    const int rows = std::clamp(m_list->count(), 1, 16);
    const int w = std::max(width, m_list->sizeHintForColumn(0) + 30);
    resize(w, rows * rowHeight + 2 * m_list->frameWidth() + 6);
    QPoint at = globalPos;
    if (const QScreen* s = screen()) { // keep it on the screen
        const QRect area = s->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w)));
        if (at.y() + height() > area.bottom())
            at.setY(std::max(area.top(), at.y() - height()));
    }
    move(at);
    show();
    m_list->setFocus(Qt::PopupFocusReason);
}

void TFilterDropDown::Choose(int entry) {
    // Closed first: choosing "(Custom...)" may open a modal dialog of its own.
    close();
    if (entry >= 0)
        emit EntryChosen(entry);
}

void TFilterDropDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(m_list->currentRow());
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool TFilterDropDown::eventFilter(QObject* watched, QEvent* event) {
    // The list view keeps Escape and Return to itself (and ignores them); the popup decides.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
