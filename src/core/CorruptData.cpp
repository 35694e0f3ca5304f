/*
 * Turns errors from loading and saving settings into what the user sees and what the tray session
 * does next. IsSignal tells damaged security values apart from the store's own busy, lost-file and
 * damaged-file errors by text in the description. ReportLoadError chooses between a busy box, the
 * critical alert with a shutdown request, and a shutdown request alone, and always hands the error
 * to the tray's RaiseError; ShowSaveError only shows boxes and never stops the program.
 */
#include "core/CorruptData.h"

#include "core/TovrinTraySession.h"
#include "platform/error/AppError.h"
#include "platform/store/StoreBusy.h"
#include "platform/store/StoreDamaged.h"
#include "platform/store/StoreFileLost.h"
#include "platform/ui/MessageBox.h"

namespace CorruptData {

bool IsSignal(const QString& description) {
    // A description naming GetCryptSetting that also matches one of the store's own errors is
    // never taken for damaged values.
    return description.contains(QStringLiteral("Public Function GetCryptSetting"),
                                Qt::CaseInsensitive) &&
           !platform::IsStoreBusy(description) && !platform::IsStoreFileLost(description) &&
           !platform::IsStoreDamaged(description);
}

QString BusyText(const QString& notDone) {
    return platform::StoreBusyText() + QStringLiteral("\r\n\r\n") + notDone +
           QStringLiteral(" Nothing stored was changed; please try again in a moment.");
}

QString AlertText(const QString& exeName) {
    return QStringLiteral("Corrupt / tampered security settings detected!\r\n\r\n") + exeName +
           QStringLiteral(" will now exit!");
}

QString AlertTitle() {
    return QStringLiteral("Critical Security Alert!");
}

QString ShowAlert(const QString& exeName, const QString& caughtDescription) {
    const QString text = AlertText(exeName);
    platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Critical, AlertTitle());
    return text + QStringLiteral("\r\n\r\n") + caughtDescription;
}

void ReportLoadError(TovrinTraySession& tray, const QString& exeName, const AppError& caught,
                     const QString& notDone) {
    // Copied so that the alert branch can replace it, and the recorded description then leads with
    // the alert text.
    QString description = caught.description();
    // Busy is tested first, so a description that reads as both busy and a damaged file gets the
    // busy box and the program goes on.
    if (platform::IsStoreBusy(description)) {
        platform::MsgBox(BusyText(notDone), platform::MsgButtons::OK,
                         platform::MsgIcon::Exclamation, QStringLiteral("Settings Store Busy"));
    } else if (IsSignal(description)) {
        // Damaged security values: the program stops, and nothing stored is touched.
        description = ShowAlert(exeName, description);
        tray.SetFlagShutDownApplication(true);
    } else if (platform::IsStoreDamaged(description)) {
        // A damaged file: the program stops too, and says which file it was as it ends.
        tray.SetFlagShutDownApplication(true);
    }
    // Reached in every branch, the busy one included, so the error is recorded whether or not the
    // program stops.
    tray.RaiseError(caught.number(), caught.source(), description);
}

void ShowSaveError(const AppError& caught, const QString& notDone) {
    // The store's own box has said which file another program took away, and what was lost.
    if (platform::IsStoreFileLost(caught.description())) {
        return;
    }
    if (platform::IsStoreBusy(caught.description())) {
        platform::MsgBox(BusyText(notDone), platform::MsgButtons::OK,
                         platform::MsgIcon::Exclamation, QStringLiteral("Settings Store Busy"));
        return;
    }
    // Any other error, damaged security values included, gets this generic box; a failed save
    // never asks for a shutdown.
    platform::MsgBox(
        QStringLiteral("The changes could not be saved!\r\n\r\n") + caught.description(),
        platform::MsgButtons::OK, platform::MsgIcon::Exclamation, QStringLiteral("Oops!"));
}

}  // namespace CorruptData
