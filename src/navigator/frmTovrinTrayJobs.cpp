// What the Navigator's jobs ask of the form: what a node's command opens or shows,
// what the heartbeat and the tray menu ask of the window.
#include "core/clsUtil.h"
#include "navigator/NodeKey.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"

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

void frmTovrinTray::LockFromMenu() {
    mPop_Click(NavigatorTray::kLockedEntry);
}

void frmTovrinTray::RunNodeCommand(const NodeCommand& command) {
    paste_.RunNodeCommand(command);
}
