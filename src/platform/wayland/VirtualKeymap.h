#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::wayland {

// One key of the keymap we hand the compositor: its XKB keycode, the virtual key that presses
// it and its keysyms on the first and the shifted level (0: one level only).
struct VirtualKey {
    std::uint32_t keycode = 0;
    quint8 vk = 0;
    std::array<std::uint32_t, 2> levels{};
};

// The keymap of our own virtual keyboard and the keyboard-map answers the keystroke class asks
// for, as a US keyboard gives them: every named virtual key that has a keysym, letters with
// their capitals on the shifted level, digits and punctuation with the US shifted symbols, so
// that every printable ASCII character, Tab, Return and the modifiers are there from the start.
// A character outside it is lent a key of its own until the lent keys are returned.
class VirtualKeymap {
public:
    VirtualKeymap();

    [[nodiscard]] const std::vector<VirtualKey>& keys() const { return keys_; }
    // The XKB keycode of virtual key `vk`; 0 for none.
    [[nodiscard]] std::uint32_t KeycodeOf(quint8 vk) const;
    // The keysym on the first level of that keycode; 0 for none.
    [[nodiscard]] std::uint32_t KeySymOf(std::uint32_t keycode) const;

    [[nodiscard]] qint16 VkKeyScan(char32_t character) const;
    [[nodiscard]] quint32 MapVirtualKey(quint32 code, quint32 mapType) const;

    // The virtual key of a key lent to `character` (the same one while it is lent); 0 when the
    // character has no keysym or every key that can be lent is.
    quint8 Lend(char32_t character);
    [[nodiscard]] bool HasLentKeys() const { return !lentCharacters_.empty(); }
    void ReturnLentKeys();
    // Takes back the key lent last, which never reached the compositor.
    void ReturnLastLentKey();

    // The keymap in XKB's text form. It names the lent characters, which may be those of a
    // password: the caller wipes it.
    [[nodiscard]] std::string Text() const;

private:
    void add(quint8 vk, std::uint32_t plain, std::uint32_t shifted);

    std::vector<VirtualKey> keys_;
    std::array<std::uint32_t, 256> keycodeOfVk_{};
    std::size_t baseKeys_ = 0;
    // The characters of the lent keys, which are the last keys, in their order.
    std::vector<char32_t> lentCharacters_;
};

}  // namespace platform::wayland
