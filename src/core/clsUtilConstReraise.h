#pragma once

// Private to the files that implement clsUtil.
#include <utility>

#include "core/ErrorShapes.h"
#include "core/clsUtil.h"

// The replaced-description re-raise for the const members, which cannot record the error in the
// object's own error members.
template <class Body>
auto reraisingReplaced(const clsUtil& util, const char* leadIn, Body&& body) {
    return ErrorShapes::reraising(std::forward<Body>(body), [&util, leadIn](const AppError& e) {
        return ErrorShapes::replaced(e, util.ClassName(), QString::fromUtf8(leadIn));
    });
}

// The file-system object, or the error every member that needs it raises when it is missing.
inline const FileSystemObject& requireFso(const FileSystemObject* fso) {
    if (fso == nullptr) {
        throw AppError(ErrNum::ObjectRequired, QString(),
                       QStringLiteral("Object required: there is no file-system object"));
    }
    return *fso;
}
