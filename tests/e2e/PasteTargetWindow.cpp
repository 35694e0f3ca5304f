/*
 * Puts two line edits in a window and serves the test's commands from standard input inside the Qt
 * event loop, so commands, key events and timers take turns on one thread. Return in either edit
 * runs the same report, and every answer goes out as one flushed line through answer().
 */
#include "PasteTargetWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>

namespace {

QByteArray hex(const QLineEdit& edit) {
    // "-" keeps the fields at four when an edit is empty; "ab" becomes "6162".
    const QByteArray text = edit.text().toUtf8().toHex();
    return text.isEmpty() ? QByteArray("-") : text;
}

// The monotonic clock in milliseconds, the same in every process.
qint64 monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 5,000,000 ns give 2005 ms.
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void answer(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed because output to a pipe is buffered; unflushed, the reader would wait for the line.
    std::fflush(stdout);
}

}  // namespace

PasteTargetWindow::PasteTargetWindow(const QString& caption) {
    window_.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(&first_);
    layout->addWidget(&second_);
    const auto report = [this] {
        answer("return " + hex(first_) + ' ' + hex(second_) + ' ' +
               QByteArray::number(monotonicMs()));
    };
    QObject::connect(&first_, &QLineEdit::returnPressed, report);
    QObject::connect(&second_, &QLineEdit::returnPressed, report);
}

void PasteTargetWindow::filterKeys(QObject* filter) {
    first_.installEventFilter(filter);
    second_.installEventFilter(filter);
}

int PasteTargetWindow::exec() {
    window_.resize(360, 120);
    window_.move(20, 20);
    first_.setFocus();
    window_.show();
    // Printed after show, so a test that waits for "ready" can then look for the window.
    answer("ready");

    QByteArray pending;
    // The notifier, pending and the lambda's references live on this frame, which lasts while
    // QApplication::exec runs.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 512> buffer{};
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        // End of input or a read error ends the program; PasteTargetProcess's destructor ends it
        // this way.
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer.data(), got);
        // One read can bring part of a line or several lines; a partial line stays in pending for
        // the next read.
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "reset") {
                first_.clear();
                second_.clear();
                first_.setFocus();
                answer("reset");
            } else if (line == "texts") {
                const QByteArray focus = first_.hasFocus() ? "1" : second_.hasFocus() ? "2" : "-";
                answer("texts " + hex(first_) + ' ' + hex(second_) + ' ' + focus);
            }
        }
    });
    return QApplication::exec();
}

bool IsPasteKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Only Ctrl alone: Ctrl+Shift+V is not taken as a paste.
    return key->key() == Qt::Key_V && key->modifiers() == Qt::ControlModifier;
}
