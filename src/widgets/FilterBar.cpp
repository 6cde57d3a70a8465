#include "widgets/FilterBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace widgets {

namespace {

// The style makes a new icon with its pixmaps at every call; every grid has a filter bar, and one icon
// serves them all. Kept by the application object, so that it goes with it.
QIcon ClearIcon(QStyle* style) {
    const char* const key = "ztqFilterBarClearIcon";
    QVariant icon = qApp->property(key);
    if (!icon.isValid()) {
        icon = style->standardIcon(QStyle::SP_DialogCloseButton);
        qApp->setProperty(key, icon);
    }
    return icon.value<QIcon>();
}

} // namespace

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
    m_clear->setIcon(ClearIcon(style()));
    m_clear->setAutoRaise(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("filterText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMinimumWidth(40);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("shownCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_builder = new QToolButton(this);
    m_builder->setObjectName(QStringLiteral("openFilterBuilder"));
    m_builder->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_builder->setAutoRaise(true);
    layout->addWidget(m_clear);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_count);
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
    // A filter of thousands of conditions reads as a text of hundreds of kilobytes; laying all of it out
    // for a tool tip or an elided line would hold up the window, and nobody reads that far.
    constexpr qsizetype kShown = 2000;
    const QString shown = text.size() > kShown ? text.left(kShown) + QChar(0x2026) : text;
    m_label->setToolTip(shown);
    m_label->setAccessibleName(shown);
    Elide();
}

void TFilterBar::SetCountText(const QString& text) {
    m_count->setText(text);
}

QString TFilterBar::CountText() const {
    return m_count->text();
}

void TFilterBar::Elide() {
    // A long filter is cut at the end; the tool tip has it whole.
    const int width = std::max(m_label->width(), 40);
    // No line is wider than a few hundred characters: the rest need not be measured.
    const qsizetype enough = std::max<qsizetype>(64, width / 2);
    const QString text = m_text.size() > enough ? m_text.left(enough) + QChar(0x2026) : m_text;
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, width));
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
