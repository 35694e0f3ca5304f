#include "navigator/NavigatorLock.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/LoggedReport.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/NavigatorClassName.h"
#include "navigator/frmLogOn.h"
#include "platform/ScopedValue.h"
#include "platform/ui/MessageBox.h"
#include "platform/x11/OwnWindowsOnly.h"

NavigatorLock::NavigatorLock(TovrinTraySession& session, std::function<void()> onLock)
    : session_(session), onLock_(std::move(onLock)) {}

void NavigatorLock::SetIsLocked(bool pbLocked) {
    if (pbLocked == mbIsLocked) {
        return;
    }
    mbIsLocked = pbLocked;
    if (pbLocked) {
        onLock_();
        lockedWindows_.Remember();
    } else {
        lockedWindows_.ShowAgain();
    }
}

bool NavigatorLock::VerifyLogin() {
    bool verified = false;
    loggedReport(NavigatorClassName(), "Public Function VerifyLogin", [&] {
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
        // Noted for as long as it waits.
        const platform::ScopedValue<frmLogOn*> open(unlockDialog_, logOn.get());
        logOn->Load();
        if (QPushButton* addNewUser = logOn->cmdAddNewUser()) {
            addNewUser->hide();
        }
        logOn->SetDoPostMessage(true);
        for (;;) {
            // The shutdown may have run while the window or the "Invalid" box waited: it
            // unloaded the window.
            if (!goUtil || !logOn->IsLoaded()) {
                logOn->UnloadIfLoaded();
                return;
            }
            logOn->Show(true);
            if (!goUtil || !logOn->IsLoaded()) {
                logOn->UnloadIfLoaded();
                return;
            }
            const QString typedUser = logOn->txtUserName()->text();
            const QString typedPass = logOn->txtPass()->text();
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            const QString password = goUtil->Decode(session_.Password());
            if (!typedUser.isEmpty() && !typedPass.isEmpty() && typedPass == password &&
                typedUser == session_.UserName()) {
                logOn->UnloadIfLoaded();
                verified = true;
                return;
            }
            if (typedUser.isEmpty() && typedPass.isEmpty()) {
                logOn->UnloadIfLoaded();
                session_.SetFlagShutDownApplication(true);
                return;
            }
            frmLogOn::ShowInvalidLogOn();
        }
    });
    return verified;
}
