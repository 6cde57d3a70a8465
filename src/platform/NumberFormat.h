#pragma once

// Display formats of the form "0", "0.00 MHz", "0.0 °": a number pattern of zeros with an optional
// fraction, followed by a literal suffix. Numbers use the user's decimal separator and no grouping.

#include <QLocale>
#include <QString>

struct TNumberFormat {
    int decimals = 0;
    QString suffix;
    bool valid = false; // false for an empty or unrecognised format

    static TNumberFormat Parse(const QString& format);
};

// `value` in `format`; an empty format gives the shortest natural text ("6", "1.7").
QString FormatNumber(double value, const QString& format, const QLocale& locale = QLocale());
