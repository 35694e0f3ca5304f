#pragma once

#include <QByteArray>
#include <QTimer>

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/x11/KeyboardDevice.h"
#include "platform/x11/X11Connection.h"

namespace platform {

// The keyboard of an X display, typed on with XTest. The display's keyboard map stands in for
// the layout: a character's key is the key that has its keysym on the first or the shifted
// level of the first group. Named virtual keys map to their keysyms' keys; every other key that
// types a character gets a virtual key of its own. The scan code of a key is its keycode less 8.
class XTestKeyboard final : public KeyboardDevice {
public:
    // Null when the display cannot be reached or has no XTest.
    static std::unique_ptr<XTestKeyboard> Open(const QByteArray& displayName);
    explicit XTestKeyboard(std::unique_ptr<X11Connection> connection);
    ~XTestKeyboard() override;
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Reads the keyboard map afresh, for a map that the user may have changed meanwhile.
    void ReadKeyboardMap();
    void Refresh() override { ReadKeyboardMap(); }

    qint16 VkKeyScan(char32_t character) override;
    quint32 MapVirtualKey(quint32 code, quint32 mapType) override;
    qint16 GetKeyState(quint8 vk) override;
    void SendKeyEvent(const KeyEvent& event) override;
    void Flush() override;
    quint8 BorrowKey(char32_t character) override;
    // The keys go back a while later: a program that is still working through the keys typed
    // reads the keyboard map when it comes to the change, and must find the characters there.
    void ReturnBorrowedKeys() override;

private:
    struct Lent {
        quint8 vk;
        KeyCode keycode;
        char32_t character;
    };

    [[nodiscard]] KeySym symAt(KeyCode keycode, int level) const;
    void assignVirtualKeys();
    void requireConnection() const;
    [[nodiscard]] bool altDown() const;
    [[nodiscard]] bool isModifier(KeyCode keycode) const;
    void setKeySyms(KeyCode keycode, const std::vector<KeySym>& keysyms);
    void returnLentKeys();

    std::unique_ptr<X11Connection> connection_;
    int minKeycode_ = 8;
    int maxKeycode_ = 8;
    int perKey_ = 0;
    std::vector<KeySym> map_;  // perKey_ keysyms a keycode, from minKeycode_
    std::array<KeyCode, 256> keycodeOfVk_{};
    std::array<quint8, 256> vkOfKeycode_{};
    std::vector<Lent> lent_;
    QTimer returnTimer_;
    std::array<std::chrono::steady_clock::time_point, 256> downSince_{};
    std::array<bool, 256> down_{};
};

}  // namespace platform
