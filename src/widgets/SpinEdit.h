#pragma once

// A spin edit for stored integers shown scaled (kHz as MHz, tenths as units). A value loaded from the store
// is shown as it is, even outside the edit's range, and is written back unchanged unless the user edits
// the field; only the user's own input is held to the range. (A plain spin box would clamp the loaded
// value and silently change the record on OK.)
//
// Typed numbers take "." and "," alike as the decimal point, in every locale: none of these fields has
// thousands, and reading the other separator as grouping would store 474,25 MHz as 47425 MHz. A field may
// take more decimals than it shows (a frequency shows two but is stored in kHz, so 191.625 is a value of
// its own). Text that is not a number, a number with more decimals than the field keeps, or a number
// outside the range stays as typed, marked red, and is never taken as a value: the dialog refuses OK with
// a message that says which, until it is corrected. Limiting an out-of-range number quietly would store
// a value the user never typed.

#include <QDoubleSpinBox>

#include <cstdint>
#include <optional>

namespace db {
class TTextConstants;
} // namespace db

namespace widgets {

class TSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    // What the typed text is to the field.
    enum class TInput { Valid, NotANumber, TooManyDecimals, OutOfRange };

    explicit TSpinEdit(QWidget* parent = nullptr);

    // Range and look of the user's input; `suffix` is the unit shown after the number (" MHz"). Typed
    // numbers may have as many decimals as are shown, until SetInputDecimals says otherwise.
    void Configure(double minimum, double maximum, int decimals, const QString& suffix = {}, double step = 1.0);
    // Typed numbers may have up to `decimals` decimals; a value that needs more than are shown (up to these)
    // is shown with them. Call after Configure.
    void SetInputDecimals(int decimals);
    int ShownDecimals() const { return m_shownDecimals; }

    // Shows stored / 10^power; not edited.
    void SetStoredValue(std::int64_t stored, int power = 0);
    // The stored value unchanged unless edited; else the shown value x 10^power, truncated toward zero.
    std::int64_t StoredValue() const;
    // The same, but an edited value is rounded to the nearest unit (ties to even).
    std::int64_t StoredValueRounded() const;
    bool Edited() const { return m_edited; }

    TInput Input() const;
    TInput InputOf(const QString& text) const;
    // Whether the text is a value this field takes: a number with its decimals, within its range.
    bool InputValid() const { return Input() == TInput::Valid; }
    // The number in `text` (with or without the unit) when it is one with the field's decimals, whatever
    // the range says; else nothing.
    std::optional<double> ParseTyped(const QString& text) const;
    // Why the field cannot take its text, in the current language; empty when it can.
    QString InputMessage(const db::TTextConstants& texts) const;
    // The texts the field's tooltip explains a refused input with; without them it is only marked.
    void SetTexts(const db::TTextConstants* texts) { m_texts = texts; }

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    // Nothing is corrected on the user's behalf: text the field cannot take stays for the user to correct.
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    // Text the field cannot take is kept as typed when the focus leaves, so that OK can refuse it visibly
    // instead of the field quietly going back to the old value.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MarkEdited();
    void ShowValidity();
    // `value` with the shown decimals, or with more (up to the input decimals) where it needs them.
    QString FormatShown(double value) const;

    std::int64_t m_stored = 0;
    QString m_loadedText;
    int m_power = 0;
    int m_shownDecimals = 0;
    bool m_edited = false;
    const db::TTextConstants* m_texts = nullptr;
    QPalette m_normalPalette;
};

class TPrompter;

// The first spin edit below `root` whose text it cannot take, after telling the user why and putting the
// focus there; nullptr when every one holds a value it takes.
TSpinEdit* RefuseInvalidNumbers(QWidget* root, TPrompter& prompter, const db::TTextConstants& texts);

} // namespace widgets
