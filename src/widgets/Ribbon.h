#pragma once

// A one-page ribbon: groups side by side, each with its caption underneath; large buttons with the icon above
// the caption, check buttons, columns of captioned progress bars, and separators. Blue colour scheme.

#include <QFrame>
#include <QIcon>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QStackedWidget;
class QTabBar;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace widgets {

// "Load Database" -> "Load\nDatabase": the caption broken at the space nearest its middle, and a single word
// followed by an empty line, so that every large button has its icon at the same height.
QString TwoLineCaption(const QString& caption);

class TRibbonProgress : public QWidget {
    Q_OBJECT
public:
    TRibbonProgress(const QString& caption, int barWidth, const QColor& startColour, QWidget* parent = nullptr);

    // Value, maximum and the text drawn over the bar.
    void SetProgress(int value, int maximum, const QString& text);
    QString Text() const { return m_text; }
    QString Caption() const;
    int Value() const;
    int Maximum() const;
    void SetCaption(const QString& caption);
    // How wide the caption is drawn: the group gives each of its bars the widest caption's width.
    int CaptionWidth() const;
    void SetCaptionWidth(int width);

private:
    QLabel* m_caption;
    QProgressBar* m_bar;
    QString m_text;
};

class TRibbonGroup : public QFrame {
    Q_OBJECT
public:
    TRibbonGroup(const QString& caption, QWidget* parent = nullptr);

    // The caption is shown on two lines under the icon, as ribbons do; the button's action carries the
    // caption as its text.
    QToolButton* AddLargeButton(const QString& objectName, const QString& caption, const QIcon& icon,
                                bool checkable = false);
    QToolButton* AddLargeButton(const QString& objectName, QAction* action);
    // A small button: a 16-pixel icon, its caption in the tooltip and for screen readers. Consecutive small
    // buttons stack in one column.
    QToolButton* AddSmallButton(const QString& objectName, QAction* action);
    // Consecutive progress items stack in one column.
    TRibbonProgress* AddProgress(const QString& objectName, const QString& caption, int barWidth,
                                 const QColor& startColour);
    void AddSeparator();
    QString Caption() const;
    void SetCaption(const QString& caption);
    // Lines up the bars of the group: each caption as wide as the widest one in the current language.
    void AlignProgressCaptions();

private:
    QHBoxLayout* m_items;
    QVBoxLayout* Column(QVBoxLayout*& column);

    QVBoxLayout* m_progressColumn = nullptr;
    QVBoxLayout* m_smallColumn = nullptr;
    QLabel* m_caption;
};

// Groups of commands on tabs: a tab strip above the groups of the tab that is chosen. With one tab the strip
// is not shown.
class TRibbon : public QFrame {
    Q_OBJECT
public:
    explicit TRibbon(QWidget* parent = nullptr);
    // A new tab; the groups added after it go on it.
    void AddTab(const QString& objectName, const QString& caption);
    // A group on the last tab added (on a first tab of its own when there is none).
    TRibbonGroup* AddGroup(const QString& objectName, const QString& caption);

    int TabCount() const;
    QString TabCaption(int tab) const;
    void SetTabCaption(int tab, const QString& caption);
    void SetCurrentTab(int tab);
    int CurrentTab() const;
    // The tab a group is on.
    int TabOf(const TRibbonGroup* group) const;

private:
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
};

} // namespace widgets
