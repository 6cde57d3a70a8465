#include "widgets/SpinEdit.h"

#include "database/NumberText.h"
#include "database/TextConstants.h"
#include "widgets/Prompter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace widgets {

using namespace db;

namespace {

double Scaled(std::int64_t stored, int power) {
    return static_cast<double>(stored) / std::pow(10.0, power);
}

const QColor kInvalidBase(255, 214, 214);

// The typed text without the unit and the blanks around it.
QString Bare(const QString& input, const QString& prefix, const QString& suffix) {
    QString t = input;
    if (!prefix.isEmpty() && t.startsWith(prefix))
        t.remove(0, prefix.size());
    const QString unit = suffix.trimmed();
    t = t.trimmed();
    if (!unit.isEmpty() && t.endsWith(unit))
        t.chop(unit.size());
    return t.trimmed();
}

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
    m_shownDecimals = decimals;
    setDecimals(decimals);
    setRange(minimum, maximum);
    setSuffix(suffix);
    setSingleStep(step);
}

void TSpinEdit::SetInputDecimals(int decimals) {
    setDecimals(std::max(decimals, m_shownDecimals));
}

void TSpinEdit::SetStoredValue(std::int64_t stored, int power) {
    m_stored = stored;
    m_power = power;
    m_edited = false;
    const QSignalBlocker quiet(this);
    setValue(Scaled(stored, power)); // clamped to the range, but not what is shown or stored
    m_loadedText = prefix() + textFromValue(value()) + suffix();
    lineEdit()->setText(m_loadedText);
}

std::int64_t TSpinEdit::StoredValue() const {
    return m_edited ? ScaleDecimal(value(), decimals(), m_power) : m_stored;
}

std::int64_t TSpinEdit::StoredValueRounded() const {
    return m_edited ? RoundDecimal(value(), decimals(), m_power) : m_stored;
}

QString TSpinEdit::FormatShown(double value) const {
    // value() holds the input decimals: the places beyond the shown ones that are not zero are shown too.
    const auto units = std::llround(std::abs(value) * std::pow(10.0, decimals()));
    int places = decimals();
    for (long long rest = units; places > m_shownDecimals && rest % 10 == 0; rest /= 10)
        --places;
    QLocale plain = locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', places);
}

QString TSpinEdit::textFromValue(double value) const {
    // Until the user touches the field it shows the loaded value, whatever the range says.
    return FormatShown(m_edited ? value : Scaled(m_stored, m_power));
}

TSpinEdit::TInput TSpinEdit::InputOf(const QString& input) const {
    if (!m_edited && input == m_loadedText)
        return TInput::Valid; // the stored value, in range or not, goes back as it came
    const QString t = Bare(input, prefix(), suffix());
    // An optional sign, digits, and at most one decimal point of either kind.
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
            return TInput::NotANumber;
        }
    }
    if (digits == 0)
        return TInput::NotANumber;
    if (fraction > decimals())
        return TInput::TooManyDecimals;
    QString number = t;
    number.replace(u',', u'.');
    bool ok = false;
    const double v = number.toDouble(&ok); // QString::toDouble reads the C locale: "." only
    if (!ok)
        return TInput::NotANumber;
    // Compare at the precision typed, so that the limits themselves are always acceptable.
    const double scale = std::pow(10.0, decimals());
    const double typed = std::round(v * scale) / scale;
    return typed >= minimum() && typed <= maximum() ? TInput::Valid : TInput::OutOfRange;
}

TSpinEdit::TInput TSpinEdit::Input() const {
    return InputOf(lineEdit()->text());
}

std::optional<double> TSpinEdit::ParseTyped(const QString& input) const {
    const TInput state = InputOf(input);
    if (state != TInput::Valid && state != TInput::OutOfRange)
        return std::nullopt;
    QString number = Bare(input, prefix(), suffix());
    number.replace(u',', u'.');
    return number.toDouble();
}

QString TSpinEdit::InputMessage(const TTextConstants& texts) const {
    const std::string typed = cleanText().toStdString();
    switch (Input()) {
    case TInput::Valid:
        return {};
    case TInput::NotANumber:
        return QString::fromStdString(texts.Format(TextId::NumberInvalid, {typed}));
    case TInput::TooManyDecimals:
        if (decimals() == 0)
            return QString::fromStdString(texts.Format(TextId::NumberNotWhole, {typed}));
        return QString::fromStdString(texts.Format(TextId::NumberTooPrecise, {typed, std::to_string(decimals())}));
    case TInput::OutOfRange: {
        const std::string low = (FormatShown(minimum()) + suffix()).toStdString();
        const std::string high = (FormatShown(maximum()) + suffix()).toStdString();
        return QString::fromStdString(texts.Format(TextId::NumberOutOfRange, {typed, low, high}));
    }
    }
    return {};
}

double TSpinEdit::valueFromText(const QString& text) const {
    return ParseTyped(text).value_or(value());
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // Nothing typed is thrown away keystroke by keystroke: what the field cannot take stays visible, marked.
    return InputOf(input) == TInput::Valid ? QValidator::Acceptable : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString&) const {}

void TSpinEdit::stepBy(int steps) {
    const TInput state = Input();
    if (state == TInput::NotANumber || state == TInput::TooManyDecimals)
        return; // stepping would silently replace the text being corrected
    MarkEdited();
    if (state == TInput::OutOfRange) // the arrows lead back into the range from the number typed
        setValue(std::clamp(ParseTyped(lineEdit()->text()).value_or(value()), minimum(), maximum()));
    QDoubleSpinBox::stepBy(steps);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    if (InputValid()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !InputValid()) {
        event->ignore(); // to the dialog's default button, whose OK refuses the text
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void TSpinEdit::MarkEdited() {
    m_edited = true;
}

void TSpinEdit::ShowValidity() {
    const bool valid = InputValid();
    QPalette p = m_normalPalette;
    if (!valid)
        p.setColor(QPalette::Base, kInvalidBase);
    lineEdit()->setPalette(p);
    setToolTip(valid || !m_texts ? QString() : InputMessage(*m_texts));
}

TSpinEdit* RefuseInvalidNumbers(QWidget* root, TPrompter& prompter, const TTextConstants& texts) {
    for (TSpinEdit* spin : root->findChildren<TSpinEdit*>()) {
        if (!spin->isVisibleTo(root) || !spin->isEnabled() || spin->InputValid())
            continue;
        prompter.Error(root, spin->InputMessage(texts));
        spin->setFocus();
        spin->selectAll();
        return spin;
    }
    return nullptr;
}

} // namespace widgets
