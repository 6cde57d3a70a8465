#pragma once

// The drop-down list under a column header: the fixed entries ("(All)", "(Custom...)", ...) and the
// column's values. A popup like any other: Escape or a click outside closes it and changes nothing;
// a click, Return or Enter on an entry chooses it.

#include <QFrame>

class QListWidget;

class TFilterDropDown : public QFrame {
    Q_OBJECT
public:
    explicit TFilterDropDown(QWidget* parent);

    // The first `fixed` entries are shown in italics.
    void SetEntries(int fixed, const QStringList& entries);
    // Shows the list with its top-left corner at `globalPos`, at least `width` wide.
    void Open(const QPoint& globalPos, int width);
    QListWidget* List() const { return m_list; }

signals:
    void EntryChosen(int entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int entry);

    QListWidget* m_list;
};
