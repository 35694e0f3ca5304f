// The lock of an idle Navigator and its unlock dialog.
#include <QLineEdit>
#include <QPushButton>

#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/frmLogOn.h"
#include "navigator/frmTovrinTray.h"
#include "platform/ui/MessageBox.h"
#include "platform/x11/OwnWindowsOnly.h"

namespace {

// Notes the open unlock dialog for as long as it waits.
class OpenDialog {
public:
    OpenDialog(frmLogOn*& slot, frmLogOn& dialog) : slot_(slot) { slot_ = &dialog; }
    ~OpenDialog() { slot_ = nullptr; }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

private:
    frmLogOn*& slot_;
};

}  // namespace

void frmTovrinTray::SetIsLocked(bool pbLocked) {
    if (pbLocked == mbIsLocked) {
        return;
    }
    mbIsLocked = pbLocked;
    if (pbLocked) {
        ClearSensitiveClipboard();
        lockedWindows_.Remember();
    } else {
        lockedWindows_.ShowAgain();
    }
}

bool frmTovrinTray::VerifyLogin() {
    bool verified = false;
    loggedReport(ClassName(), "Public Function VerifyLogin", [&] {
        if (unlockDialog_ != nullptr) {
            // One unlock at a time: the one open comes forward instead.
            if (const qint64 handle = unlockDialog_->hWnd(); handle != 0) {
                platform::OwnWindowsOnly(platform::DesktopWindows()).Activate(handle);
            }
            return;
        }
        if (!goUtil) {
            return;
        }
        // The Navigator itself stays hidden: shown while locked it would put the account tree
        // on the screen until its paint hid it again.
        auto logOn = std::make_unique<frmLogOn>();
        const OpenDialog open(unlockDialog_, *logOn);
        const auto release = [&logOn] {
            if (logOn->IsLoaded()) {
                logOn->Unload();
            }
        };
        logOn->Load();
        if (QPushButton* addNewUser = logOn->cmdAddNewUser()) {
            addNewUser->hide();
        }
        logOn->SetDoPostMessage(true);
        for (;;) {
            // The shutdown may have run while the window or the "Invalid" box waited: it
            // unloaded the window.
            if (!goUtil || !logOn->IsLoaded()) {
                release();
                return;
            }
            logOn->Show(true);
            if (!goUtil || !logOn->IsLoaded()) {
                release();
                return;
            }
            const QString typedUser = logOn->txtUserName()->text();
            const QString typedPass = logOn->txtPass()->text();
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            const QString password = goUtil->Decode(msPassword);
            if (!typedUser.isEmpty() && !typedPass.isEmpty() && typedPass == password &&
                typedUser == msUserName) {
                release();
                verified = true;
                return;
            }
            if (typedUser.isEmpty() && typedPass.isEmpty()) {
                release();
                mbShutDown = true;
                return;
            }
            platform::MsgBox(QStringLiteral("Invalid User Name or Password! \r\n\r\n Try Again."),
                             platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                             QStringLiteral("Invalid"));
        }
    });
    return verified;
}
