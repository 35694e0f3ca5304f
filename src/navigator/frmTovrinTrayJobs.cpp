// What the Navigator's jobs ask of the form: the warning while a password is on the clipboard,
// and what a node's command opens or shows.
#include "core/clsUtil.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"

void frmTovrinTray::PasswordPlaced() {
    timerSpinMe_.SetEnabled(true);
}

void frmTovrinTray::PasswordGone() {
    timerSpinMe_.SetEnabled(false);
    if (TovrinTrayWindow* window = ui()) {
        window->cmdClearClip.setIcon(window->cmdClearClipIcon.icon());
        if (trayIcon_) {
            trayIcon_->Modify(window->imgList.Icon(1));
        }
    }
}

bool frmTovrinTray::PlaceText(const QString& psText, bool pbSensitive) {
    return SendTextToClipBoard(psText, pbSensitive);
}

platform::Clipboard& frmTovrinTray::PlacedOn() {
    return clipboard_.Clipboard();
}

void frmTovrinTray::OpenAddress(const QString& psAddress) {
    goUtil->utShellExecute(hWnd(), QStringLiteral("OPEN"), psAddress);
}

void frmTovrinTray::ShowText(const QString& psText) {
    ShowTxtDataInTempFile(psText);
}

void frmTovrinTray::OpenScreen(const QString& psWord) {
    ApplicationCommand(psWord, 0);
}
