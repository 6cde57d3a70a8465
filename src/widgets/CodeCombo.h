#pragma once

// A fixed drop-down list whose item position is a stored code. A stored code without an item shows no item
// and is kept unless the user picks one: "nothing chosen" never becomes a code of its own.

#include <QComboBox>

namespace widgets {

class TCodeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TCodeCombo(QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    // Selects the item at `code`, or no item when there is none; remembers the code.
    void SetCode(int code);
    // The chosen item's position, or the code it was given when no item is chosen.
    int Code() const;
    // The stored code as given, whether or not it has an item.
    int StoredCode() const { return m_stored; }

private:
    int m_stored = -1;
};

} // namespace widgets
