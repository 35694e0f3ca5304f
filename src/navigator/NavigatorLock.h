#pragma once

#include <functional>

#include "navigator/LockedWindows.h"

class frmLogOn;
class TovrinTraySession;

// The lock of an idle Navigator and its unlock: whether it is locked, what the lock took off
// the screen, and the unlock dialog while it waits.
class NavigatorLock {
public:
    // `session` holds the logged-on user that alone can unlock; `onLock` runs as the lock
    // begins, before the windows are noted.
    NavigatorLock(TovrinTraySession& session, std::function<void()> onLock);
    NavigatorLock(const NavigatorLock&) = delete;
    NavigatorLock& operator=(const NavigatorLock&) = delete;

    [[nodiscard]] bool IsLocked() const { return mbIsLocked; }
    // Locking notes the windows shown and closes open message boxes as their close box would;
    // the caller then hides the windows. Unlocking shows the windows noted again.
    void SetIsLocked(bool pbLocked);
    // The unlock dialog: true once the logged-on user has typed the name and the password as
    // they stand now; false after a cancel (the shutdown is then requested) or an error. While
    // one is open a second one is refused: it brings the open one forward and answers false.
    bool VerifyLogin();
    [[nodiscard]] bool UnlockDialogOpen() const { return unlockDialog_ != nullptr; }

private:
    TovrinTraySession& session_;
    std::function<void()> onLock_;
    bool mbIsLocked = false;
    LockedWindows lockedWindows_;
    // The unlock dialog while VerifyLogin waits on it; owned there.
    frmLogOn* unlockDialog_ = nullptr;
};
