#pragma once

#include <QChar>

#include <memory>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's Display

namespace platform {

// Interim: a bare XTest key sender that serves the Navigator's paste until the keystroke class
// with its keyboard map takes its place. Every event is on the server when a call returns.
class InterimXTestKeys {
    struct Token {
        explicit Token() = default;
    };

public:
    // Null when the display cannot be reached or has no XTest.
    static std::unique_ptr<InterimXTestKeys> Open();
    InterimXTestKeys(Token, _XDisplay* display);
    ~InterimXTestKeys();
    InterimXTestKeys(const InterimXTestKeys&) = delete;
    InterimXTestKeys& operator=(const InterimXTestKeys&) = delete;

    // One key event for the key that carries `keysym`; false when no key does.
    bool Key(unsigned long keysym, bool down);
    // Presses and releases the key of the character, with Shift where the keyboard map puts it
    // on the shifted level; false when no key carries it.
    bool Tap(QChar character);

private:
    _XDisplay* display_;
};

}  // namespace platform
