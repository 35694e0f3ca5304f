#include "ClientArea.h"

#include <X11/Xlib.h>

// Where the window's client area starts on the screen.
QPoint ClientOrigin(qint64 window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, static_cast<Window>(window), DefaultRootWindow(display), 0, 0,
                          &x, &y, &child);
    XCloseDisplay(display);
    return {x, y};
}

QSize ClientSize(qint64 window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, static_cast<Window>(window), &attributes);
    XCloseDisplay(display);
    return {attributes.width, attributes.height};
}

