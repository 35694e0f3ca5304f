/*
 * Opens a connection of its own to the default X display and, when one answers, maps a dock-typed
 * window across the top of the screen whose strut properties reserve `height` rows. The destructor
 * destroys that window, and only afterwards does the unique_ptr's Closer close the connection.
 */
#include "StrutPanel.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>

void StrutPanel::Closer::operator()(_XDisplay* display) const {
    XCloseDisplay(display);
}

StrutPanel::StrutPanel(int height) : display_(XOpenDisplay(nullptr)) {
    Display* display = display_.get();
    // With no display, window_ stays 0, so shown() reports false and the destructor does nothing.
    if (display == nullptr) {
        return;
    }
    const int screen = DefaultScreen(display);
    const auto width = static_cast<unsigned int>(DisplayWidth(display, screen));
    const Window root = RootWindow(display, screen);
    const Window panel =
        XCreateSimpleWindow(display, root, 0, 0, width, static_cast<unsigned int>(height), 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    // Left, right, top, bottom, then where along each edge: the top across the whole width.
    const std::array<long, 12> partial = {
        0, 0, height, 0, 0, 0, 0, 0, 0, static_cast<long>(width) - 1, 0, 0};
    // The array is traced for width 1920 and height 30: top is 30, top_start_x is 0 and top_end_x
    // is 1919, so the strut covers every column.
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(partial.data()),
                    static_cast<int>(partial.size()));
    // The legacy strut takes only the first four values (left, right, top, bottom) of the same
    // array.
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(partial.data()), 4);
    XMapWindow(display, panel);
    // Xlib buffers requests, so without this flush the window and its properties would not reach
    // the server yet.
    XFlush(display);
    window_ = panel;
}

StrutPanel::~StrutPanel() {
    if (display_ && window_ != 0) {
        XDestroyWindow(display_.get(), window_);
        XFlush(display_.get());
    }
}
