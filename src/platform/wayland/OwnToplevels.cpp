#include "platform/wayland/OwnToplevels.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform::wayland {

OwnToplevels OwnToplevels::OfThisProgram() {
    OwnToplevels own;
    // Qt's X11 windows take the application's name as the class of their WM_CLASS.
    own.appId = QCoreApplication::applicationName();
    const QString displayName = QGuiApplication::applicationDisplayName();
    // Hidden windows count too: a window just hidden may still be listed for a moment.
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        const QString title = window->title();
        // Qt's X11 windows show an empty title as the application's display name, and append
        // the display name to the others when the program sets one.
        if (title.isEmpty()) {
            own.titles << own.appId << displayName;
        } else {
            own.titles << title << title + QStringLiteral(" \u2014 ") + displayName;
        }
    }
    return own;
}

}  // namespace platform::wayland
