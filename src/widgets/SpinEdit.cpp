#include "widgets/SpinEdit.h"

#include "database/NumberText.h"
#include "widgets/Prompter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace widgets {

using namespace db;

namespace {

double Scaled(std::int64_t stored, int power) {
    return static_cast<double>(stored) / std::pow(10.0, power);
}

const QColor kInvalidBase(255, 214, 214);

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QDoubleSpinBox(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setKeyboardTracking(true);
    setAccelerated(true);
    m_normalPalette = lineEdit()->palette();
    connect(lineEdit(), &QLineEdit::textEdited, this, &TSpinEdit::MarkEdited);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::ShowValidity);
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
    m_edited = false;
    const QSignalBlocker quiet(this);
    setValue(Scaled(stored, power)); // clamped to the range, but not what is shown or stored
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
}

std::int64_t TSpinEdit::StoredValue() const {
    return m_edited ? ScaleDecimal(value(), decimals(), m_power) : m_stored;
}

std::int64_t TSpinEdit::StoredValueRounded() const {
    return m_edited ? static_cast<std::int64_t>(std::nearbyint(value() * std::pow(10.0, m_power))) : m_stored;
}

QString TSpinEdit::textFromValue(double value) const {
    // Until the user touches the field it shows the loaded value, whatever the range says.
    const double shown = m_edited ? value : Scaled(m_stored, m_power);
    QLocale plain = locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(shown, 'f', decimals());
}

std::optional<double> TSpinEdit::ParseTyped(const QString& input) const {
    QString t = input;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    const QString unit = suffix().trimmed();
    t = t.trimmed();
    if (!unit.isEmpty() && t.endsWith(unit))
        t.chop(unit.size());
    t = t.trimmed();
    // An optional sign, digits, and at most one decimal point of either kind with the field's decimals.
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    int digits = 0;
    int fraction = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            if (fraction >= 0)
                ++fraction;
        } else if ((c == u'.' || c == u',') && fraction < 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || fraction > decimals())
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble reads the C locale: "." only
    return ok ? std::optional<double>(v) : std::nullopt;
}

bool TSpinEdit::HasNumber() const {
    return ParseTyped(lineEdit()->text()).has_value();
}

double TSpinEdit::valueFromText(const QString& text) const {
    return ParseTyped(text).value_or(value());
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // Nothing typed is thrown away keystroke by keystroke: what is not a number stays visible, marked.
    const std::optional<double> v = ParseTyped(input);
    if (!v)
        return QValidator::Intermediate;
    // Compare at the precision shown, so that the limits themselves are always acceptable.
    const double scale = std::pow(10.0, decimals());
    const double shown = std::round(*v * scale) / scale;
    return shown >= minimum() && shown <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString& input) const {
    if (const std::optional<double> v = ParseTyped(input))
        input = prefix() + textFromValue(std::clamp(*v, minimum(), maximum())) + suffix();
}

void TSpinEdit::stepBy(int steps) {
    if (!HasNumber())
        return; // stepping would silently replace the text being corrected
    MarkEdited();
    QDoubleSpinBox::stepBy(steps);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    if (HasNumber()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !HasNumber()) {
        event->ignore(); // to the dialog's default button, whose OK refuses the text
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void TSpinEdit::MarkEdited() {
    m_edited = true;
}

void TSpinEdit::ShowValidity() {
    const bool valid = HasNumber();
    QPalette p = m_normalPalette;
    if (!valid)
        p.setColor(QPalette::Base, kInvalidBase);
    lineEdit()->setPalette(p);
    setToolTip(valid ? QString() : tr("Not a number"));
}

TSpinEdit* RefuseInvalidNumbers(QWidget* root, TPrompter& prompter) {
    for (TSpinEdit* spin : root->findChildren<TSpinEdit*>()) {
        if (!spin->isVisibleTo(root) || !spin->isEnabled() || spin->HasNumber())
            continue;
        const QString text = spin->cleanText();
        prompter.Error(root, QStringLiteral("'%1' is not a valid number.").arg(text));
        spin->setFocus();
        spin->selectAll();
        return spin;
    }
    return nullptr;
}

} // namespace widgets
