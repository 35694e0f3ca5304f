#pragma once

#include <QFileDialog>
#include <QString>
#include <QTimer>

#include <functional>

// Plays the user of the next file dialog that appears: runs `action` on it once, from inside
// the dialog's own event loop. A dialog that the action leaves open is cancelled, so that a
// failing test ends instead of waiting.
class NextFileDialog {
public:
    explicit NextFileDialog(std::function<void(QFileDialog&)> action);
    NextFileDialog(const NextFileDialog&) = delete;
    NextFileDialog& operator=(const NextFileDialog&) = delete;

    bool seen() const { return seen_; }
    bool leftOpen() const { return leftOpen_; }

    // Common actions: type a file name and press the accept button; press Cancel.
    static void choose(QFileDialog& dialog, const QString& file);
    static void cancel(QFileDialog& dialog);
    // The file name as the dialog's name box shows it.
    static QString shownFileName(const QFileDialog& dialog);

private:
    void poll();

    std::function<void(QFileDialog&)> action_;
    QTimer timer_;
    bool seen_ = false;
    bool leftOpen_ = false;
};
