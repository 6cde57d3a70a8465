#include "NumberFormat.h"

TNumberFormat TNumberFormat::Parse(const QString& format) {
    TNumberFormat f;
    int i = 0;
    while (i < format.size() && (format[i] == u'0' || format[i] == u'#'))
        ++i;
    if (i == 0)
        return f;
    if (i < format.size() && format[i] == u'.') {
        ++i;
        while (i < format.size() && format[i] == u'0') {
            ++f.decimals;
            ++i;
        }
    }
    f.suffix = format.mid(i);
    f.valid = true;
    return f;
}

QString FormatNumber(double value, const QString& format, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const TNumberFormat f = TNumberFormat::Parse(format);
    if (!f.valid)
        return plain.toString(value, 'g', QLocale::FloatingPointShortest);
    return plain.toString(value, 'f', f.decimals) + f.suffix;
}
