#pragma once

// The translatable texts of one form, each under a number that language files use: registered once, as
// the form is built, together with the text it was designed with. A language switch sets every one to
// the language's text, or back to the design text where the language has none. Number 1 is always the
// form's caption; the numbers are a file format and must not change.

#include <QPointer>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QAbstractButton;
class QAbstractSpinBox;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace widgets {

class TLanguageManager;

// Where a row of a form keeps its texts in the form's section of a language file. Language files store the
// numbers made from a slot, so a slot never changes: a new row takes a new slot wherever it stands, and no
// number is derived from a row's position.
struct TRowSlot {
    const char* control; // the row's control, by object name
    int slot;
};

// The slot of `control` in `table`; a control missing from its form's table is a programming error.
int RowSlotOf(std::span<const TRowSlot> table, const QString& control, const QString& form);

class TFormTexts {
public:
    struct TProperty {
        int number;
        QString what;   // which control and which of its texts, for the template's comment
        QString design; // the built-in (English) text
        std::function<void(const QString&)> set;
    };

    // `section` is the form's object name, as language files name its section.
    TFormTexts(TLanguageManager& manager, QString section);
    ~TFormTexts();
    TFormTexts(const TFormTexts&) = delete;
    TFormTexts& operator=(const TFormTexts&) = delete;

    const QString& Section() const { return m_section; }
    const std::vector<TProperty>& Properties() const { return m_properties; }

    // A text of the form; `design` is what it shows now. A repeated number is a programming error.
    void Add(int number, const QString& what, const QString& design, std::function<void(const QString&)> set);
    // The usual kinds of texts, taking their design text from the control.
    void AddCaption(QWidget* window); // number 1
    void AddText(int number, QLabel* label);
    void AddText(int number, QAbstractButton* button);
    void AddText(int number, QAction* action);
    void AddToolTip(int number, QAction* action);
    void AddTitle(int number, QGroupBox* group);
    // A drop-down's items, one per line; a language giving fewer lines leaves the rest as they are.
    void AddItems(int number, QComboBox* combo);
    // The unit a number field shows after its value (" MHz").
    void AddSuffix(int number, QAbstractSpinBox* spin);

    // Sets every text from `texts` (by number) or back to its design text. `texts` may be null.
    void Apply(const std::function<const QString*(int number)>& text) const;

private:
    QPointer<TLanguageManager> m_manager; // the window may take it down before its dialogs
    QString m_section;
    std::vector<TProperty> m_properties;
};

} // namespace widgets
