#pragma once

// Display formats of the form "0", "0.00 MHz", "0.0 °" on screen: the shared formatter of the store's
// texts with the user's decimal separator.

#include <QLocale>
#include <QString>

namespace widgets {

// `value` in `format`; an empty format gives the shortest natural text ("6", "1.7").
QString FormatNumber(double value, const QString& format, const QLocale& locale = QLocale());

} // namespace widgets
