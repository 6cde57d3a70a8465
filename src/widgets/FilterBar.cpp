#include "widgets/FilterBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace widgets {

TFilterBar::TFilterBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("filterBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(223, 232, 246));
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clearFilter"));
    m_clear->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_clear->setAutoRaise(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("filterText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMinimumWidth(40);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    m_builder = new QToolButton(this);
    m_builder->setObjectName(QStringLiteral("openFilterBuilder"));
    m_builder->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_builder->setAutoRaise(true);
    layout->addWidget(m_clear);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_builder);
    connect(m_clear, &QToolButton::clicked, this, &TFilterBar::ClearClicked);
    connect(m_builder, &QToolButton::clicked, this, &TFilterBar::BuilderClicked);
    SetTexts(TFilterTexts());
}

void TFilterBar::SetTexts(const TFilterTexts& texts) {
    m_clear->setToolTip(texts.clearAll);
    m_clear->setAccessibleName(texts.clearAll);
    m_builder->setText(texts.builderCaption + QStringLiteral("..."));
}

void TFilterBar::SetFilterText(const QString& text) {
    m_text = text;
    m_label->setToolTip(text);
    m_label->setAccessibleName(text);
    Elide();
}

void TFilterBar::Elide() {
    // A long filter is cut at the end; the tool tip has it whole.
    m_label->setText(m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(m_label->width(), 40)));
}

bool TFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::Resize)
        Elide();
    return QWidget::eventFilter(watched, event);
}

void TFilterBar::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    emit BuilderClicked();
}

} // namespace widgets
