/*
 * Runs the notification-area icon and its menu: the icon is made once, its mouse events and menu
 * picks come back here, and the 200 ms timer animates it. On a locked Navigator every pick but
 * "Exit" first goes through the host's unlock dialog, with the icon spinning while it waits, and a
 * failed unlock requests the shutdown. The same timer runs from `PasswordPlaced` to
 * `PasswordGone`, with the clipboard warning in place of the first frame. "Reset Form Positions"
 * asks first, hides every window, deletes the user's stored placements and requests the shutdown.
 */
#include "navigator/NavigatorTray.h"

#include "core/LoggedReport.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "navigator/NavigatorClassName.h"
#include "navigator/NodeKey.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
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
// Shares its number with the header's `kLockedEntry`, so a pick by that number and a pick of the
// menu entry take the same branch.
constexpr int kLocked = NavigatorTray::kLockedEntry;
// The animation's pace.
constexpr int kSpinMs = 200;

// Builds the confirmation text with the program's name in it; the empty `QString` gives a blank
// line, and the lines are joined with CR LF.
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

NavigatorTray::NavigatorTray(TovrinTraySession& session, Host& host,
                             std::function<bool()> passwordOnClipboard)
    : session_(session),
      host_(host),
      passwordOnClipboard_(std::move(passwordOnClipboard)),
      timerSpinMe_([this] { Timer_SpinMe_Timer(); }) {
    // Only the pace is set here; the timer is enabled by `PasswordPlaced` and by the unlock in
    // `mPop_Click`.
    timerSpinMe_.SetInterval(kSpinMs);
}

NavigatorTray::~NavigatorTray() = default;

void NavigatorTray::AddTrayIcon() {
    loggedReport(NavigatorClassName(), "Private Sub AddTrayIcon", [&] {
        // The icon and its callbacks are made once; a later call only refreshes the lock state and
        // adds it again.
        if (!trayIcon_) {
            trayIcon_ = std::make_unique<TovrinTrayIcon>(
                [this](int index) { mPop_Click(index); },
                [this](TovrinTrayIcon::Mouse mouse) { Msghook_Message(mouse); },
                [this] {
                    loggedReport(NavigatorClassName(), "Private Sub AddTrayIcon", [&] {
                        // The last notification area went: the hidden Navigator could not be
                        // reached at all. A locked one stays hidden.
                        if (!host_.Loading() && goUtil && !session_.IsLocked() && !host_.Shown()) {
                            session_.ShowMe(false, false);
                        }
                    });
                });
        }
        trayIcon_->SetLocked(session_.IsLocked());
        // With no picture window loaded the icon is not added, and nothing is reported.
        if (TovrinTrayWindow* window = host_.Pictures()) {
            trayIcon_->Add(window->imgList.Icon(1), host_.TrayTip());
        }
    });
}

void NavigatorTray::Msghook_Message(TovrinTrayIcon::Mouse mouse) {
    loggedReport(NavigatorClassName(), "Private Sub Msghook_Message", [&] {
        if (host_.Loading() || !goUtil || !trayIcon_) {
            return;
        }
        // A locked Navigator cannot be shown: its double-click opens the menu, whose entries
        // ask for the password first.
        if (mouse == TovrinTrayIcon::Mouse::DoubleClick && !session_.IsLocked()) {
            session_.ShowMe(true, true);
            return;
        }
        // Every other mouse event, and a double-click while locked, opens the menu.
        trayIcon_->PopUp();
    });
}

void NavigatorTray::mPop_Click(int Index) {
    loggedReport(NavigatorClassName(), "Private Sub mPop_Click", [&] {
        if (!goUtil || host_.Loading()) {
            return;
        }
        // "Exit" skips the unlock, so a locked Navigator can still be ended without the password.
        if (Index != kExit && session_.IsLocked()) {
            if (host_.UnlockDialogOpen()) {
                // Refused: the dialog already open comes forward instead.
                host_.VerifyLogin();
                return;
            }
            // Spins while the dialog waits; `StopSpinning` then leaves it running if a password is
            // still on the clipboard.
            timerSpinMe_.SetEnabled(true);
            const bool unlocked = host_.VerifyLogin();
            StopSpinning();
            // A cancel or an error in the dialog both end here: the shutdown is requested.
            if (!unlocked) {
                session_.SetFlagShutDownApplication(true);
                return;
            }
            session_.SetIsLocked(false);
            if (trayIcon_) {
                trayIcon_->SetLocked(false);
            }
            // For "Locked" the unlock itself is the answer; falling through would toggle it
            // straight back to locked.
            if (Index == kLocked) {
                return;
            }
        }
        switch (Index) {
            case kPassAccounts:
            case kPreferences:
                // The Navigator first: shown after the screen, it would take the keyboard from
                // the screen the user just asked for.
                if (!host_.Shown()) {
                    session_.ShowMe(true, true);
                }
                if (goUtil) {
                    session_.ApplicationCommand(Index == kPassAccounts
                                                    ? QStringLiteral("PasswordAccounts")
                                                    : QStringLiteral("GlobalPref"),
                                                0);
                }
                break;
            case kShow:
                if (!host_.Shown()) {
                    session_.ShowMe(true, true);
                }
                break;
            case kHideAll:
                host_.HideMe();
                host_.HideAll(false);
                break;
            case kResetFormPositions:
                ResetFormPositions();
                break;
            case kExit:
                session_.SetFlagShutDownApplication(true);
                break;
            case kLocked:
                // Reached only while unlocked, since a locked pick of this entry returned above,
                // so the toggle always locks and every window is then hidden.
                session_.SetIsLocked(!session_.IsLocked());
                if (trayIcon_) {
                    trayIcon_->SetLocked(session_.IsLocked());
                }
                if (session_.IsLocked()) {
                    host_.HideAll(false);
                }
                break;
            default:
                break;
        }
    });
    // Picking the entry has toggled its tick already; it shows the lock as it now is.
    if (trayIcon_) {
        trayIcon_->SetLocked(session_.IsLocked());
    }
}

void NavigatorTray::ResetFormPositions() {
    const platform::MsgAnswer answer =
        platform::MsgBox(resetQuestion(goUtil->gsAppEXEName()), platform::MsgButtons::YesNo,
                         platform::MsgIcon::Exclamation, QStringLiteral("Reset Form Positions"));
    // Anything but "Yes" changes nothing; `goUtil` is tested again because the modal box let other
    // code run while it waited.
    if (answer != platform::MsgAnswer::Yes || !goUtil) {
        return;
    }
    host_.HideAll(false);
    if (!goUtil) {
        return;
    }
    try {
        // Where every window saved its placement.
        goUtil->store().DeleteSection(goUtil->gsMainAppEXEName(),
                                      session_.UserName() + QStringLiteral("_FORM_POSN"));
    } catch (const std::exception&) {
        // The program ends all the same; the next start finds the placements it finds.
    }
    // Requested even when the delete failed.
    session_.SetFlagShutDownApplication(true);
}

void NavigatorTray::Timer_SpinMe_Timer() {
    // On any failure the animation only stops; nothing is logged.
    try {
        TovrinTrayWindow* window = host_.Pictures();
        if (window == nullptr) {
            timerSpinMe_.SetEnabled(false);
            return;
        }
        // The frame runs 1, 2, 3, 4: after frame 4 is drawn the counter drops to 0, so the next
        // tick draws 1 again.
        const int frame = ++mlSpinFrame;
        // While a password is on the clipboard the first frame is the warning.
        const QIcon picture = frame == 1 && passwordOnClipboard_() ? window->cmdClearClipIcon.icon()
                                                                   : window->imgList.Icon(frame);
        if (mSpinner) {
            mSpinner->setPixmap(window->imgList.Picture(frame));
        }
        if (passwordOnClipboard_()) {
            QPushButton& button = window->cmdClearClip;
            // On frame 1 the button shows the tick picture from `imgExplor`; on the other frames
            // it follows the animation.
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

void NavigatorTray::StopSpinning() {
    // The animation lasts as long as the password it warns of stays on the clipboard.
    if (!passwordOnClipboard_()) {
        timerSpinMe_.SetEnabled(false);
    }
}

void NavigatorTray::RemoveTrayIcon() {
    if (trayIcon_) {
        trayIcon_->Remove();
    }
}

void NavigatorTray::PasswordPlaced() {
    // `mlSpinFrame` is not reset, so the animation resumes after the frame last drawn.
    timerSpinMe_.SetEnabled(true);
}

void NavigatorTray::PasswordGone() {
    // The timer stops however it was started, and the button and the tray icon go back to their
    // resting pictures, so no warning frame stays drawn.
    timerSpinMe_.SetEnabled(false);
    if (TovrinTrayWindow* window = host_.Pictures()) {
        window->cmdClearClip.setIcon(window->cmdClearClipIcon.icon());
        if (trayIcon_) {
            trayIcon_->Modify(window->imgList.Icon(1));
        }
    }
}
