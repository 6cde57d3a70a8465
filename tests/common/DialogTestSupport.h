#pragma once

// Driving dialog controls the way a user does: typing into fields, picking list items.

#include "widgets/SpinEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

using namespace widgets;

template <class T>
T* Child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Replaces the field's text by typing, which marks it as edited by the user.
inline void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

inline void Type(TSpinEdit* spin, const QString& text) {
    Type(spin->findChild<QLineEdit*>(), text);
}

// Picks item `index` as a click would ("activated" follows the change).
inline void Pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A number text in the user's decimal separator.
inline QString Local(QString text) {
    return text.replace(u'.', QLocale().decimalPoint());
}
