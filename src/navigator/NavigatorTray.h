#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "navigator/SensitiveClipboard.h"
#include "navigator/TovrinTrayIcon.h"
#include "platform/ui/Timer.h"

class TovrinTraySession;
class TovrinTrayWindow;

// The notification-area icon with its animation `Timer_SpinMe` and the tray menu's entries: what
// the mouse over the icon does, the unlock that a locked Navigator's entries ask for first, and
// "&Reset Form Positions". The animation also warns of a password on the clipboard, for as long
// as it is there.
class NavigatorTray final : public SensitiveClipboard::Warning {
public:
    // The tray menu's "&Locked", through which the heartbeat locks.
    static constexpr int kLockedEntry = 11;

    // What the icon and the menu ask of the Navigator's window and its other jobs.
    class Host {
    public:
        virtual ~Host() = default;
        // While the start runs the icon and the menu do nothing.
        [[nodiscard]] virtual bool Loading() const = 0;
        [[nodiscard]] virtual bool Shown() const = 0;
        // The icon's tip.
        [[nodiscard]] virtual QString TrayTip() const = 0;
        // The window whose pictures the animation shows; none while it is not loaded.
        [[nodiscard]] virtual TovrinTrayWindow* Pictures() const = 0;
        virtual void HideMe() = 0;
        virtual void HideAll(bool pbSkipHideME) = 0;
        virtual bool VerifyLogin() = 0;
        [[nodiscard]] virtual bool UnlockDialogOpen() const = 0;
    };

    // `passwordOnClipboard` tells whether the Navigator's password is on the clipboard.
    NavigatorTray(TovrinTraySession& session, Host& host,
                  std::function<bool()> passwordOnClipboard);
    NavigatorTray(const NavigatorTray&) = delete;
    NavigatorTray& operator=(const NavigatorTray&) = delete;
    ~NavigatorTray() override;

    // Adds the icon, once the start has logged a user on.
    void AddTrayIcon();
    // Takes it out of the notification area, at the end.
    void RemoveTrayIcon();
    void mPop_Click(int Index);

    [[nodiscard]] platform::Timer& Timer_SpinMe() { return timerSpinMe_; }
    // Ends the animation, unless it goes on for a password left on the clipboard.
    void StopSpinning();
    [[nodiscard]] TovrinTrayIcon* TrayIcon() const { return trayIcon_.get(); }
    // An optional picture that follows the animation; not owned.
    [[nodiscard]] QLabel* Spinner() const { return mSpinner.data(); }
    void SetSpinner(QLabel* poSpinner) { mSpinner = poSpinner; }

    void PasswordPlaced() override;
    void PasswordGone() override;

private:
    void Msghook_Message(TovrinTrayIcon::Mouse mouse);
    void ResetFormPositions();
    void Timer_SpinMe_Timer();

    TovrinTraySession& session_;
    Host& host_;
    std::function<bool()> passwordOnClipboard_;
    QPointer<QLabel> mSpinner;
    // The animation frame last drawn, 1 to 4; 0 before the first.
    int mlSpinFrame = 0;
    platform::Timer timerSpinMe_;
    std::unique_ptr<TovrinTrayIcon> trayIcon_;
};
