#include "core/CorruptData.h"

#include "core/TovrinTraySession.h"
#include "platform/error/AppError.h"
#include "platform/ui/MessageBox.h"

namespace CorruptData {

bool IsSignal(const QString& description) {
    return description.contains(QStringLiteral("Public Function GetCryptSetting"),
                                Qt::CaseInsensitive);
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

void ReportLoadError(TovrinTraySession& tray, const QString& exeName, const AppError& caught) {
    QString description = caught.description();
    if (IsSignal(description)) {
        // Damaged security values: the program stops, and nothing stored is touched.
        description = ShowAlert(exeName, description);
        tray.SetFlagShutDownApplication(true);
    }
    tray.RaiseError(caught.number(), caught.source(), description);
}

}  // namespace CorruptData
