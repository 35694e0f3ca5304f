#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <functional>

// The window of a second program (window_search_helper), driven from the test.
class HelperWindow {
public:
    explicit HelperWindow(const QString& caption);
    ~HelperWindow();
    HelperWindow(const HelperWindow&) = delete;
    HelperWindow& operator=(const HelperWindow&) = delete;

    // Its X window, 0 when the program did not come up.
    qint64 handle() const { return handle_; }
    // "show", "minimize", "hide", "title <text>"; true once the program has done it.
    bool command(const QByteArray& line);
    // Ends the program; true once it has ended.
    bool quit();
    bool running() const { return process_.state() != QProcess::NotRunning; }
    bool waitForExit();

private:
    QByteArray readLine();

    QProcess process_;
    qint64 handle_ = 0;
};

// Waits, processing events, until `condition` holds or ten seconds have passed; answers whether
// it holds. For what the window manager does in its own time.
bool waitUntil(const std::function<bool()>& condition);
