#pragma once

#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <tuple>

#include "platform/wayland/VirtualKeymap.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/x11/KeyboardDevice.h"

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

// A keyboard of our own on the compositor's seat (zwp_virtual_keyboard_v1), typing into whatever
// Wayland window has the focus. It carries our keymap (VirtualKeymap), sent once when it opens;
// a character outside it is lent a key, which costs a new keymap and a pause. The compositor
// takes the modifiers from us only, so each key that changes them is followed by their state.
class VirtualKeyboard final : public KeyboardDevice {
public:
    // Null without a Wayland session, or when the compositor offers no virtual keyboards or
    // refuses us one.
    static std::unique_ptr<VirtualKeyboard> Open();
    VirtualKeyboard(std::unique_ptr<WaylandConnection> connection,
                    zwp_virtual_keyboard_manager_v1* manager);
    ~VirtualKeyboard() override;
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    qint16 VkKeyScan(char32_t character) override;
    quint32 MapVirtualKey(quint32 code, quint32 mapType) override;
    qint16 GetKeyState(quint8 vk) override;
    void SendKeyEvent(const KeyEvent& event) override;
    void Flush() override;
    // A lost compositor connection is not used again: the next sequence opens a new one.
    void Refresh() override { requireConnection(); }
    quint8 BorrowKey(char32_t character) override;
    // The keys go back a while later, as on the X display: a program still working through the
    // keys typed must find the characters in the keymap when it comes to them.
    void ReturnBorrowedKeys() override;

private:
    struct XkbFree {
        void operator()(xkb_context* context) const;
        void operator()(xkb_keymap* keymap) const;
        void operator()(xkb_state* state) const;
    };
    using Modifiers = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

    [[nodiscard]] bool sendKeymap();
    void sendModifiersIfChanged();
    void returnLentKeys();
    void requireConnection() const;

    std::unique_ptr<WaylandConnection> connection_;
    zwp_virtual_keyboard_manager_v1* manager_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    VirtualKeymap keymap_;
    // The base keymap's state: the modifiers and locks of our keyboard. Lent keys lie past its
    // keys and change none of them.
    std::unique_ptr<xkb_context, XkbFree> xkb_;
    std::unique_ptr<xkb_keymap, XkbFree> xkbKeymap_;
    std::unique_ptr<xkb_state, XkbFree> xkbState_;
    Modifiers sentModifiers_{};
    bool scrollLock_ = false;
    std::array<bool, 256> down_{};  // by keycode
    std::chrono::steady_clock::time_point keymapSettled_;
    QTimer returnTimer_;
};

}  // namespace platform::wayland
