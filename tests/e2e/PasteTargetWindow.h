#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

// The log-on window of another program that the paste tests drive through its standard input
// and output: two line edits, the first with the focus. It prints "ready" once shown; the line
// "reset" on its input empties both edits, focuses the first and answers "reset"; the line "texts"
// answers "texts <first> <second> <focus>", the focus "1", "2" or "-"; Return prints
// "return <first> <second> <ms>", the texts as hexadecimal UTF-8 ("-" when empty) and the
// monotonic clock in milliseconds. It ends when its input ends.
class PasteTargetWindow {
public:
    explicit PasteTargetWindow(const QString& caption);
    PasteTargetWindow(const PasteTargetWindow&) = delete;
    PasteTargetWindow& operator=(const PasteTargetWindow&) = delete;

    // Sees the keys of both edits before they do, as a program's own paste does.
    void filterKeys(QObject* filter);
    // Shows the window and runs until the input ends.
    int exec();

private:
    QWidget window_;
    QLineEdit first_;
    QLineEdit second_;
};

// A Ctrl+V key press; the edit that received it is where the text goes.
bool IsPasteKey(const QEvent* event);
