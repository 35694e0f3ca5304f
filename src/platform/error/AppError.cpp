#include "platform/error/AppError.h"

#include <new>
#include <utility>

AppError::AppError(qint32 number, QString source, QString description)
    : number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      what_(description_.toStdString()) {}

AppError AppError::fromStd(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e)) {
        return *app;
    }
    const qint32 errorNumber = dynamic_cast<const std::bad_alloc*>(&e) != nullptr
                                   ? ErrNum::OutOfMemory
                                   : ErrNum::InternalError;
    return {errorNumber, QString(), QString::fromLocal8Bit(e.what())};
}
