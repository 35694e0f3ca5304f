/*
 * Gives one fixed busy-store sentence and finds it anywhere inside a longer error description.
 */
#include "platform/store/StoreBusy.h"

namespace platform {

QString StoreBusyText() {
    return QStringLiteral("The settings store is busy: another program is using it.");
}

bool IsStoreBusy(const QString& description) {
    return description.contains(StoreBusyText());
}

}  // namespace platform
