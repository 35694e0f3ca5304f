#pragma once

#include "platform/wayland/ToplevelHistory.h"

#include <QString>
#include <QStringList>

namespace platform::wayland {

// Tells the program's own windows among the toplevels a compositor lists. They are X11 windows
// (XWayland), so the list has no process id for them: what marks them is the app_id the
// compositor gives an X11 window (sway and other wlroots compositors use the class of its
// WM_CLASS, which Qt sets to the application's name) together with a title one of them has.
// Both must match: a window of another program shares the program's name or a title
// ("Navigator") only by chance, both at once only if it is another copy of this program.
struct OwnToplevels {
    QString appId;
    // Every title the compositor may show for one of the program's windows.
    QStringList titles;

    // The program's own windows now, as the compositor names them.
    static OwnToplevels OfThisProgram();

    [[nodiscard]] bool Holds(const ToplevelHistory::Toplevel& toplevel) const {
        return toplevel.appId == appId && titles.contains(toplevel.title);
    }
};

}  // namespace platform::wayland
