#pragma once

#include <QString>

#include "platform/error/AppError.h"

namespace ErrNum {
inline constexpr qint32 StoreBusy = ObjectErrorBase + 1008;
}  // namespace ErrNum

namespace platform {

// Another connection held the store's write lock for longer than a write waits, so the write did
// not happen. Nothing stored is wrong: the same action may be tried again later.
QString StoreBusyText();
// Whether an error's description, however many layers have added to it, tells of a busy store.
bool IsStoreBusy(const QString& description);

}  // namespace platform
