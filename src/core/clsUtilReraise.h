#pragma once

// Private to the files that implement clsUtil.
#include "core/ErrorShapes.h"
#include "core/clsUtil.h"

template <class Body>
auto clsUtil::replacing(const char* leadIn, Body&& body) {
    return ErrorShapes::reraising(std::forward<Body>(body), [this, leadIn](const AppError& e) {
        return keep(ErrorShapes::replaced(e, ClassName(), QString::fromUtf8(leadIn)));
    });
}
