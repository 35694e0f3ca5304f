// Showing, hiding and docking the Navigator.
#include "admin/PreferenceValues.h"
#include "admin/frmPreferences.h"
#include "core/LoggedReport.h"
#include "core/MsgChannel.h"
#include "core/clsUtil.h"
#include "navigator/NavScreenPos.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/ScopedValue.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"
#include "platform/x11/OwnWindowsOnly.h"

namespace {

// Lets pending window messages run, in steps of 100 ms.
void pauseSteps(int steps) {
    for (int step = 0; step < steps; ++step) {
        platform::PauseProcessingEvents(100);
    }
}

}  // namespace

void frmTovrinTray::ShowMe(bool pbShowAll, bool pbSpinMe) {
    loggedReport(ClassName(), "Private Sub ShowMe", [&] {
        if (IsLocked() || !goUtil) {
            return;
        }
        if (pbSpinMe) {
            tray_.Timer_SpinMe().SetEnabled(true);
            pauseSteps(3);
        }
        if (!goUtil) {
            return;
        }
        if (Visible()) {
            // Already shown: the next heartbeat brings it forward where it is.
            SetState(platform::WindowState::Normal);
            MsgChannel(goUtil->store(), goUtil->gsAppEXEName()).Write(QStringLiteral("SET_FOCUS"));
        } else {
            const platform::ScopedValue showing(mbShowingMe, true);
            try {
                SetState(platform::WindowState::Minimized);
                Show(false);
                SetState(platform::WindowState::Normal);
                ui()->activateWindow();
            } catch (const AppError&) {
                // Showing is best effort; the docking below still runs.
            }
            // The window manager places a newly mapped window where it likes; docking before
            // that would be undone, and the next tick would take its placement for a drag.
            WaitUntilExposed(1000);
            if (pbSpinMe) {
                pauseSteps(5);
            }
            if (!goUtil) {
                return;
            }
            PosTovrinTray(true);
        }
        if (pbSpinMe) {
            tray_.StopSpinning();
        }
        if (pbShowAll) {
            ShowAll();
        }
    });
}

void frmTovrinTray::HideMe() {
    loggedReport(ClassName(), "Private Sub HideMe", [&] {
        tray_.Timer_SpinMe().SetEnabled(true);
        pauseSteps(3);
        if (!goUtil) {
            return;
        }
        if (Visible()) {
            goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true);
        }
        // Hidden straight away: minimising first crosses the hide under an X11 window manager
        // and leaves the window iconic in the taskbar.
        Hide();
        SetState(platform::WindowState::Normal);
        pauseSteps(5);
        tray_.StopSpinning();
    });
}

void frmTovrinTray::HideAll(bool pbSkipHideME) {
    loggedReport(ClassName(), "Private Sub HideAll", [&] {
        if (!goUtil) {
            return;
        }
        goUtil->utHideAllForms(platform::Form::LoadedForms(), Name());
        if (!pbSkipHideME) {
            if (State() == platform::WindowState::Minimized) {
                Hide();
            } else {
                HideMe();
            }
        }
    });
}

void frmTovrinTray::ShowAll() {
    loggedReport(ClassName(), "Private Sub ShowAll", [&] {
        if (!goUtil) {
            return;
        }
        goUtil->utShowAllForms(platform::Form::LoadedForms(), *this,
                               NavScreenPos(msUserName).toUpper(), Name());
    });
}

void frmTovrinTray::PosTovrinTray(bool pbFlagMaxHeight) {
    loggedReport(ClassName(), "Public Sub PosTovrinTray", [&] {
        if (!goUtil) {
            return;
        }
        const QString edge = NavScreenPos(msUserName).toUpper();
        if (!Visible() || State() != platform::WindowState::Normal) {
            return;
        }
        const int screenWidth = platform::ScreenWidthTwips();
        const int screenHeight = platform::ScreenHeightTwips();
        if (edge == QStringLiteral("RIGHT")) {
            SetLeft(screenWidth - Width());
        } else if (edge == QStringLiteral("LEFT")) {
            SetLeft(0);
        }
        const int taskbar = goUtil->utGetTaskbarHeight();
        if (Top() < screenHeight / 2) {
            SetTop(0);
            if (pbFlagMaxHeight) {
                SetHeight(screenHeight - taskbar);
            }
        } else {
            SetTop(screenHeight / 2);
            SetHeight(screenHeight / 2 - taskbar);
        }
    });
}

void frmTovrinTray::Form_Resize() {
    // The layout keeps the tree and the button frame filling the window at every size.
    try {
        if (State() == platform::WindowState::Normal) {
            ShowAll();
        }
    } catch (const std::exception&) {
        // A resize has nobody to tell.
    }
}

void frmTovrinTray::Form_Paint() {
    loggedReport(ClassName(), "Private Sub Form_Paint", [&] {
        if (!goUtil) {
            return;
        }
        // First: a stored value that cannot be read must not keep a locked Navigator shown. Only
        // a log-on window stays; pinning would show the hidden Navigator again.
        if (IsLocked()) {
            goUtil->utHideAllForms(platform::Form::LoadedForms(), QStringLiteral("frmLogOn"));
            return;
        }
        const QString onTop = goUtil->store().GetSetting(
            goUtil->gsAppEXEName(), msUserName + QStringLiteral("_GENERAL"),
            QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QStringLiteral("False"));
        goUtil->utAlwaysOnTop(*this, PreferenceValues::TextToBoolean(onTop), 0);
    });
}

bool frmTovrinTray::Form_QueryUnload(platform::UnloadMode mode) {
    if (mode != platform::UnloadMode::ControlMenu) {
        return true;
    }
    loggedReport(ClassName(), "Private Sub Form_QueryUnload", [&] {
        // The close box only hides; the program runs on in the notification area.
        HideMe();
        HideAll(false);
    });
    return false;
}

void frmTovrinTray::ReDock() {
    // The open "Preferences" screen shows the new edge in its own controls, which re-dock.
    if (goUtil->utFormExists(platform::Form::LoadedForms(), QStringLiteral("frmPreferences"))) {
        preferences_->LoadNavPref();
    } else {
        PosTovrinTray(false);
        ShowMe(true, false);
    }
}

void frmTovrinTray::FocusNavigator() {
    try {
        // By its own window, never by its caption: another program's window may read the same.
        if (const qint64 handle = hWnd(); handle != 0) {
            platform::OwnWindowsOnly(platform::DesktopWindows()).Activate(handle);
        }
        platform::PauseProcessingEvents(100);
        if (!goUtil || ui() == nullptr) {
            return;
        }
        platform::TreeView& tree = ui()->CommandTree;
        if (tree.isVisible() && tree.isEnabled()) {
            tree.setFocus();
        }
    } catch (const std::exception&) {
        // Bringing the Navigator forward is a courtesy: nothing to tell when it fails.
    }
}

bool frmTovrinTray::ShownAndNotMinimized() const {
    return Visible() && State() != platform::WindowState::Minimized;
}

int frmTovrinTray::NavigatorLeft() const {
    return Left();
}
