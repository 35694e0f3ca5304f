/*
 * Each helper opens its own connection to the default X display, asks one thing and closes it
 * again, so the calls share no state and any order works. The origin comes from translating the
 * window's point (0,0) into root coordinates, and the size from the window's own attributes. The
 * click moves the pointer, presses and releases button 1 with pauses between, and reads the clock
 * just before the release.
 */
#include "ClientArea.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <ctime>
#include <thread>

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

qint64 ClickAt(QPoint where) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    using std::chrono::milliseconds;
    // Screen -1 takes the coordinates on the screen the pointer is on now, and delay 0 sends each
    // event at once; the XSync calls after each event keep the pauses between events that reach
    // the server.
    XTestFakeMotionEvent(display, -1, where.x(), where.y(), 0);
    XSync(display, False);
    std::this_thread::sleep_for(milliseconds(50));
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    std::this_thread::sleep_for(milliseconds(30));
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    // Seconds times 1000 plus whole milliseconds of the nanoseconds: 5 s and 250,000,000 ns give
    // 5250.
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
