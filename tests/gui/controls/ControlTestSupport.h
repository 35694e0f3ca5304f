#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include "platform/error/AppError.h"

// The error that `action` raised; one numbered 0 when it raised none.
inline AppError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& e) {
        return e;
    }
    return {0, QString(), QString()};
}

// The number of the error that `action` raised; 0 when it raised none.
inline qint32 errorNumberOf(const std::function<void()>& action) {
    return errorOf(action).number();
}
