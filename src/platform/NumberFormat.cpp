/*
 * Adapts the std::string number formatter to QString, passing the locale's decimal separator.
 */
#include "NumberFormat.h"

#include "NumberText.h"

QString FormatNumber(double value, const QString& format, const QLocale& locale) {
    return QString::fromStdString(::FormatNumber(value, format.toStdString(), locale.decimalPoint().toStdString()));
}
