/*
 * Builds new AppError values from a caught one. Each keeps the caught number and wraps the caught
 * description in fixed context text. Only fiveLine drops the caught source, and errorText is the
 * one shape given back as text rather than as an error.
 */
#include "core/ErrorShapes.h"

namespace ErrorShapes {

AppError fiveLine(const AppError& caught, const QString& exeName, const QString& className,
                  const QString& heading) {
    const QString description = exeName + kCrLf + className + kCrLf + heading + kCrLf +
                                QStringLiteral("Error # ") + QString::number(caught.number()) +
                                kCrLf + caught.description() + kCrLf;
    return {caught.number(), QString(), description};
}

AppError replaced(const AppError& caught, const QString& className, const QString& text,
                  bool leadingBreak) {
    // With leadingBreak false the description starts directly at the class name.
    const QString description = (leadingBreak ? kCrLf : QString()) + className +
                                QStringLiteral(": ") + text + QStringLiteral(" Desc: ") +
                                caught.description();
    return {caught.number(), caught.source(), description};
}

AppError appendedHeading(const AppError& caught, const QString& className, const QString& heading) {
    return {caught.number(), caught.source(),
            caught.description() + kCrLf + className + kCrLf + heading};
}

QString errorText(const AppError& error) {
    return QString::number(error.number()) + kCrLf + kCrLf + error.description();
}

}  // namespace ErrorShapes
