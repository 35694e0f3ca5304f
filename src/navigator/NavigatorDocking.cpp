#include "navigator/NavigatorDocking.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

#include "core/LoggedReport.h"
#include "core/MsgChannel.h"
#include "core/PreferenceText.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "navigator/NavScreenPos.h"
#include "navigator/NavigatorClassName.h"
#include "platform/ScopedValue.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"
#include "platform/x11/OwnWindowsOnly.h"

namespace {

// The pauses of showing and hiding, in which pending window messages run.
constexpr int kPauseStepMs = 100;
constexpr int kStepsBefore = 3;
constexpr int kStepsAfter = 5;
// How long a newly shown window may take before the window manager has placed it.
constexpr int kExposeTimeOutMs = 1000;
// The pause before the tree takes the focus.
constexpr int kFocusPauseMs = 100;

void pauseSteps(int steps) {
    for (int step = 0; step < steps; ++step) {
        platform::PauseProcessingEvents(kPauseStepMs);
    }
}

}  // namespace

NavigatorDocking::NavigatorDocking(platform::Form& navigator, TovrinTraySession& session,
                                   Host& host)
    : navigator_(navigator), session_(session), host_(host) {}

void NavigatorDocking::ShowMe(bool pbShowAll, bool pbSpinMe) {
    loggedReport(NavigatorClassName(), "Private Sub ShowMe", [&] {
        if (session_.IsLocked() || !goUtil) {
            return;
        }
        if (pbSpinMe) {
            host_.StartSpinning();
            pauseSteps(kStepsBefore);
        }
        if (!goUtil) {
            return;
        }
        if (navigator_.Visible()) {
            // Already shown: the next heartbeat brings it forward where it is.
            navigator_.SetState(platform::WindowState::Normal);
            MsgChannel(goUtil->store(), goUtil->gsAppEXEName()).Write(QStringLiteral("SET_FOCUS"));
        } else {
            const platform::ScopedValue showing(mbShowingMe, true);
            try {
                navigator_.SetState(platform::WindowState::Minimized);
                navigator_.Show(false);
                navigator_.SetState(platform::WindowState::Normal);
                navigator_.Window()->activateWindow();
            } catch (const AppError&) {
                // Showing is best effort; the docking below still runs.
            }
            // The window manager places a newly mapped window where it likes; docking before
            // that would be undone, and the next tick would take its placement for a drag.
            navigator_.WaitUntilExposed(kExposeTimeOutMs);
            if (pbSpinMe) {
                pauseSteps(kStepsAfter);
            }
            if (!goUtil) {
                return;
            }
            PosTovrinTray(true);
        }
        if (pbSpinMe) {
            host_.StopSpinning();
        }
        if (pbShowAll) {
            ShowAll();
        }
    });
}

void NavigatorDocking::HideMe() {
    loggedReport(NavigatorClassName(), "Private Sub HideMe", [&] {
        host_.StartSpinning();
        pauseSteps(kStepsBefore);
        if (!goUtil) {
            return;
        }
        if (navigator_.Visible()) {
            goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), navigator_, true);
        }
        // Hidden straight away: minimising first crosses the hide under an X11 window manager
        // and leaves the window iconic in the taskbar.
        navigator_.Hide();
        navigator_.SetState(platform::WindowState::Normal);
        pauseSteps(kStepsAfter);
        host_.StopSpinning();
    });
}

void NavigatorDocking::HideAll(bool pbSkipHideME) {
    loggedReport(NavigatorClassName(), "Private Sub HideAll", [&] {
        if (!goUtil) {
            return;
        }
        goUtil->utHideAllForms(platform::Form::LoadedForms(), navigator_.Name());
        if (!pbSkipHideME) {
            if (navigator_.State() == platform::WindowState::Minimized) {
                navigator_.Hide();
            } else {
                HideMe();
            }
        }
    });
}

void NavigatorDocking::ShowAll() {
    loggedReport(NavigatorClassName(), "Private Sub ShowAll", [&] {
        if (!goUtil) {
            return;
        }
        goUtil->utShowAllForms(platform::Form::LoadedForms(), navigator_,
                               NavScreenPos(session_.UserName()).toUpper(), navigator_.Name());
    });
}

void NavigatorDocking::PosTovrinTray(bool pbFlagMaxHeight) {
    loggedReport(NavigatorClassName(), "Public Sub PosTovrinTray", [&] {
        if (!goUtil) {
            return;
        }
        const QString edge = NavScreenPos(session_.UserName()).toUpper();
        if (!navigator_.Visible() || navigator_.State() != platform::WindowState::Normal) {
            return;
        }
        const int screenWidth = platform::ScreenWidthTwips();
        const int screenHeight = platform::ScreenHeightTwips();
        if (edge == QStringLiteral("RIGHT")) {
            navigator_.SetLeft(screenWidth - navigator_.Width());
        } else if (edge == QStringLiteral("LEFT")) {
            navigator_.SetLeft(0);
        }
        // Panels may stand at any edge: the Navigator keeps to the rows they leave free, so its
        // title bar never lies under a top panel.
        const QRect work = platform::WorkAreaTwips();
        const int workTop = work.isValid() ? work.top() : 0;
        const int workBottom = work.isValid() ? work.top() + work.height()
                                              : screenHeight - goUtil->utGetTaskbarHeight();
        if (navigator_.Top() < screenHeight / 2) {
            navigator_.SetTop(workTop);
            if (pbFlagMaxHeight) {
                navigator_.SetHeight(workBottom - workTop);
            }
        } else {
            const int top = std::max(screenHeight / 2, workTop);
            navigator_.SetTop(top);
            navigator_.SetHeight(workBottom - top);
        }
    });
}

void NavigatorDocking::Paint() {
    loggedReport(NavigatorClassName(), "Private Sub Form_Paint", [&] {
        if (!goUtil) {
            return;
        }
        // First: a stored value that cannot be read must not keep a locked Navigator shown. Only
        // a log-on window stays; pinning would show the hidden Navigator again.
        if (session_.IsLocked()) {
            goUtil->utHideAllForms(platform::Form::LoadedForms(), QStringLiteral("frmLogOn"));
            return;
        }
        const QString onTop = goUtil->store().GetSetting(
            goUtil->gsAppEXEName(), session_.UserName() + QStringLiteral("_GENERAL"),
            QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QStringLiteral("False"));
        goUtil->utAlwaysOnTop(navigator_, PreferenceText::TextToBoolean(onTop), 0);
    });
}

void NavigatorDocking::CloseBox() {
    loggedReport(NavigatorClassName(), "Private Sub Form_QueryUnload", [&] {
        HideMe();
        HideAll(false);
    });
}

void NavigatorDocking::ReDock() {
    if (!host_.ShowEdgeOnPreferences()) {
        PosTovrinTray(false);
        ShowMe(true, false);
    }
}

void NavigatorDocking::FocusNavigator() {
    try {
        // By its own window, never by its caption: another program's window may read the same.
        if (const qint64 handle = navigator_.hWnd(); handle != 0) {
            platform::OwnWindowsOnly(platform::DesktopWindows()).Activate(handle);
        }
        platform::PauseProcessingEvents(kFocusPauseMs);
        if (!goUtil) {
            return;
        }
        host_.FocusTree();
    } catch (const std::exception&) {
        // Bringing the Navigator forward is a courtesy: nothing to tell when it fails.
    }
}
