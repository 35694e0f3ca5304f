/*
 * Each Raise function builds an AppError with its fixed number from the header and a message, then
 * throws it, so none returns to its caller.
 */
#include "platform/ui/ControlErrors.h"

#include "platform/error/AppError.h"

namespace platform::ControlError {

void RaiseIndexOutOfBounds(const QString& control, qsizetype index) {
    // The index is written in decimal, so index 7 gives "Index out of bounds: 7".
    throw AppError(IndexOutOfBounds, control,
                   QStringLiteral("Index out of bounds: ") + QString::number(index));
}

void RaiseElementNotFound(const QString& control, const QString& key) {
    // The key is quoted exactly as given, so an empty key shows as "".
    throw AppError(ElementNotFound, control,
                   QStringLiteral("Element not found: \"") + key + QLatin1Char('"'));
}

void RaiseKeyNotUnique(const QString& control, const QString& key) {
    throw AppError(KeyNotUnique, control,
                   QStringLiteral("Key is not unique in collection: \"") + key + QLatin1Char('"'));
}

void RaiseNoObject(const QString& what) {
    // These two take no control name, so the error's source is left as an empty string.
    throw AppError(ObjectVariableNotSet, QString(),
                   QStringLiteral("Object variable not set: no ") + what);
}

void RaiseControlDeleted(const QString& what) {
    throw AppError(
        ControlDeleted, QString(),
        QStringLiteral("Control has been deleted: the ") + what + QStringLiteral(" is gone"));
}

}  // namespace platform::ControlError
