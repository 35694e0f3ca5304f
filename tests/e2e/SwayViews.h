#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The windows sway shows and its keyboard focus, seen and changed through its IPC ($SWAYSOCK,
// with swaymsg).
namespace SwayViews {

struct View {
    qint64 id = 0;  // the container's id, for "[con_id=N]" criteria
    qint64 pid = 0;
    QString name;   // the window's title
    QString shell;  // "xdg_shell" for a Wayland-native window, "xwayland" for an X11 one
    bool focused = false;
};

// Every window of every workspace; empty when sway does not answer.
std::vector<View> Views();
// The window titled `name`, waiting up to `timeoutMs` for it to show.
std::optional<View> WaitForView(const QString& name, int timeoutMs = 10000);
// Gives the window the keyboard focus, as a click on it would, and waits until sway says so.
bool Focus(qint64 id, int timeoutMs = 5000);

}  // namespace SwayViews
