#pragma once

#include <QString>

#include "platform/ui/Timer.h"

class TovrinTraySession;

// The heartbeat `TimerMsg`: every 500 ms it counts idle time and locks once the user's limit is
// reached, consumes one word of the command channel, follows a drag of the shown Navigator
// across the middle of the screen, keeps it docked, brings forward the window that asked for it,
// and starts the shutdown once somebody has asked for it.
class NavigatorHeartbeat {
public:
    // What a tick asks of the Navigator's window and its other jobs.
    class Host {
    public:
        virtual ~Host() = default;
        // The tray menu's "&Locked".
        virtual void LockFromMenu() = 0;
        // Shown and not minimised.
        [[nodiscard]] virtual bool ShownAndNotMinimized() const = 0;
        // Shown, but not docked yet: the place the window manager gave it is not a drag.
        [[nodiscard]] virtual bool BeingShown() const = 0;
        // Its left edge, in twips.
        [[nodiscard]] virtual int NavigatorLeft() const = 0;
        // Docks it at the edge just stored.
        virtual void ReDock() = 0;
        // Brings it forward and gives its tree the focus; nothing to tell when that fails.
        virtual void FocusNavigator() = 0;
        virtual void ShutdownApplication() = 0;
    };

    NavigatorHeartbeat(TovrinTraySession& session, Host& host);
    NavigatorHeartbeat(const NavigatorHeartbeat&) = delete;
    NavigatorHeartbeat& operator=(const NavigatorHeartbeat&) = delete;

    [[nodiscard]] platform::Timer& TimerMsg() { return timerMsg_; }
    // One tick.
    void TimerMsg_Timer();
    // The idle test of every tick: counts the tick and answers whether the logged-on user's idle
    // limit is reached.
    bool InactiveLockApp();

private:
    [[nodiscard]] int LockLimit();
    void ActOnCommand(const QString& psWord);
    void FollowEdge(const QString& psEdge);
    void BringActivateFormForward();

    TovrinTraySession& session_;
    Host& host_;
    // Milliseconds counted toward the next idle minute; only a completed minute resets it.
    long mlInactiveMs = 0;
    // An unreadable idle limit is reported once, not on every tick, until it reads again.
    bool mbLockLimitReported = false;
    platform::Timer timerMsg_;
};
