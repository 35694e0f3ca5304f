#pragma once

#include <QString>

#include <exception>
#include <utility>

#include "core/clsUtil.h"
#include "platform/error/AppError.h"

// Where an error's road ends in a window's handler: the report goes to the error log and the
// handler ends normally, so nothing reaches the event loop. While `goUtil` is released the
// error is dropped.
inline void logReport(const AppError& error, const QString& className, const char* heading) {
    if (goUtil) {
        goUtil->utErrorLog(error, goUtil->program().exeName, className, QString::fromUtf8(heading));
    }
}

template <class Body>
void loggedReport(const QString& className, const char* heading, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const AppError& e) {
        logReport(e, className, heading);
    } catch (const std::exception& e) {
        logReport(AppError::fromStd(e), className, heading);
    }
}
