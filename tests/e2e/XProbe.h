#pragma once

#include <QtGlobal>

#include <memory>

#include "platform/x11/X11WindowSystem.h"

// Looks at the display from a connection of its own, apart from the one under test.
qint64 ActiveWindow();
// Whether the X input focus is on the window or inside it.
bool HoldsInputFocus(qint64 window);
// Whether keystrokes sent now reach the window: the window manager reports it active and the
// program has taken the input focus, which a program answering WM_TAKE_FOCUS does in its own
// time after the window manager's report.
bool ReceivesKeys(qint64 window);
// Asks the window manager to minimise the window, as its title bar button would; answers whether
// the request was sent.
bool Iconify(qint64 window);

// A window system on a connection that the test then has the server close, as when the X
// server kills the client.
class KillableConnection {
public:
    KillableConnection();
    platform::X11WindowSystem& windows() { return *windows_; }
    bool opened() const { return windows_ != nullptr; }
    void killFromServer();

private:
    std::unique_ptr<platform::X11WindowSystem> windows_;
    unsigned long resource_ = 0;
};
