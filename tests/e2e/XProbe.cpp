#include "XProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

qint64 ActiveWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    qint64 window = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        window = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return window;
}

bool Iconify(qint64 window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const bool sent =
        XIconifyWindow(display, static_cast<Window>(window), DefaultScreen(display)) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

KillableConnection::KillableConnection() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    // Any resource of the client names it to XKillClient.
    resource_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSync(display, False);
    windows_ = std::make_unique<platform::X11WindowSystem>(display);
}

void KillableConnection::killFromServer() {
    Display* killer = XOpenDisplay(nullptr);
    if (killer == nullptr) {
        return;
    }
    XKillClient(killer, resource_);
    XSync(killer, False);
    XCloseDisplay(killer);
}
