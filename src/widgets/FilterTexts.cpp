#include "widgets/FilterTexts.h"

#include <QStringList>

namespace widgets {

QString ShortHint(const QString& hint) {
    return hint.section(u'|', 0, 0);
}

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString QtFileFilter(const QString& filter) {
    // Pairs of description and pattern; a description that does not name its pattern gets it appended.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        out << (description.contains(patterns) ? description : description + QStringLiteral(" (") + patterns + u')');
    }
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out.join(QStringLiteral(";;"));
}

} // namespace widgets
