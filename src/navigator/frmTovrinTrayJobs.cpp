// What the Navigator's jobs ask of the form, and the window events it hands on to them.
#include "core/NavPrefScreen.h"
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

// A minimised window still counts as visible, so its state is checked as well.
bool frmTovrinTray::ShownAndNotMinimized() const {
    return Visible() && State() != platform::WindowState::Minimized;
}

int frmTovrinTray::NavigatorLeft() const {
    return Left();
}

void frmTovrinTray::StartSpinning() {
    tray_.Timer_SpinMe().SetEnabled(true);
}

void frmTovrinTray::StopSpinning() {
    tray_.StopSpinning();
}

bool frmTovrinTray::ShowEdgeOnPreferences() {
    // With no Preferences screen loaded this returns false and nothing is refreshed; otherwise
    // that screen reloads its Navigator settings and the result is true.
    if (!goUtil->utFormExists(platform::Form::LoadedForms(), QStringLiteral("frmPreferences"))) {
        return false;
    }
    dynamic_cast<NavPrefScreen&>(*SecondaryWindow(QStringLiteral("GlobalPref"))).LoadNavPref();
    return true;
}

void frmTovrinTray::FocusTree() {
    if (TovrinTrayWindow* window = ui()) {
        platform::TreeView& tree = window->CommandTree;
        // The focus is only moved when the tree can take it, that is, when it is both shown and
        // enabled.
        if (tree.isVisible() && tree.isEnabled()) {
            tree.setFocus();
        }
    }
}

void frmTovrinTray::Form_Resize() {
    // The layout keeps the tree and the button frame filling the window at every size.
    try {
        // Minimised and maximised resizes are passed over; only the normal state lays the windows
        // out again.
        if (State() == platform::WindowState::Normal) {
            ShowAll();
        }
    } catch (const std::exception&) {
        // A resize has nobody to tell.
    }
}

void frmTovrinTray::Form_Paint() {
    docking_.Paint();
}

bool frmTovrinTray::Form_QueryUnload(platform::UnloadMode mode) {
    // Only the close box is intercepted; an unload for any other reason goes ahead.
    if (mode != platform::UnloadMode::ControlMenu) {
        return true;
    }
    // The close box goes to the docking object, and the false return cancels the unload, so the
    // Navigator stays loaded.
    docking_.CloseBox();
    return false;
}
