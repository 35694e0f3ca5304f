#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>
#include <optional>

#include "PasteTargetProcess.h"

// A log-on window of a program nobody here wrote, for the paste tests: a GTK 3 window (through
// python3-gi) or Debian's Chromium showing a local page, each with a user-name field, a
// password field and the focus in the first. It reports every Enter with both fields' texts
// and empties them for the next round.
class RealTarget {
public:
    enum class Kind { Gtk, Chromium };

    // What this machine lacks to show that kind; empty when nothing.
    static QString Missing(Kind kind);
    // `wayland`: a Wayland-native window ($WAYLAND_DISPLAY) instead of an X11 one.
    RealTarget(Kind kind, bool wayland);
    ~RealTarget();
    RealTarget(const RealTarget&) = delete;
    RealTarget& operator=(const RealTarget&) = delete;

    // The window's title, as the window manager shows it.
    QString title() const;
    // Waits until the window has the keyboard focus in its user-name field.
    bool waitReady(int timeoutMs);
    // The next Enter; nothing when none came within `timeoutMs`. Its time is on the monotonic
    // clock, in ms.
    std::optional<Submitted> submitted(int timeoutMs);
    qint64 pid() const { return process_.processId(); }
    // The last lines of what the program said on its error output, for a failure's message.
    QString lastWords() const;

private:
    // The next line of the page or window; empty after `timeoutMs`.
    QByteArray message(int timeoutMs);

    Kind kind_;
    QProcess process_;
    std::unique_ptr<QTemporaryDir> profile_;
    QByteArray said_;
};
