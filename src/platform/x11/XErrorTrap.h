#pragma once

#include <X11/Xlib.h>

namespace platform {

// Catches the X errors of one display while alive, so that a request on a window that has gone
// (BadWindow) is recorded instead of ending the program. Xlib's handlers are process-wide: the
// trap installs its own for its lifetime and restores the previous ones (Qt's, or Xlib's
// defaults) afterwards, handing on whatever belongs to another display.
//
// A lost connection (the server went away or killed the client) reaches Xlib's I/O error
// handler, whose default ends the program. While a trap is alive the I/O error of its display is
// answered by returning, after which Xlib calls the display's exit handler (see X11Connection)
// instead of exit(); every later request on that display then fails at once.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server's answers to every request so far; true when none was an error.
    bool ok();

private:
    static int onError(Display* display, XErrorEvent* event);
    static int onIOError(Display* display);

    Display* display_;
    XErrorTrap* outer_;
    XErrorHandler previousError_;
    XIOErrorHandler previousIOError_;
    int firstError_ = 0;
};

}  // namespace platform
