#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Window managers that replace the one the harness started, with a notification area or
// without; they are stopped when this goes.
class WindowManagers {
public:
    WindowManagers() = default;
    WindowManagers(const WindowManagers&) = delete;
    WindowManagers& operator=(const WindowManagers&) = delete;
    ~WindowManagers();

    // Replaces the running window manager with an icewm that has a notification area or not,
    // and waits until the tray is there or gone and the new manager has taken the screen.
    void replace(bool withTray);

private:
    std::vector<std::unique_ptr<QProcess>> managers_;
    std::vector<std::unique_ptr<QTemporaryDir>> configs_;
};
