/*
 * Adapts the store's shared number formatter to Qt strings, taking the decimal separator from the
 * given locale.
 */
#include "widgets/NumberFormat.h"

#include "database/NumberText.h"

namespace widgets {

using namespace db;

QString FormatNumber(double value, const QString& format, const QLocale& locale) {
    return QString::fromStdString(db::FormatNumber(value, format.toStdString(), locale.decimalPoint().toStdString()));
}

} // namespace widgets
