#pragma once

#include <QByteArray>

#include <memory>

#include "platform/x11/WindowSystem.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's Display

namespace platform {

class X11Connection;

// Other programs' windows on an X display, through EWMH and ICCCM: the window manager's client
// list (with withdrawn top-level windows as the hidden ones), _NET_WM_NAME or WM_NAME for
// captions, WM_STATE and _NET_WM_STATE_HIDDEN for minimised, and _NET_ACTIVE_WINDOW to
// activate. Errors of requests on vanished windows are caught (XErrorTrap); a lost connection
// makes the calls answer "no window" and the next call connects again.
class X11WindowSystem final : public WindowSystem {
public:
    // Null when the display cannot be reached.
    static std::unique_ptr<X11WindowSystem> Open(const QByteArray& displayName);
    static std::unique_ptr<X11WindowSystem> Open(const QString& displayName) {
        return Open(displayName.toLocal8Bit());
    }
    // Takes over an open connection; it is closed with this object.
    explicit X11WindowSystem(_XDisplay* display);
    ~X11WindowSystem() override;

    void EnumWindows(const std::function<bool(WindowHandle)>& proc) override;
    QString Caption(WindowHandle window) override;
    QString ClassName(WindowHandle window) override;
    bool IsVisible(WindowHandle window) override;
    bool IsMinimized(WindowHandle window) override;
    bool Restore(WindowHandle window) override;
    bool Activate(WindowHandle window) override;
    bool Close(WindowHandle window) override;

private:
    explicit X11WindowSystem(std::unique_ptr<X11Connection> connection);
    // The connection, opened again when the last one was lost; null when the display is gone.
    X11Connection* live();
    // Runs `request` (given the connection and the window) under an error trap and answers
    // its result; `otherwise` when the display is gone, the handle names no window of it, or a
    // request met an error, such as one on a window that has gone meanwhile.
    template <class Result, class Request>
    Result ask(WindowHandle window, Result otherwise, Request&& request);

    std::unique_ptr<X11Connection> connection_;
    QByteArray displayName_;
    bool unreachableLogged_ = false;
};

}  // namespace platform
