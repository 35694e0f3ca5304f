#include "core/PreferenceText.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/TextBlanks.h"
#include "platform/error/AppError.h"

namespace PreferenceText {

// On false, `whole` is left untouched. For example, " 1,234.5 " is parsed as 1234.5 and stored as
// 1234.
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

bool TextToBoolean(const QString& text) {
    const QString trimmed = TrimBlanks(text);
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    // After the two names, a number counts as true unless it is zero. Any other text reaches the
    // type mismatch below.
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

}  // namespace PreferenceText
