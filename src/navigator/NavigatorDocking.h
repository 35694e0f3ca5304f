#pragma once

#include <QString>

namespace platform {
class Form;
}
class TovrinTraySession;

// Showing, hiding and docking the Navigator: it lives against the left or the right edge of the
// screen that the user's "NAV_SCREEN_POS" names, is shown and hidden with a short animation of
// the icon, keeps the program's other windows clear of its edge, and stays out of sight while
// it is locked.
class NavigatorDocking {
public:
    // What showing and docking ask of the Navigator's other jobs.
    class Host {
    public:
        virtual ~Host() = default;
        // The icon animation while it is shown or hidden.
        virtual void StartSpinning() = 0;
        virtual void StopSpinning() = 0;
        // Shows a new edge on the open "Preferences" screen, whose controls re-dock; false when
        // that screen is not open.
        virtual bool ShowEdgeOnPreferences() = 0;
        // Gives the account tree the focus, when it can take it.
        virtual void FocusTree() = 0;
    };

    // `navigator` is the Navigator's own window.
    NavigatorDocking(platform::Form& navigator, TovrinTraySession& session, Host& host);
    NavigatorDocking(const NavigatorDocking&) = delete;
    NavigatorDocking& operator=(const NavigatorDocking&) = delete;

    void ShowMe(bool pbShowAll, bool pbSpinMe);
    void HideMe();
    void HideAll(bool pbSkipHideME);
    void ShowAll();
    void PosTovrinTray(bool pbFlagMaxHeight);
    // Docks it at the edge just stored.
    void ReDock();
    // Brings it forward and focuses its tree; nothing to tell when that fails.
    void FocusNavigator();
    // Shown, but not docked yet: its pauses let ticks run, which must not take the place the
    // window manager gave it for a drag.
    [[nodiscard]] bool BeingShown() const { return mbShowingMe; }
    // The repaint: topmost as stored; while locked every window but a log-on window goes.
    void Paint();
    // The close box only hides; the program runs on in the notification area.
    void CloseBox();

private:
    platform::Form& navigator_;
    TovrinTraySession& session_;
    Host& host_;
    bool mbShowingMe = false;
};
