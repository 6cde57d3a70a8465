/*
 * Shows the lock-key states and the insert/overwrite mode as a row of labels. A lit key is an
 * enabled label, and an unlit one is a disabled, greyed label. An application-wide event filter
 * refreshes them after each key release and toggles the overwrite flag on Insert. A timer covers
 * lock changes made outside the program. SetText can rename any indicator, and each change redraws
 * it at once through Refresh.
 */
#include "widgets/KeyIndicators.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "widgets/LockStates.h"

namespace widgets {

namespace {

QLabel* Indicator(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(40);
    return l;
}

void Light(QLabel* label, bool on) {
    label->setEnabled(on);
}

} // namespace

TKeyIndicators::TKeyIndicators(QWidget* parent)
    : QWidget(parent)
    , m_capsLabel(Indicator(QStringLiteral("CAPS"), this))
    , m_numLabel(Indicator(QStringLiteral("NUM"), this))
    , m_scrollLabel(Indicator(QStringLiteral("SCRL"), this))
    , m_insertLabel(Indicator(QStringLiteral("INS"), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    for (QLabel* l : {m_capsLabel, m_numLabel, m_scrollLabel, m_insertLabel})
        row->addWidget(l);
    // Filters events for every object in the application, so key releases in any window of the
    // program reach eventFilter.
    qApp->installEventFilter(this);
    // Lock keys can change in other programs too; look again now and then.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TKeyIndicators::Refresh);
    // 750 ms polling catches changes that produce no key event here, at the cost of a short delay.
    timer->start(750);
    Refresh();
}

bool TKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    // Only deliveries to widgets are counted, so a release is acted on once per widget receiver.
    // Any key release triggers a refresh, not only the lock keys.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Insert release toggles the mode; auto-repeat and Shift+Insert or
        // Ctrl+Insert leave it alone.
        if (key->key() == Qt::Key_Insert && !key->isAutoRepeat() && key->modifiers() == Qt::NoModifier)
            m_overwrite = !m_overwrite;
        Refresh();
    }
    return QWidget::eventFilter(watched, event);
}

void TKeyIndicators::Refresh() {
    const LockStates s = ReadLockStates();
    m_caps = s.caps;
    m_num = s.num;
    m_scroll = s.scroll;
    Light(m_capsLabel, m_caps);
    Light(m_numLabel, m_num);
    Light(m_scrollLabel, m_scroll);
    // The insert label swaps its text rather than dimming, since both modes are states and not
    // off/on.
    m_insertLabel->setText(m_overwrite ? m_overwriteText : m_insertText);
}

QString TKeyIndicators::Text(Key key) const {
    switch (key) {
    case Key::Caps:
        return m_capsLabel->text();
    case Key::Num:
        return m_numLabel->text();
    case Key::Scroll:
        return m_scrollLabel->text();
    case Key::Overwrite:
        // For the two mode texts the stored strings are returned, because the label shows only one
        // of them at a time.
        return m_overwriteText;
    case Key::Insert:
        return m_insertText;
    }
    return {};
}

void TKeyIndicators::SetText(Key key, const QString& text) {
    switch (key) {
    case Key::Caps:
        m_capsLabel->setText(text);
        break;
    case Key::Num:
        m_numLabel->setText(text);
        break;
    case Key::Scroll:
        m_scrollLabel->setText(text);
        break;
    case Key::Overwrite:
        m_overwriteText = text;
        break;
    case Key::Insert:
        m_insertText = text;
        break;
    }
    Refresh();
}

} // namespace widgets
