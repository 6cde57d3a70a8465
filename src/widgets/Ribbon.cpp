#include "widgets/Ribbon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace widgets {

namespace {

// The blue scheme: a pale blue body, darker group captions, warm highlights under the mouse and for
// buttons that are down, and a dark frame round the button that has the keyboard focus.
const char* kRibbonStyle = R"(
widgets--TRibbon {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fd, stop:0.7 #dbe7f6, stop:1 #c9dbf1);
    border-bottom: 1px solid #8db2e3;
}
widgets--TRibbonGroup {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f8fbfe, stop:1 #dae6f5);
    border: 1px solid #a9c4e6;
    border-radius: 3px;
}
widgets--TRibbonGroup QLabel#groupCaption {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c9dbf1, stop:1 #b4cdeb);
    color: #15428b;
    border-top: 1px solid #a9c4e6;
    padding: 1px 6px;
}
QTabBar#ribbonTabs::tab {
    color: #15428b;
    padding: 2px 14px;
    margin: 2px 1px 0 1px;
    border: 1px solid transparent;
    border-bottom: none;
    border-top-left-radius: 3px;
    border-top-right-radius: 3px;
}
QTabBar#ribbonTabs::tab:selected {
    background: #f8fbfe;
    border-color: #a9c4e6;
}
QTabBar#ribbonTabs::tab:hover:!selected {
    background: #fffbe0;
}
QToolButton {
    color: #15428b;
    border: 1px solid transparent;
    border-radius: 3px;
    padding: 2px 2px;
}
QToolButton:hover {
    border: 1px solid #dbb857;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbe0, stop:0.45 #ffe9a8, stop:0.5 #ffd86b, stop:1 #ffe7a0);
}
QToolButton:pressed, QToolButton:checked {
    border: 1px solid #c28a30;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdd59a, stop:0.45 #fbb86a, stop:0.5 #f99c3c, stop:1 #fbc57a);
}
QToolButton:checked:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fde0b0, stop:0.5 #fbab55, stop:1 #fcd08f);
}
QToolButton:disabled {
    color: #8d9fb9;
}
QToolButton:focus {
    border: 2px solid #15428b;
    padding: 1px 1px;
}
widgets--TRibbonProgress QLabel {
    color: #15428b;
}
QFrame#ribbonSeparator {
    color: #a9c4e6;
}
)";

// The groups of the current tab, scrolled sideways when the window is narrower than they are (a longer
// language at 800 pixels): a button keeps its whole caption rather than being cut. The scroll bar, when
// shown, is added below the groups instead of being laid over them.
class TRibbonScroll : public QScrollArea {
public:
    explicit TRibbonScroll(QWidget* parent)
        : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // The state of the last resize, not the width of the moment: a hint asked before the first resize
        // (width 0) would otherwise keep the scroll bar's height for good.
        QSize size = widget() ? widget()->sizeHint() : QSize();
        if (m_scrolls)
            size.rheight() += horizontalScrollBar()->sizeHint().height();
        return size;
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        const bool scrolled = m_scrolls;
        m_scrolls = Scrolls();
        QScrollArea::resizeEvent(e);
        if (scrolled != m_scrolls)
            updateGeometry();
    }

private:
    bool Scrolls() const { return widget() && widget()->minimumSizeHint().width() > width(); }

    bool m_scrolls = false;
};

} // namespace

TRibbonProgress::TRibbonProgress(const QString& caption, int barWidth, const QColor& startColour, QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(caption, this))
    , m_bar(new QProgressBar(this))
    , m_text(QStringLiteral("0 (0%)")) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(6);
    SetCaptionWidth(CaptionWidth());
    row->addWidget(m_caption);
    row->addWidget(m_bar);
    m_bar->setFixedWidth(barWidth);
    m_bar->setFixedHeight(17);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setFormat(m_text);
    const QColor end = startColour.lighter(160);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8db2e3; border-radius: 2px; background: "
                                        "white; color: #10305f; }"
                                        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                        "stop:0 %1, stop:1 %2); }")
                             .arg(startColour.name(), end.name()));
}

void TRibbonProgress::SetProgress(int value, int maximum, const QString& text) {
    // QProgressBar paints at once when its value changes; in the middle of a refill that paints the whole
    // window before the grids are done. Held, it is painted with everything else.
    m_bar->setUpdatesEnabled(false);
    m_bar->setRange(0, std::max(1, maximum));
    m_bar->setValue(std::clamp(value, 0, std::max(1, maximum)));
    m_text = text;
    m_bar->setFormat(text); // "124 (50%)": no %p, %v or %m in it for the bar to expand
    m_bar->setUpdatesEnabled(true);
}

int TRibbonProgress::Value() const {
    return m_bar->value();
}

int TRibbonProgress::Maximum() const {
    return m_bar->maximum();
}

QString TRibbonProgress::Caption() const {
    return m_caption->text();
}

void TRibbonProgress::SetCaption(const QString& caption) {
    m_caption->setText(caption);
    if (auto* group = dynamic_cast<TRibbonGroup*>(parentWidget()))
        group->AlignProgressCaptions();
    else
        SetCaptionWidth(CaptionWidth());
}

int TRibbonProgress::CaptionWidth() const {
    return QFontMetrics(m_caption->font()).horizontalAdvance(m_caption->text()) + 4;
}

void TRibbonProgress::SetCaptionWidth(int width) {
    m_caption->setFixedWidth(width);
}

TRibbonGroup::TRibbonGroup(const QString& caption, QWidget* parent)
    : QFrame(parent)
    , m_caption(new QLabel(caption, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 3, 1, 1);
    column->setSpacing(2);
    m_items = new QHBoxLayout;
    m_items->setContentsMargins(3, 0, 3, 0);
    m_items->setSpacing(2);
    column->addLayout(m_items, 1);
    m_caption->setObjectName(QStringLiteral("groupCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    column->addWidget(m_caption);
}

QString TwoLineCaption(const QString& caption) {
    const qsizetype middle = caption.size() / 2;
    // The space nearest the middle, but not one that would start the second line with a slash or a dash
    // ("Compare / Copy" breaks after the slash), unless there is no other.
    const auto nearest = [&](bool anySpace) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const bool wordFollows = i + 1 < caption.size() && caption[i + 1].isLetterOrNumber();
            if (caption[i] == u' ' && (anySpace || wordFollows) &&
                (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
                best = i;
        }
        return best;
    };
    qsizetype best = nearest(false);
    if (best < 0)
        best = nearest(true);
    if (best < 0)
        return caption + QStringLiteral("\n ");
    return caption.left(best) + u'\n' + caption.mid(best + 1);
}

QToolButton* TRibbonGroup::AddLargeButton(const QString& objectName, const QString& caption, const QIcon& icon,
                                          bool checkable) {
    auto* action = new QAction(icon, caption, this);
    action->setCheckable(checkable);
    QToolButton* b = AddLargeButton(objectName, action);
    return b;
}

QToolButton* TRibbonGroup::AddLargeButton(const QString& objectName, QAction* action) {
    m_progressColumn = nullptr;
    m_smallColumn = nullptr;
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    if (action->objectName().isEmpty())
        action->setObjectName(objectName);
    b->setDefaultAction(action);
    // The caption on screen is broken in two; a screen reader gets it on one line. Both follow the
    // action's text, which a change of language may replace.
    const auto caption = [b, action] {
        action->setIconText(TwoLineCaption(action->text()));
        b->setAccessibleName(action->text());
        // As narrow as the longer line of the caption allows (its border and padding are 3 pixels a side),
        // never so narrow that it is cut.
        int text = 0;
        for (const QString& line : action->iconText().split(u'\n'))
            text = std::max(text, b->fontMetrics().horizontalAdvance(line));
        b->setMinimumWidth(std::max(46, text + 8));
    };
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    caption();
    connect(action, &QAction::changed, b, caption);
    m_items->addWidget(b);
    return b;
}

QVBoxLayout* TRibbonGroup::Column(QVBoxLayout*& column) {
    if (!column) {
        column = new QVBoxLayout;
        column->setContentsMargins(2, 2, 2, 2);
        column->setSpacing(3);
        column->addStretch(1);
        column->addStretch(1);
        m_items->addLayout(column);
    }
    return column;
}

QToolButton* TRibbonGroup::AddSmallButton(const QString& objectName, QAction* action) {
    m_progressColumn = nullptr;
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setDefaultAction(action);
    b->setIconSize(QSize(16, 16));
    // The icon alone, with the caption as its tooltip: the ribbon must fit the smallest window.
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setAccessibleName(action->text());
    connect(action, &QAction::changed, b, [b, action] { b->setAccessibleName(action->text()); });
    QVBoxLayout* column = Column(m_smallColumn);
    column->insertWidget(column->count() - 1, b);
    return b;
}

TRibbonProgress* TRibbonGroup::AddProgress(const QString& objectName, const QString& caption, int barWidth,
                                           const QColor& startColour) {
    m_smallColumn = nullptr;
    auto* p = new TRibbonProgress(caption, barWidth, startColour, this);
    p->setObjectName(objectName);
    QVBoxLayout* column = Column(m_progressColumn);
    column->insertWidget(column->count() - 1, p);
    AlignProgressCaptions();
    return p;
}

void TRibbonGroup::AlignProgressCaptions() {
    const QList<TRibbonProgress*> bars = findChildren<TRibbonProgress*>(Qt::FindDirectChildrenOnly);
    int width = 0;
    for (const TRibbonProgress* bar : bars)
        width = std::max(width, bar->CaptionWidth());
    for (TRibbonProgress* bar : bars)
        bar->SetCaptionWidth(width);
}

void TRibbonGroup::AddSeparator() {
    m_progressColumn = nullptr;
    m_smallColumn = nullptr;
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("ribbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_items->addWidget(line);
}

QString TRibbonGroup::Caption() const {
    return m_caption->text();
}

void TRibbonGroup::SetCaption(const QString& caption) {
    m_caption->setText(caption);
}

TRibbon::TRibbon(QWidget* parent)
    : QFrame(parent) {
    setStyleSheet(QString::fromLatin1(kRibbonStyle));
    // As tall as its buttons need and no taller, also when nothing below it takes the room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->hide(); // shown once there are two tabs
    column->addWidget(m_tabs);
    auto* scroll = new TRibbonScroll(this);
    m_pages = new QStackedWidget;
    scroll->setWidget(m_pages);
    // The ribbon's own background shows through, as it did before the groups could scroll.
    scroll->viewport()->setAutoFillBackground(false);
    m_pages->setAutoFillBackground(false);
    column->addWidget(scroll);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

void TRibbon::AddTab(const QString& objectName, const QString& caption) {
    auto* page = new QWidget(m_pages);
    page->setObjectName(objectName);
    auto* groups = new QHBoxLayout(page);
    groups->setContentsMargins(4, 4, 4, 4);
    groups->setSpacing(4);
    groups->addStretch(1);
    m_pages->addWidget(page);
    m_tabs->addTab(caption);
    m_tabs->setVisible(m_tabs->count() > 1);
}

TRibbonGroup* TRibbon::AddGroup(const QString& objectName, const QString& caption) {
    if (m_pages->count() == 0)
        AddTab(QStringLiteral("ribbonTab"), QString());
    QWidget* page = m_pages->widget(m_pages->count() - 1);
    auto* groups = static_cast<QHBoxLayout*>(page->layout());
    auto* g = new TRibbonGroup(caption, page);
    g->setObjectName(objectName);
    groups->insertWidget(groups->count() - 1, g);
    return g;
}

int TRibbon::TabCount() const {
    return m_tabs->count();
}

QString TRibbon::TabCaption(int tab) const {
    return m_tabs->tabText(tab);
}

void TRibbon::SetTabCaption(int tab, const QString& caption) {
    m_tabs->setTabText(tab, caption);
}

void TRibbon::SetCurrentTab(int tab) {
    m_tabs->setCurrentIndex(tab);
}

int TRibbon::CurrentTab() const {
    return m_tabs->currentIndex();
}

int TRibbon::TabOf(const TRibbonGroup* group) const {
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->isAncestorOf(group))
            return i;
    }
    return -1;
}

} // namespace widgets
