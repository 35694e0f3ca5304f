#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's Display

// Keystrokes as a person types them, sent with XTest to whatever window has the keyboard focus
// on $DISPLAY: each key is held briefly, with Shift where the keyboard map puts the character
// on the shifted level.
class XKeyboard {
    struct Connection {
        explicit Connection() = default;
    };

public:
    enum class Key { Tab, Return, Escape, BackSpace, Down, Delete };

    // Null when the display cannot be reached or has no XTest.
    static std::unique_ptr<XKeyboard> Open();
    // Takes over the connection; only Open() can make one.
    XKeyboard(Connection, _XDisplay* display);
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    // Types `text`; '\t' is Tab and '\n' Return. When a character has no key on the keyboard
    // map, nothing at all is typed and the answer is false.
    bool type(const QString& text);
    void press(Key key);
    // Alt with a letter, as a mnemonic ("&Save") is used.
    bool alt(QChar letter);

private:
    struct Stroke {
        unsigned int keycode = 0;
        bool shift = false;
    };

    std::optional<Stroke> strokeFor(unsigned long keysym) const;
    void tap(const Stroke& stroke, unsigned int modifier = 0);
    void key(unsigned int keycode, bool down);

    _XDisplay* display_;
    int minKeycode_ = 0;
    int symsPerKeycode_ = 0;
    std::vector<unsigned long> map_;  // the keyboard map, symsPerKeycode_ a key from minKeycode_
    unsigned int shiftKeycode_ = 0;
    unsigned int altKeycode_ = 0;
};
