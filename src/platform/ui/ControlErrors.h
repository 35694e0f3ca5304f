#pragma once

#include <QString>
#include <QtGlobal>

// The errors the common controls raise, with the numbers their callers know them by.
namespace platform::ControlError {

inline constexpr qint32 ObjectVariableNotSet = 91;
inline constexpr qint32 IndexOutOfBounds = 35600;
inline constexpr qint32 ElementNotFound = 35601;
inline constexpr qint32 KeyNotUnique = 35602;
inline constexpr qint32 ControlDeleted = 35605;

// Each throws an AppError whose source is `control` (the control's name).
[[noreturn]] void RaiseIndexOutOfBounds(const QString& control, qsizetype index);
[[noreturn]] void RaiseElementNotFound(const QString& control, const QString& key);
[[noreturn]] void RaiseKeyNotUnique(const QString& control, const QString& key);
[[noreturn]] void RaiseNoObject(const QString& what);
[[noreturn]] void RaiseControlDeleted(const QString& what);

}  // namespace platform::ControlError
