#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "accounts/PassAcct.h"

// The paste tests' log-on window of another program (paste_target, or one like it), driven through
// its standard input and output.
class PasteTargetProcess {
public:
    // `caption` its window's title; `readDelayMs` how late it reads the clipboard after a Ctrl+V;
    // `platform` the Qt platform it runs on ("xcb", "wayland"), the caller's when empty.
    PasteTargetProcess(const QString& caption, int readDelayMs, const QString& platform = {});
    // Another target program that speaks the same lines, such as toolkit_paste_target.
    PasteTargetProcess(const QString& program, const QString& caption, int readDelayMs,
                       const QString& platform);
    ~PasteTargetProcess();
    PasteTargetProcess(const PasteTargetProcess&) = delete;
    PasteTargetProcess& operator=(const PasteTargetProcess&) = delete;

    // The next line it prints, empty after `timeoutMs`.
    QByteArray line(int timeoutMs = 10000);
    // Empties both edits and gives the first the focus.
    bool reset();
    // What both edits hold and which has the focus (1, 2; 0 for neither); nothing when it
    // did not answer.
    struct Texts {
        QString first;
        QString second;
        int focus = 0;
    };
    std::optional<Texts> texts();
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

// What an Enter in the target submitted: both edits' texts and when (the monotonic clock in ms).
struct Submitted {
    QString first;
    QString second;
    qint64 atMs = 0;
};

// The target's "return" line; nothing for any other line.
std::optional<Submitted> ParseSubmitted(const QByteArray& line);

// The account the paste tests log on with: "Bank" at a fixed Key, with these user name and
// password, created and changed today.
accounts::PassAcct PasteAccount(const QString& userName, const QString& password);
