/*
 * Builds the message for a store file that another program replaced or removed, and recognises
 * such a message later by a fixed sentence tail that both kinds share.
 */
#include "platform/store/StoreFileLost.h"

namespace platform {
namespace {

QString lostMark() {
    return QStringLiteral(" by another program while Arkelo was running.");
}

}  // namespace

QString StoreFileLostText(const QString& path, FileLoss loss) {
    // The loss kind chooses both the verb and the closing advice; every value other than Replaced
    // reads as removed.
    const QString what =
        loss == FileLoss::Replaced ? QStringLiteral("replaced") : QStringLiteral("removed");
    const QString next =
        loss == FileLoss::Replaced
            ? QStringLiteral("Start Arkelo again to use the file that is there now.")
            : QStringLiteral("The next start of Arkelo begins with a new store.");
    return QStringLiteral("The settings store \"%1\" was %2").arg(path, what) + lostMark() +
           QStringLiteral(
               " The change was not saved. Arkelo now ends without writing to that "
               "file or to the one it had open. ") +
           next;
}

bool IsStoreFileLost(const QString& description) {
    // Both texts contain lostMark, so one check covers replaced and removed files alike.
    return description.contains(lostMark());
}

}  // namespace platform
