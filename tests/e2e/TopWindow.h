#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "platform/x11/X11WindowSystem.h"

// Waits, processing events, until `condition` holds or `timeoutMs` has passed; answers whether
// it holds. For what another program or the window manager does in its own time.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

// The top-level windows of every program on $DISPLAY, seen from a connection of the test's own.
class TopWindows {
public:
    // Null when the display cannot be reached.
    static std::unique_ptr<TopWindows> Open();
    explicit TopWindows(std::unique_ptr<platform::X11WindowSystem> windows);

    // The first shown top-level window whose caption is exactly `caption`; 0 when none.
    qint64 find(const QString& caption);
    // The same, waiting up to `timeoutMs` for it to show.
    qint64 waitForWindow(const QString& caption, int timeoutMs = 10000);
    // Waits until no shown window has that caption.
    bool waitForNoWindow(const QString& caption, int timeoutMs = 10000);
    // Activates the window, asking again each second, until keystrokes reach it.
    bool activate(qint64 window, int timeoutMs = 10000);

    platform::X11WindowSystem& windows() { return *windows_; }

private:
    std::unique_ptr<platform::X11WindowSystem> windows_;
};
