#pragma once

#include <QString>

#include "platform/error/AppError.h"

namespace ErrNum {
inline constexpr qint32 StoreFileLost = ObjectErrorBase + 1009;
}  // namespace ErrNum

namespace platform {

// What another program did to the store's file while this one had it open.
enum class FileLoss { Replaced, Removed };

// Which file it was, what happened to it, that the change in hand was not saved, and that the
// program ends without writing to either file.
QString StoreFileLostText(const QString& path, FileLoss loss);
// Whether an error's description, however many layers have added to it, tells of a store file
// that another program replaced or removed.
bool IsStoreFileLost(const QString& description);

}  // namespace platform
