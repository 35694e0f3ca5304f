#pragma once

#include <QString>

#include <exception>
#include <type_traits>

#include "platform/error/AppError.h"

// The fixed shapes in which errors are passed on, each layer adding its own context.
namespace ErrorShapes {

inline const QString kCrLf = QStringLiteral("\r\n");

// Five lines, each ending in CR LF: program, class, heading, "Error # n", caught description.
// No source of its own.
AppError fiveLine(const AppError& caught, const QString& exeName, const QString& className,
                  const QString& heading);

// CR LF (unless `leadingBreak` is false), class, ": ", `text`, " Desc: ", caught description.
// `text` is the whole lead-in such as "Error in Public Function Encode: ".
AppError replaced(const AppError& caught, const QString& className, const QString& text,
                  bool leadingBreak = true);

// Caught description, CR LF, class, CR LF, heading.
AppError appendedHeading(const AppError& caught, const QString& className, const QString& heading);

// What the file operations answer instead of raising: number, CR LF, CR LF, description.
QString errorText(const AppError& error);

// Runs `body`; any error leaving it is re-raised through `shape`, which maps the caught
// AppError to the one to throw.
template <class Body, class Shape>
auto reraising(Body&& body, Shape&& shape) -> std::invoke_result_t<Body> {
    try {
        return body();
    } catch (const AppError& e) {
        throw shape(e);
    } catch (const std::exception& e) {
        throw shape(AppError::fromStd(e));
    }
}

}  // namespace ErrorShapes
