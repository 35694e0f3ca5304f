#pragma once

#include <QtGlobal>

namespace platform {

// Flags of a key event.
inline constexpr quint32 kKeyExtended = 1;
inline constexpr quint32 kKeyUp = 2;

// Shift-state bits of a character's key, above its virtual key in the low byte.
inline constexpr qint32 kShiftBit = 0x100;
inline constexpr qint32 kCtrlBit = 0x200;
inline constexpr qint32 kAltBit = 0x400;

// Virtual keys the keystroke class presses by number.
namespace Vk {
inline constexpr quint8 Tab = 9;
inline constexpr quint8 Return = 13;
inline constexpr quint8 Shift = 16;
inline constexpr quint8 Control = 17;
inline constexpr quint8 Menu = 18;  // Alt
inline constexpr quint8 Capital = 20;
inline constexpr quint8 NumLock = 144;
inline constexpr quint8 Scroll = 145;
}  // namespace Vk

// One synthetic key event: a virtual key, its scan code and its flags.
struct KeyEvent {
    quint8 vk = 0;
    quint8 scan = 0;
    quint32 flags = 0;
    [[nodiscard]] bool up() const { return (flags & kKeyUp) != 0; }
    bool operator==(const KeyEvent&) const = default;
};

// The keyboard the keystroke class types on: the active keyboard map's answers and the sending
// of key events to whatever window has the focus. Virtual keys are bytes; a key that the
// keyboard lacks is sent as nothing.
class KeyboardDevice {
public:
    KeyboardDevice() = default;
    virtual ~KeyboardDevice() = default;
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    // Which key and shift state type `character`: the virtual key in the low byte, the shift
    // state (kShiftBit...) above it; -1 when no key of the map types it.
    virtual qint16 VkKeyScan(char32_t character) = 0;
    // Map type 0: the scan code of virtual key `code`; map type 2: its character, letters in
    // upper case; 0 for none, and for every code above 255.
    virtual quint32 MapVirtualKey(quint32 code, quint32 mapType) = 0;
    // Bit 0x0001: the lock of the key is on; bit 0x8000: the key is held down.
    virtual qint16 GetKeyState(quint8 vk) = 0;
    virtual void SendKeyEvent(const KeyEvent& event) = 0;
    // Called before each keystroke sequence: reads what the user may have changed since the last
    // one (the keyboard map); raises when the keyboard can no longer be reached.
    virtual void Refresh() {}
    // Returns once every event sent so far has reached the display.
    virtual void Flush() = 0;
    // A virtual key that types `character` until the borrowed keys are returned, made by giving
    // a spare key of the keyboard that character for a while; 0 when no key can be spared.
    virtual quint8 BorrowKey(char32_t character) = 0;
    // Gives every borrowed key back its former meaning.
    virtual void ReturnBorrowedKeys() = 0;
};

}  // namespace platform
