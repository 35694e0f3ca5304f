#pragma once

#include <QByteArray>
#include <QString>

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace platform {

// The atoms the window search reads and sends.
struct X11Atoms {
    Atom netClientList;
    Atom netWmName;
    Atom utf8String;
    Atom wmState;
    Atom netWmState;
    Atom netWmStateHidden;
    Atom netActiveWindow;
    Atom netCloseWindow;
    Atom netSupportingWmCheck;
    Atom wmProtocols;
    Atom wmDeleteWindow;
};

// ICCCM WM_STATE values, and Absent when a window has no such property.
enum class WmState { Absent = -1, Withdrawn = 0, Normal = 1, Iconic = 3 };

// A connection of our own to an X display, apart from Qt's: a broken one cannot take Qt's down
// with it, and Qt's handlers never see its errors. Once the server closes it, the connection
// marks itself broken (logged once) and every request on it fails at once.
class X11Connection {
public:
    // Null when the display cannot be reached.
    static std::unique_ptr<X11Connection> Open(const QByteArray& displayName);
    // Takes over an open display.
    explicit X11Connection(Display* display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    [[nodiscard]] Display* display() const { return display_; }
    [[nodiscard]] Window root() const { return DefaultRootWindow(display_); }
    [[nodiscard]] const X11Atoms& atoms() const { return atoms_; }
    [[nodiscard]] bool broken() const { return broken_; }
    [[nodiscard]] QByteArray name() const { return name_; }

    // Property readers; they answer nothing for a window that is gone. Run them under a trap.
    [[nodiscard]] std::vector<Window> windowList(Window window, Atom property) const;
    [[nodiscard]] std::vector<Atom> atomList(Window window, Atom property) const;
    [[nodiscard]] QString caption(Window window) const;
    [[nodiscard]] QString className(Window window) const;
    [[nodiscard]] WmState wmState(Window window) const;
    // The window manager's check window names itself, or there is no (live) window manager.
    [[nodiscard]] bool windowManagerRunning() const;

private:
    static void onConnectionLost(Display* display, void* connection);

    Display* display_;
    QByteArray name_;
    X11Atoms atoms_{};
    bool broken_ = false;
};

}  // namespace platform
