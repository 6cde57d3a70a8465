#pragma once

// A spin edit for stored integers shown scaled (kHz as MHz, tenths as units). A value loaded from the store
// is shown as it is, even outside the edit's range, and is written back unchanged unless the user edits
// the field; only the user's own input is held to the range. (A plain spin box would clamp the loaded
// value and silently change the record on OK.)

#include <QDoubleSpinBox>

#include <cstdint>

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

protected:
    QString textFromValue(double value) const override;
    // A number typed beyond the maximum is accepted while typing and limited to the maximum afterwards,
    // instead of the keystroke being refused.
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

private:
    void MarkEdited();
    bool ParseTyped(const QString& input, double& value) const;

    std::int64_t m_stored = 0;
    int m_power = 0;
    bool m_edited = false;
};
