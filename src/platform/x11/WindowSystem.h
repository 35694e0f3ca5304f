#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

// A top-level window of any program on the desktop; 0 is no window.
using WindowHandle = qint64;

// The desktop's top-level windows as the window search sees them. No member raises or fails
// loudly: a window that is gone, or a display that cannot be reached, reads as no window.
class WindowSystem {
public:
    WindowSystem() = default;
    virtual ~WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Calls `proc` for each top-level window, front to back, hidden ones included, until it
    // answers false. What `proc` raises passes through.
    virtual void EnumWindows(const std::function<bool(WindowHandle)>& proc) = 0;
    // The first window whose class and caption equal the given ones (ignoring case); an empty
    // text matches any.
    virtual WindowHandle FindWindow(const QString& className, const QString& caption);

    // The whole caption; "" for a window without one or one that is gone.
    virtual QString Caption(WindowHandle window) = 0;
    virtual QString ClassName(WindowHandle window) = 0;
    // Shown, minimised ones included.
    virtual bool IsVisible(WindowHandle window) = 0;
    virtual bool IsMinimized(WindowHandle window) = 0;
    // These answer whether the request reached the window.
    virtual bool Restore(WindowHandle window) = 0;
    // Makes the window the active one and raises it.
    virtual bool Activate(WindowHandle window) = 0;
    // Asks the window to close, as its close box would; it may refuse or ask first.
    virtual bool Close(WindowHandle window) = 0;
};

// The X11 desktop when the program's windows are on an X display (or, without a GUI, when
// $DISPLAY answers), else the program's own top-level windows.
std::unique_ptr<WindowSystem> CreateWindowSystem();

// The window system of the run, made on first use.
WindowSystem& DesktopWindows();

// While alive, DesktopWindows() answers the given one.
class ScopedWindowSystem {
public:
    explicit ScopedWindowSystem(std::unique_ptr<WindowSystem> windows);
    ~ScopedWindowSystem();
    ScopedWindowSystem(const ScopedWindowSystem&) = delete;
    ScopedWindowSystem& operator=(const ScopedWindowSystem&) = delete;

private:
    std::unique_ptr<WindowSystem> windows_;
    WindowSystem* previous_;
};

}  // namespace platform
