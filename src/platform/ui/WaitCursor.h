#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace platform {

// The hourglass pointer for as long as it lives, on every way out. A message box on the way
// can bring the normal pointer back for itself and the hourglass again after it.
class WaitCursor {
public:
    WaitCursor() { Show(); }
    ~WaitCursor() { Restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Show() {
        if (!shown_) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            shown_ = true;
        }
    }
    void Restore() {
        if (shown_) {
            QGuiApplication::restoreOverrideCursor();
            shown_ = false;
        }
    }

private:
    bool shown_ = false;
};

}  // namespace platform
