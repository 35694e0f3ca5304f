/*
 * Defines the clsUtil wrappers that run a body through ErrorShapes::reraising and turn any
 * AppError it throws into one carrying the class name. replacing and withoutKeeping build it with
 * ErrorShapes::replaced and a lead-in text, appending with ErrorShapes::appendedHeading. replacing
 * and appending also pass the rebuilt error through keep. requireFso turns a null file-system
 * pointer into an ObjectRequired error.
 */
#pragma once

// Private to the files that implement clsUtil.
#include <utility>

#include "core/ErrorShapes.h"
#include "core/FileSystemObject.h"
#include "core/clsUtil.h"

template <class Body>
auto clsUtil::replacing(const char* leadIn, Body&& body) const {
    return ErrorShapes::reraising(std::forward<Body>(body), [this, leadIn](const AppError& e) {
        return keep(ErrorShapes::replaced(e, ClassName(), QString::fromUtf8(leadIn)));
    });
}

template <class Body>
auto clsUtil::withoutKeeping(const char* leadIn, Body&& body) const {
    return ErrorShapes::reraising(std::forward<Body>(body), [this, leadIn](const AppError& e) {
        // Same error as replacing, but without passing it through keep.
        return ErrorShapes::replaced(e, ClassName(), QString::fromUtf8(leadIn));
    });
}

template <class Body>
auto clsUtil::appending(const char* heading, Body&& body) const {
    return ErrorShapes::reraising(std::forward<Body>(body), [this, heading](const AppError& e) {
        return keep(ErrorShapes::appendedHeading(e, ClassName(), QString::fromUtf8(heading)));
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
