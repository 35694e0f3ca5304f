// The orderly shutdown and the Navigator's unload.
#include "core/LoggedReport.h"
#include "core/MsgChannel.h"
#include "core/clsUtil.h"
#include "navigator/TempDataFile.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"

void frmTovrinTray::ShutdownApplication() {
    loggedReport(ClassName(), "Public Sub ShutdownApplication", [&] {
        if (!goUtil) {
            return;
        }
        // The store outlives the utility object: the last word is written after its release.
        platform::SettingsStore& store = goUtil->store();
        const QString app = goUtil->gsAppEXEName();
        Unload();
        // The shown texts' files go now, and with them their private folder.
        tempFiles_.reset();
        TempDataFile::RemoveFolder();
        if (goUtil) {
            goUtil->CLEANUP();
            goUtil.reset();
        }
        MsgChannel(store, app).Write(QStringLiteral("SHUT_DOWN_COMPLETE"));
        if (mbDeleteAllSettings) {
            store.DeleteApplication(app);
        }
    });
    EndProgram();
}

void frmTovrinTray::Form_Unload() {
    if (!goUtil) {
        return;
    }
    loggedReport(ClassName(), "Private Sub Form_Unload", [&] {
        // A password left behind would outlive the program in a clipboard manager.
        ClearSensitiveClipboard();
        // A placement that cannot be saved must not keep the windows open.
        if (Visible()) {
            loggedReport(ClassName(), "Private Sub Form_Unload",
                         [&] { goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true); });
        }
        tray_.RemoveTrayIcon();
        for (platform::Form* form : platform::Form::LoadedForms()) {
            if (form != this) {
                loggedReport(ClassName(), "Private Sub Form_Unload", [form] { form->Unload(); });
            }
        }
        mbEndTovrinTray = true;
    });
}
