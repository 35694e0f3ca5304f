// Showing, hiding and docking the Navigator, and the tray menu.
#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"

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
        if (mbIsLocked || !goUtil) {
            return;
        }
        if (pbSpinMe) {
            timerSpinMe_.SetEnabled(true);
            pauseSteps(3);
        }
        if (!goUtil) {
            return;
        }
        if (Visible()) {
            SetState(platform::WindowState::Normal);
            goUtil->store().SaveSetting(goUtil->gsAppEXEName(), QStringLiteral("MSG"),
                                        QStringLiteral("COMMAND"), QStringLiteral("SET_FOCUS"));
        } else {
            try {
                SetState(platform::WindowState::Minimized);
                Show(false);
                SetState(platform::WindowState::Normal);
                ui()->activateWindow();
            } catch (const AppError&) {
                // Showing is best effort; the docking below still runs.
            }
            if (pbSpinMe) {
                pauseSteps(5);
            }
        }
        if (!goUtil) {
            return;
        }
        PosTovrinTray(true);
        if (pbSpinMe) {
            timerSpinMe_.SetEnabled(false);
        }
        if (pbShowAll) {
            ShowAll();
        }
    });
}

void frmTovrinTray::HideMe() {
    loggedReport(ClassName(), "Private Sub HideMe", [&] {
        timerSpinMe_.SetEnabled(true);
        pauseSteps(3);
        if (!goUtil) {
            return;
        }
        if (Visible()) {
            goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true);
        }
        SetState(platform::WindowState::Minimized);
        Hide();
        SetState(platform::WindowState::Normal);
        pauseSteps(5);
        timerSpinMe_.SetEnabled(false);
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
        goUtil->utShowAllForms(platform::Form::LoadedForms(), *this, NavScreenPos().toUpper(),
                               Name());
    });
}

void frmTovrinTray::PosTovrinTray(bool pbFlagMaxHeight) {
    loggedReport(ClassName(), "Public Sub PosTovrinTray", [&] {
        if (!goUtil) {
            return;
        }
        const QString edge = NavScreenPos().toUpper();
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

void frmTovrinTray::Timer_SpinMe_Timer() {
    // On any failure the animation only stops; nothing is logged.
    try {
        const TovrinTrayWindow* window = ui();
        if (window == nullptr) {
            timerSpinMe_.SetEnabled(false);
            return;
        }
        const int frame = ++mlSpinFrame;
        // The clipboard warning frames come with the clipboard routine.
        const QIcon picture = window->imgList.Icon(frame);
        if (mSpinner) {
            mSpinner->setPixmap(window->imgList.Picture(frame));
        }
        if (frame == 4) {
            mlSpinFrame = 0;
        }
        if (trayIcon_) {
            trayIcon_->Modify(picture);
        }
    } catch (const std::exception&) {
        timerSpinMe_.SetEnabled(false);
    }
}

void frmTovrinTray::LoadControls() {}

void frmTovrinTray::mPop_Click(int Index) {
    loggedReport(ClassName(), "Private Sub mPop_Click", [&] {
        if (!goUtil || mbLoading) {
            return;
        }
        if (Index != 9 && mbIsLocked) {
            if (UnlockDialogOpen()) {
                VerifyLogin();
                return;
            }
            timerSpinMe_.SetEnabled(true);
            const bool unlocked = VerifyLogin();
            timerSpinMe_.SetEnabled(false);
            if (!unlocked) {
                mbShutDown = true;
                return;
            }
            SetIsLocked(false);
            if (trayIcon_) {
                trayIcon_->mPop(11).setChecked(false);
            }
            if (Index == 11) {
                return;
            }
        }
        switch (Index) {
            case 0:
            case 1:
                ApplicationCommand(
                    Index == 0 ? QStringLiteral("PasswordAccounts") : QStringLiteral("GlobalPref"),
                    0);
                if (goUtil && !Visible()) {
                    ShowMe(true, true);
                }
                break;
            case 3:
                if (!Visible()) {
                    ShowMe(true, true);
                }
                break;
            case 5:
                HideMe();
                HideAll(false);
                break;
            case 9:
                mbShutDown = true;
                break;
            case 11:
                SetIsLocked(!mbIsLocked);
                if (trayIcon_) {
                    trayIcon_->mPop(11).setChecked(mbIsLocked);
                }
                if (mbIsLocked) {
                    HideAll(false);
                }
                break;
            default:
                break;
        }
    });
}
