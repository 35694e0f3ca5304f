/*
 * Helpers for tests that watch other programs' windows on X11. waitFor is a polling loop that
 * keeps the test's own events flowing between checks. TopWindows wraps an X11WindowSystem to find
 * windows by caption, wait for them to appear or vanish, and activate one until it takes
 * keystrokes.
 */
#include "TopWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <utility>

#include "XProbe.h"

// The condition is checked before any wait, so a true one returns at once. Checks then come about
// every 50 ms after processing events, so about 200 in 10 s. An expired deadline returns false
// without a final check.
bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

std::unique_ptr<TopWindows> TopWindows::Open() {
    auto opened = platform::X11WindowSystem::Open(qEnvironmentVariable("DISPLAY"));
    if (!opened) {
        return nullptr;
    }
    return std::make_unique<TopWindows>(std::move(opened));
}

TopWindows::TopWindows(std::unique_ptr<platform::X11WindowSystem> windows)
    : windows_(std::move(windows)) {}

qint64 TopWindows::find(const QString& caption) {
    qint64 found = 0;
    // Returning false stops the enumeration at the first match.
    windows_->EnumWindows([&](platform::WindowHandle window) {
        if (windows_->IsVisible(window) && windows_->Caption(window) == caption) {
            found = window;
            return false;
        }
        return true;
    });
    return found;
}

qint64 TopWindows::waitForWindow(const QString& caption, int timeoutMs) {
    qint64 found = 0;
    (void)waitFor([&] { return (found = find(caption)) != 0; }, timeoutMs);
    return found;
}

bool TopWindows::waitForNoWindow(const QString& caption, int timeoutMs) {
    return waitFor([&] { return find(caption) == 0; }, timeoutMs);
}

bool TopWindows::activate(qint64 window, int timeoutMs) {
    // A window manager busy with another focus change (a dialog closing, a window coming back
    // from the task bar) may drop the request, so it is asked again until the deadline.
    constexpr int kAskAgainMs = 1000;
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // A zero window, or an activation request that cannot be made, ends the attempt at once.
        if (window == 0 || !windows_->Activate(window)) {
            return false;
        }
        // Each wait lasts at most one second and never past the deadline. With 2500 ms the slices
        // are 1000, 1000 and 500.
        const int slice = static_cast<int>(std::min<qint64>(kAskAgainMs, deadline.remainingTime()));
        if (waitFor([&] { return ReceivesKeys(window); }, slice)) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
    }
}
