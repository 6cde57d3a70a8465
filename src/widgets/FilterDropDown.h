#pragma once

// The drop-down under a column header: a search field, the fixed entries ("(All)", "(Custom...)", ...) and
// the column's values, each with a check box. A popup like any other: Escape or a click outside closes it.
//
// A click on a fixed entry or on a value's text, or Return, chooses that entry alone and closes. A click on
// a value's check box, Ctrl+click or Space ticks or unticks it: the column then shows the rows of every
// ticked value, at once, and the drop-down stays open for more; Return closes it then. Typing narrows the
// values to those that contain the text; the arrow keys move from the search field into the list.

#include <QFrame>
#include <QList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace widgets {

class TFilterDropDown : public QFrame {
    Q_OBJECT
public:
    explicit TFilterDropDown(QWidget* parent);

    // The first `fixed` entries are commands, shown in italics; the rest are values, those in `ticked`
    // (indexes into `entries`) ticked.
    void SetEntries(int fixed, const QStringList& entries, const QList<int>& ticked = {});
    // Shows the list with its top-left corner at `globalPos`, at least `width` wide.
    void Open(const QPoint& globalPos, int width);
    QListWidget* List() const { return m_list; }
    QLineEdit* Search() const { return m_search; }

    QList<int> Ticked() const;
    // Ticks or unticks a value entry as its check box does.
    void Toggle(int entry);

signals:
    void EntryChosen(int entry);
    void TicksChanged(const QList<int>& ticked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int entry);
    void Narrow(const QString& text);
    bool InCheckBox(const QListWidgetItem* item, const QPoint& pos) const;

    QLineEdit* m_search;
    QListWidget* m_list;
    int m_fixed = 0;
    bool m_toggled = false; // ticks changed since the drop-down opened
};

} // namespace widgets
