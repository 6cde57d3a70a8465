/*
 * Keeps the loaded integer and its power of ten beside the spin box's double value. Until the user
 * types or steps, textFromValue shows that integer and StoredValue returns it, so the range clamp
 * applied by setValue never reaches the display or the store. textEdited and stepBy set the edited
 * flag. validate and fixup let typing beyond the maximum through and clamp it once the edit is
 * done.
 */
#include "SpinEdit.h"

#include "NumberText.h"

#include <QLineEdit>

#include <cmath>

namespace {

// For example, 11750 with power 3 gives 11.75.
double Scaled(std::int64_t stored, int power) {
    return static_cast<double>(stored) / std::pow(10.0, power);
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QDoubleSpinBox(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setKeyboardTracking(true);
    setAccelerated(true);
    // textEdited fires only for the user's typing, not for setText, so loading a value never
    // counts as an edit.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TSpinEdit::MarkEdited);
}

void TSpinEdit::Configure(double minimum, double maximum, int decimals, const QString& suffix, double step) {
    setDecimals(decimals);
    setRange(minimum, maximum);
    setSuffix(suffix);
    setSingleStep(step);
}

void TSpinEdit::SetStoredValue(std::int64_t stored, int power) {
    m_stored = stored;
    m_power = power;
    // Cleared before setValue, so the text built below comes from the stored number.
    m_edited = false;
    const QSignalBlocker quiet(this);
    setValue(Scaled(stored, power)); // clamped to the range, but not what is shown or stored
    // textFromValue ignores the clamped value while unedited, so this writes the loaded number
    // even outside the range.
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
}

std::int64_t TSpinEdit::StoredValue() const {
    return m_edited ? ScaleDecimal(value(), decimals(), m_power) : m_stored;
}

std::int64_t TSpinEdit::StoredValueRounded() const {
    // nearbyint in the default rounding mode sends ties to even: 2.5 with power 0 gives 2, and 3.5
    // gives 4.
    return m_edited ? static_cast<std::int64_t>(std::nearbyint(value() * std::pow(10.0, m_power))) : m_stored;
}

QString TSpinEdit::textFromValue(double value) const {
    // Until the user touches the field it shows the loaded value, whatever the range says.
    const double shown = m_edited ? value : Scaled(m_stored, m_power);
    QLocale plain = locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(shown, 'f', decimals());
}

bool TSpinEdit::ParseTyped(const QString& input, double& value) const {
    QString t = input;
    // The prefix and suffix are stripped so that, for example, "12000 MHz" parses as 12000.
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    bool ok = false;
    value = locale().toDouble(t.trimmed(), &ok);
    return ok;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const {
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    double v = 0;
    // Only a number above the maximum is let through; below the minimum the base class's Invalid
    // stands. With a maximum of 45000, typing "50000" stays in the field until fixup makes it
    // 45000.
    if (state == QValidator::Invalid && ParseTyped(input, v) && v > maximum())
        return QValidator::Intermediate;
    return state;
}

void TSpinEdit::fixup(QString& input) const {
    double v = 0;
    if (ParseTyped(input, v))
        input = prefix() + textFromValue(std::clamp(v, minimum(), maximum())) + suffix();
    else
        QDoubleSpinBox::fixup(input);
}

void TSpinEdit::stepBy(int steps) {
    // Marked first, so the text after the step comes from the value. The step starts from the
    // value clamped at load: a loaded 60000 in 500..45000 steps from 45000.
    MarkEdited();
    QDoubleSpinBox::stepBy(steps);
}

void TSpinEdit::MarkEdited() {
    m_edited = true;
}
