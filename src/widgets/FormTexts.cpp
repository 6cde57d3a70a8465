/*
 * Keeps one form's translatable texts, each a number with its design text and a setter, and
 * registers the form with a language manager for as long as it lives. Add refuses a repeated
 * number and applies the manager's current text at once, so a form built after a language switch
 * already shows that language. Apply later sets every text from a lookup by number and falls back
 * to the design text. The typed helpers take the design text from the control and hold the control
 * through a QPointer, so a setter for a deleted control does nothing.
 */
#include "widgets/FormTexts.h"

#include "widgets/LanguageManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace widgets {

// The object name is compared in Latin-1 against each C string of the table; qFatal ends the
// program, so no value follows it.
int RowSlotOf(std::span<const TRowSlot> table, const QString& control, const QString& form) {
    const QByteArray name = control.toLatin1();
    for (const TRowSlot& s : table) {
        if (name == s.control)
            return s.slot;
    }
    qFatal("%s: the row of %s has no slot in the form's table", qPrintable(form), name.constData());
}

TFormTexts::TFormTexts(TLanguageManager& manager, QString section)
    : m_manager(&manager)
    , m_section(std::move(section)) {
    // The destructor unregisters only while the manager is still alive; the QPointer is null once
    // it is gone.
    m_manager->Register(this);
}

TFormTexts::~TFormTexts() {
    if (m_manager)
        m_manager->Unregister(this);
}

// The check runs over every property registered so far; a repeat is fatal and names both
// properties.
void TFormTexts::Add(int number, const QString& what, const QString& design, std::function<void(const QString&)> set) {
    for (const TProperty& p : m_properties) {
        if (p.number == number)
            qFatal("%s: property %d registered twice (%s, %s)", qPrintable(m_section), number, qPrintable(p.what),
                   qPrintable(what));
    }
    m_properties.push_back({number, what, design, std::move(set)});
    // A form built after a switch comes up in the current language.
    if (const QString* text = m_manager ? m_manager->CurrentText(m_section, number) : nullptr)
        m_properties.back().set(*text);
}

void TFormTexts::AddCaption(QWidget* window) {
    Add(1, QStringLiteral("caption"), window->windowTitle(), [w = QPointer<QWidget>(window)](const QString& t) {
        if (w)
            w->setWindowTitle(t);
    });
}

void TFormTexts::AddText(int number, QLabel* label) {
    // A label without an object name is described simply as "label" in the template comment.
    Add(number, label->objectName().isEmpty() ? QStringLiteral("label") : label->objectName(), label->text(),
        [w = QPointer<QLabel>(label)](const QString& t) {
            if (w)
                w->setText(t);
        });
}

void TFormTexts::AddText(int number, QAbstractButton* button) {
    Add(number, button->objectName(), button->text(), [w = QPointer<QAbstractButton>(button)](const QString& t) {
        if (w)
            w->setText(t);
    });
}

void TFormTexts::AddText(int number, QAction* action) {
    Add(number, action->objectName(), action->text(), [a = QPointer<QAction>(action)](const QString& t) {
        if (a)
            a->setText(t);
    });
}

void TFormTexts::AddToolTip(int number, QAction* action) {
    Add(number, action->objectName() + QStringLiteral(" hint"), action->toolTip(),
        [a = QPointer<QAction>(action)](const QString& t) {
            if (a)
                a->setToolTip(t);
        });
}

void TFormTexts::AddTitle(int number, QGroupBox* group) {
    Add(number, group->objectName(), group->title(), [w = QPointer<QGroupBox>(group)](const QString& t) {
        if (w)
            w->setTitle(t);
    });
}

// The design text is every item joined by line breaks, so translators edit one line per item.
void TFormTexts::AddItems(int number, QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    Add(number, combo->objectName() + QStringLiteral(" items"), items.join(u'\n'),
        [w = QPointer<QComboBox>(combo)](const QString& t) {
            if (!w)
                return;
            const QStringList lines = t.split(u'\n');
            // Only as many items as both sides have are set: a combo of 3 items given 2 lines
            // keeps its third item's text.
            for (int i = 0; i < w->count() && i < lines.size(); ++i)
                w->setItemText(i, lines[i]);
        });
}

// The spin box base has no suffix, so only the double and integer kinds are read and set; any
// other kind gets an empty design text and a setter that does nothing.
void TFormTexts::AddSuffix(int number, QAbstractSpinBox* spin) {
    QString suffix;
    if (auto* d = qobject_cast<QDoubleSpinBox*>(spin))
        suffix = d->suffix();
    else if (auto* i = qobject_cast<QSpinBox*>(spin))
        suffix = i->suffix();
    Add(number, spin->objectName() + QStringLiteral(" unit"), suffix,
        [w = QPointer<QAbstractSpinBox>(spin)](const QString& t) {
            // A deleted spin box leaves the QPointer null, the casts fail and nothing is set.
            if (auto* d = qobject_cast<QDoubleSpinBox*>(w.data()))
                d->setSuffix(t);
            else if (auto* i = qobject_cast<QSpinBox*>(w.data()))
                i->setSuffix(t);
        });
}

void TFormTexts::Apply(const std::function<const QString*(int number)>& text) const {
    for (const TProperty& p : m_properties) {
        // With no lookup every text goes back to its design text, restoring the built-in English.
        const QString* translated = text ? text(p.number) : nullptr;
        p.set(translated ? *translated : p.design);
    }
}

} // namespace widgets
