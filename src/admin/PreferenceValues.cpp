#include "admin/PreferenceValues.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/TextBlanks.h"
#include "platform/error/AppError.h"

namespace PreferenceValues {

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QStringList Items(const ListRange& range) {
    QStringList items;
    for (int value = range.low; value <= range.high; value += range.step) {
        items.append(TwoDigits(value));
    }
    return items;
}

bool ReadWholeNumber(const QString& text, double& whole) {
    QString number = TrimBlanks(text);
    if (!NumberText::ReadsAsNumber(number)) {
        return false;
    }
    number.remove(QLatin1Char(','));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) {
        return false;
    }
    // The default rounding mode rounds halves to even, as the stored values were always read.
    whole = std::nearbyint(value);
    return true;
}

QString ItemFor(const QString& stored, const ListRange& range) {
    double value = 0;
    if (!ReadWholeNumber(stored, value) || value < range.low || value > range.high) {
        return QString::fromLatin1(range.fallback);
    }
    // Going down keeps the stricter setting: locking, clearing and warning earlier.
    const int whole = static_cast<int>(value);
    return TwoDigits(range.low + (whole - range.low) / range.step * range.step);
}

bool TextToBoolean(const QString& text) {
    const QString trimmed = TrimBlanks(text);
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    if (NumberText::ReadsAsNumber(trimmed)) {
        QString number = trimmed;
        number.remove(QLatin1Char(','));
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (ok) {
            return value != 0;
        }
    }
    throw AppError(ErrNum::TypeMismatch, QString(), QStringLiteral("Type mismatch"));
}

}  // namespace PreferenceValues
