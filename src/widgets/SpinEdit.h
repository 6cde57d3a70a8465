#pragma once

// A spin edit for stored integers shown scaled (kHz as MHz, tenths as units). A value loaded from the store
// is shown as it is, even outside the edit's range, and is written back unchanged unless the user edits
// the field; only the user's own input is held to the range. (A plain spin box would clamp the loaded
// value and silently change the record on OK.)
//
// Typed numbers take "." and "," alike as the decimal point, in every locale: none of these fields has
// thousands, and reading the other separator as grouping would store 474,25 MHz as 47425 MHz. Text that
// is not a number with at most the field's decimals stays as typed, marked red, and is never taken as a
// value: the dialog refuses OK until it is corrected.

#include <QDoubleSpinBox>

#include <cstdint>
#include <optional>

namespace widgets {

class TSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // Range and look of the user's input; `suffix` is the unit shown after the number (" MHz").
    void Configure(double minimum, double maximum, int decimals, const QString& suffix = {}, double step = 1.0);

    // Shows stored / 10^power; not edited.
    void SetStoredValue(std::int64_t stored, int power = 0);
    // The stored value unchanged unless edited; else the shown value x 10^power, truncated toward zero.
    std::int64_t StoredValue() const;
    // The same, but an edited value is rounded to the nearest unit (ties to even).
    std::int64_t StoredValueRounded() const;
    bool Edited() const { return m_edited; }

    // Whether the text is a number this field can take (out of range is fine: it is limited on commit).
    bool HasNumber() const;
    // The number in `text` (with or without the unit), or nothing when it is not one this field can show.
    std::optional<double> ParseTyped(const QString& text) const;

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    // A number typed beyond the range is limited to it on commit, instead of the keystroke being refused.
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    // Text that is not a number is kept as typed when the focus leaves, so that OK can refuse it visibly
    // instead of the field quietly going back to the old value.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MarkEdited();
    void ShowValidity();

    std::int64_t m_stored = 0;
    int m_power = 0;
    bool m_edited = false;
    QPalette m_normalPalette;
};

class TPrompter;

// The first spin edit below `root` whose text is not a number, after telling the user so and putting the
// focus there; nullptr when every one holds a number.
TSpinEdit* RefuseInvalidNumbers(QWidget* root, TPrompter& prompter);

} // namespace widgets
