#include "core/FileDialogFilter.h"

namespace {

QString qtPatterns(const QString& classic) {
    QStringList patterns;
    for (const QString& part : classic.split(QLatin1Char(';'))) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty()) {
            continue;
        }
        // On Linux "*.*" would skip every name without a dot.
        patterns.append(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    return patterns.join(QLatin1Char(' '));
}

// The description without the pattern it already shows in parentheses at its end, since Qt
// shows the patterns it gets after the description.
QString bareDescription(const QString& description, const QString& classicPattern) {
    const QString shown = QLatin1Char('(') + classicPattern + QLatin1Char(')');
    QString bare = description.trimmed();
    if (bare.endsWith(shown, Qt::CaseInsensitive)) {
        bare.chop(shown.size());
    }
    return bare.trimmed();
}

}  // namespace

QStringList FileDialogNameFilters(const QString& psFilter) {
    const QStringList parts = psFilter.split(QChar(u'\0'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = qtPatterns(parts.at(i + 1));
        if (patterns.isEmpty()) {
            continue;
        }
        const QString description = bareDescription(parts.at(i), parts.at(i + 1).trimmed());
        filters.append(description.isEmpty()
                           ? patterns
                           : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}
