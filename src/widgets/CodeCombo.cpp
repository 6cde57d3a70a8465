/*
 * Keeps the code given to SetCode even when it has no item, so Code() returns that code until the
 * user picks an item, whose position then wins.
 */
#include "widgets/CodeCombo.h"

namespace widgets {

TCodeCombo::TCodeCombo(QWidget* parent)
    : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMaxVisibleItems(20);
}

void TCodeCombo::SetItems(const QStringList& items) {
    clear();
    addItems(items);
}

void TCodeCombo::SetCode(int code) {
    m_stored = code;
    setCurrentIndex(code >= 0 && code < count() ? code : -1);
}

int TCodeCombo::Code() const {
    return currentIndex() >= 0 ? currentIndex() : m_stored;
}

} // namespace widgets
