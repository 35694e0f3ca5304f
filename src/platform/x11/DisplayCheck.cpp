#include "platform/x11/DisplayCheck.h"

#include <X11/Xlib.h>

namespace platform {

QString X11DisplayProblem() {
    // Keystrokes and window search speak X11, so under Wayland the program runs through
    // XWayland rather than natively.
    QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (platformName.isEmpty()) {
        platformName = "xcb";
        qputenv("QT_QPA_PLATFORM", platformName);
    }
    if (!platformName.startsWith("xcb")) {
        return {};
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QString advice = QStringLiteral(
        "Arkelo is an X11 program: start it in an X11 session, or in a Wayland session with "
        "XWayland.");
    if (display.isEmpty()) {
        return QStringLiteral("arkelo: there is no X display (DISPLAY is not set). ") + advice;
    }
    Display* connection = XOpenDisplay(display.constData());
    if (connection == nullptr) {
        return QStringLiteral("arkelo: the X display %1 does not answer. ")
                   .arg(QString::fromLocal8Bit(display)) +
               advice;
    }
    XCloseDisplay(connection);
    return {};
}

}  // namespace platform
