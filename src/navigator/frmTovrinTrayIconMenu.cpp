// The Navigator's notification-area icon, its animation and the tray menu.
#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "navigator/NodeKey.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"

namespace {

// The tray menu's entries that the code tells apart.
constexpr int kPassAccounts = 0;
constexpr int kPreferences = 1;
constexpr int kShow = 3;
constexpr int kHideAll = 5;
constexpr int kResetFormPositions = 7;
constexpr int kExit = 9;
constexpr int kLocked = 11;

QString resetQuestion(const QString& app) {
    const QStringList lines = {
        QStringLiteral("Reset requires ") + app + QStringLiteral(" to exit."),
        QString(),
        QStringLiteral("Before you click \"YES\"..."),
        QStringLiteral("Click \"NO\" and perform the following items:"),
        QStringLiteral("1.  Save any work you have open for ") + app + QStringLiteral("."),
        QStringLiteral("2.  Close any ") + app +
            QStringLiteral(" items you see on your task bar \"Right-Click|Close\"."),
        QStringLiteral("3.  Run \"Reset Form Positions\" again and then click \"YES\""),
    };
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

void frmTovrinTray::AddTrayIcon() {
    loggedReport(ClassName(), "Private Sub AddTrayIcon", [&] {
        if (!trayIcon_) {
            trayIcon_ = std::make_unique<TovrinTrayIcon>(
                [this](int index) { mPop_Click(index); },
                [this](TovrinTrayIcon::Mouse mouse) { Msghook_Message(mouse); },
                [this] {
                    loggedReport(ClassName(), "Private Sub AddTrayIcon", [&] {
                        // The last notification area went: the hidden Navigator could not be
                        // reached at all. A locked one stays hidden.
                        if (!mbLoading && goUtil && !IsLocked() && !Visible()) {
                            ShowMe(false, false);
                        }
                    });
                });
        }
        trayIcon_->SetLocked(IsLocked());
        trayIcon_->Add(ui()->imgList.Icon(1), Caption());
    });
}

void frmTovrinTray::Msghook_Message(TovrinTrayIcon::Mouse mouse) {
    loggedReport(ClassName(), "Private Sub Msghook_Message", [&] {
        if (mbLoading || !goUtil || !trayIcon_) {
            return;
        }
        // A locked Navigator cannot be shown: its double-click opens the menu, whose entries
        // ask for the password first.
        if (mouse == TovrinTrayIcon::Mouse::DoubleClick && !IsLocked()) {
            ShowMe(true, true);
            return;
        }
        trayIcon_->PopUp();
    });
}

void frmTovrinTray::mPop_Click(int Index) {
    loggedReport(ClassName(), "Private Sub mPop_Click", [&] {
        if (!goUtil || mbLoading) {
            return;
        }
        if (Index != kExit && IsLocked()) {
            if (UnlockDialogOpen()) {
                // Refused: the dialog already open comes forward instead.
                VerifyLogin();
                return;
            }
            timerSpinMe_.SetEnabled(true);
            const bool unlocked = VerifyLogin();
            StopSpinning();
            if (!unlocked) {
                mbShutDown = true;
                return;
            }
            SetIsLocked(false);
            if (trayIcon_) {
                trayIcon_->SetLocked(false);
            }
            if (Index == kLocked) {
                return;
            }
        }
        switch (Index) {
            case kPassAccounts:
            case kPreferences:
                // The Navigator first: shown after the screen, it would take the keyboard from
                // the screen the user just asked for.
                if (!Visible()) {
                    ShowMe(true, true);
                }
                if (goUtil) {
                    ApplicationCommand(Index == kPassAccounts ? QStringLiteral("PasswordAccounts")
                                                              : QStringLiteral("GlobalPref"),
                                       0);
                }
                break;
            case kShow:
                if (!Visible()) {
                    ShowMe(true, true);
                }
                break;
            case kHideAll:
                HideMe();
                HideAll(false);
                break;
            case kResetFormPositions:
                ResetFormPositions();
                break;
            case kExit:
                mbShutDown = true;
                break;
            case kLocked:
                SetIsLocked(!IsLocked());
                if (trayIcon_) {
                    trayIcon_->SetLocked(IsLocked());
                }
                if (IsLocked()) {
                    HideAll(false);
                }
                break;
            default:
                break;
        }
    });
    // Picking the entry has toggled its tick already; it shows the lock as it now is.
    if (trayIcon_) {
        trayIcon_->SetLocked(IsLocked());
    }
}

void frmTovrinTray::ResetFormPositions() {
    const platform::MsgAnswer answer =
        platform::MsgBox(resetQuestion(goUtil->gsAppEXEName()), platform::MsgButtons::YesNo,
                         platform::MsgIcon::Exclamation, QStringLiteral("Reset Form Positions"));
    if (answer != platform::MsgAnswer::Yes || !goUtil) {
        return;
    }
    HideAll(false);
    if (!goUtil) {
        return;
    }
    try {
        // Where every window saved its placement.
        goUtil->store().DeleteSection(goUtil->gsMainAppEXEName(),
                                      msUserName + QStringLiteral("_FORM_POSN"));
    } catch (const std::exception&) {
        // The program ends all the same; the next start finds the placements it finds.
    }
    mbShutDown = true;
}

void frmTovrinTray::Timer_SpinMe_Timer() {
    // On any failure the animation only stops; nothing is logged.
    try {
        TovrinTrayWindow* window = ui();
        if (window == nullptr) {
            timerSpinMe_.SetEnabled(false);
            return;
        }
        const int frame = ++mlSpinFrame;
        // While a password is on the clipboard the first frame is the warning.
        const QIcon picture = frame == 1 && clipboard_.Sensitive() ? window->cmdClearClipIcon.icon()
                                                                   : window->imgList.Icon(frame);
        if (mSpinner) {
            mSpinner->setPixmap(window->imgList.Picture(frame));
        }
        if (clipboard_.Sensitive()) {
            QPushButton& button = window->cmdClearClip;
            button.setIcon(frame == 1 ? window->imgExplor.Icon(kClipboardTick)
                                      : window->imgList.Icon(frame));
            button.repaint();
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

void frmTovrinTray::StopSpinning() {
    // The animation lasts as long as the password it warns of stays on the clipboard.
    if (!clipboard_.Sensitive()) {
        timerSpinMe_.SetEnabled(false);
    }
}

void frmTovrinTray::LockFromMenu() {
    mPop_Click(kLocked);
}
