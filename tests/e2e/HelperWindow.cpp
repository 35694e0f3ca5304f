/*
 * Runs a second program that puts up a window with the given caption, and drives it line by line
 * over its standard input and output. The constructor waits for a "ready <handle>" line, and each
 * command waits for an "ok" reply. The destructor closes the helper's input and kills it only if
 * it lingers. Every read and wait is bounded by kPatienceMs.
 */
#include "HelperWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

// The bound, in milliseconds, on each line read from the helper, on waitForExit and on waitUntil.
constexpr int kPatienceMs = 10000;

}  // namespace

HelperWindow::HelperWindow(const QString& caption) {
    process_.setProgram(QStringLiteral(ARKELO_WINDOW_HELPER));
    process_.setArguments({caption});
    // Only standard error is forwarded to the test's output, so standard output carries just the
    // reply lines.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    const QByteArray ready = readLine();
    // A missing or different first line, such as the empty array readLine gives on timeout, leaves
    // handle_ at 0. For example, "ready 4194311" gives 4194311.
    if (ready.startsWith("ready ")) {
        handle_ = ready.mid(6).toLongLong();
    }
}

HelperWindow::~HelperWindow() {
    // Closing the write channel gives the helper end of input first; kill follows only after five
    // seconds, with two more to reap the process.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

bool HelperWindow::command(const QByteArray& line) {
    process_.write(line + '\n');
    // No reply within the patience reads as an empty array, so it counts as failure.
    return readLine() == "ok";
}

bool HelperWindow::quit() {
    // The reply to "quit" is ignored; success is whether the process ends.
    command("quit");
    return waitForExit();
}

bool HelperWindow::waitForExit() {
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(kPatienceMs);
}

QByteArray HelperWindow::readLine() {
    const QDeadlineTimer deadline(kPatienceMs);
    // waitForReadyRead can return with only part of a line, so the loop checks canReadLine again
    // and shares one deadline across all waits.
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() ||
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return {};
        }
    }
    return process_.readLine().trimmed();
}

bool waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(kPatienceMs);
    // The condition is checked before the deadline, so one that already holds returns true at
    // once. Otherwise it is polled about every 50 ms, with events processed in between.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}
