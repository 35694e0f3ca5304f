/*
 * Reads focus and window-manager state from the X server for the tests. Each function opens and
 * closes its own short-lived connection, so the calls share no state. ActiveWindow reads the
 * root's _NET_ACTIVE_WINDOW property, and HoldsInputFocus walks up from the focus window to the
 * root. ReceivesKeys requires both, and Iconify asks for minimising. KillableConnection gives a
 * window system a connection that another client can cut.
 */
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
    // One 32-bit item is read, which Xlib returns as an unsigned long. When the property is unset
    // or has another type or length, the result is 0.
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

bool HoldsInputFocus(qint64 window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    bool held = false;
    // The focus may sit on a child of the top-level window; PointerRoot and None are below 2.
    while (focus > PointerRoot && focus != root) {
        if (focus == static_cast<Window>(window)) {
            held = true;
            break;
        }
        Window parent = 0;
        Window treeRoot = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // If the query fails, for instance when the window has gone, the walk ends with the focus
        // counted as not held.
        if (XQueryTree(display, focus, &treeRoot, &parent, &children, &count) == 0) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        focus = parent;
    }
    XCloseDisplay(display);
    return held;
}

bool ReceivesKeys(qint64 window) {
    return ActiveWindow() == window && HoldsInputFocus(window);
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
    // A second connection is needed because the first is the one being killed. The sync makes the
    // kill happen before this returns.
    Display* killer = XOpenDisplay(nullptr);
    if (killer == nullptr) {
        return;
    }
    XKillClient(killer, resource_);
    XSync(killer, False);
    XCloseDisplay(killer);
}
