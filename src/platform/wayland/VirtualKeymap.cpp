#include "platform/wayland/VirtualKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <string_view>

#include "platform/posix/SecureClear.h"
#include "platform/x11/KeyboardDevice.h"
#include "platform/x11/VirtualKeySyms.h"

namespace platform::wayland {
namespace {

// Keycode 8 is evdev's "no key": the keys start above it.
constexpr std::uint32_t kFirstKeycode = 9;
// The most an X client of XWayland can address.
constexpr std::uint32_t kLastKeycode = 255;

// The US keyboard's shifted symbol of each digit and punctuation key.
constexpr std::string_view kUsShifted = "1!2@3#4$5%6^7&8*9(0);:=+,<-_.>/?`~[{\\|]}'\"";

// Virtual keys lent to characters the keymap lacks, as on the X display.
constexpr std::array<std::pair<quint8, quint8>, 2> kLentVkRanges = {{{0x88, 0x8F}, {0x97, 0x9F}}};

std::uint32_t usShifted(std::uint32_t keysym) {
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) {
        return keysym - XKB_KEY_a + XKB_KEY_A;
    }
    for (std::size_t at = 0; at + 1 < kUsShifted.size(); at += 2) {
        if (static_cast<unsigned char>(kUsShifted[at]) == keysym) {
            return static_cast<unsigned char>(kUsShifted[at + 1]);
        }
    }
    return 0;
}

// The real modifier each modifier keysym sets, through the compatibility map's actions.
const char* modifierOf(std::uint32_t keysym) {
    switch (keysym) {
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
            return "Shift";
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            return "Control";
        case XKB_KEY_Caps_Lock:
            return "Lock";
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
            return "Mod1";
        case XKB_KEY_Num_Lock:
            return "Mod2";
        case XKB_KEY_Super_L:
        case XKB_KEY_Super_R:
            return "Mod4";
        default:
            return nullptr;
    }
}

xkb_keysym_t keysymFor(char32_t character) {
    // Surrogates are halves of characters, never characters.
    if (character >= 0xD800 && character <= 0xDFFF) {
        return XKB_KEY_NoSymbol;
    }
    return xkb_utf32_to_keysym(character);
}

std::string keyName(std::uint32_t keycode) {
    return "<K" + std::to_string(keycode) + ">";
}

// Straight into the text, which the caller wipes: a lent key's name is a typed character.
void appendKeysymName(std::string& text, std::uint32_t keysym) {
    std::array<char, 64> name{};
    if (xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0) {
        text += "NoSymbol";
        return;
    }
    text += name.data();
    SecureZero(name.data(), name.size());
}

// Room for the whole text at once, so that no growing leaves a copy behind.
constexpr std::size_t kTextRoom = std::size_t{32} * 1024;

}  // namespace

VirtualKeymap::VirtualKeymap() {
    for (const VirtualKeySym& named : NamedVirtualKeys()) {
        const auto keysym = static_cast<std::uint32_t>(named.keysym);
        add(named.vk, keysym, usShifted(keysym));
    }
    for (const VirtualKeySym& punctuation : PunctuationVirtualKeys()) {
        const auto keysym = static_cast<std::uint32_t>(punctuation.keysym);
        // A symbol already on another key (the 102nd key's "<" is Shift+comma here) keeps its
        // virtual key unassigned, as on a US map.
        const bool typed = std::any_of(keys_.begin(), keys_.end(), [&](const VirtualKey& key) {
            return key.levels[0] == keysym || key.levels[1] == keysym;
        });
        if (!typed) {
            add(punctuation.vk, keysym, usShifted(keysym));
        }
    }
    baseKeys_ = keys_.size();
}

void VirtualKeymap::add(quint8 vk, std::uint32_t plain, std::uint32_t shifted) {
    const auto same = std::find_if(keys_.begin(), keys_.end(),
                                   [&](const VirtualKey& key) { return key.levels[0] == plain; });
    if (same != keys_.end()) {
        // A second virtual key of the same key (VK_LSHIFT beside VK_SHIFT).
        keycodeOfVk_.at(vk) = same->keycode;
        return;
    }
    const auto keycode = static_cast<std::uint32_t>(kFirstKeycode + keys_.size());
    keys_.push_back({keycode, vk, {plain, shifted}});
    keycodeOfVk_.at(vk) = keycode;
}

std::uint32_t VirtualKeymap::KeycodeOf(quint8 vk) const {
    return keycodeOfVk_.at(vk);
}

std::uint32_t VirtualKeymap::KeySymOf(std::uint32_t keycode) const {
    if (keycode < kFirstKeycode || keycode - kFirstKeycode >= keys_.size()) {
        return 0;
    }
    return keys_.at(keycode - kFirstKeycode).levels[0];
}

qint16 VirtualKeymap::VkKeyScan(char32_t character) const {
    if (character == U'\n') {
        // A line feed is Ctrl+Return.
        return static_cast<qint16>(kCtrlBit | Vk::Return);
    }
    std::vector<KeySym> wanted = KeySymsFor(character);
    // A lent key carries xkbcommon's keysym, a legacy one where there is one (Cyrillic_zhe).
    wanted.push_back(keysymFor(character));
    for (std::size_t level = 0; level < 2; ++level) {
        for (const VirtualKey& key : keys_) {
            const std::uint32_t keysym = key.levels.at(level);
            if (keysym != 0 && std::find(wanted.begin(), wanted.end(), keysym) != wanted.end()) {
                return static_cast<qint16>((level != 0 ? kShiftBit : 0) | key.vk);
            }
        }
    }
    return -1;
}

quint32 VirtualKeymap::MapVirtualKey(quint32 code, quint32 mapType) const {
    if (code > 0xFF) {
        return 0;
    }
    const std::uint32_t keycode = keycodeOfVk_.at(code);
    if (keycode == 0) {
        return 0;
    }
    if (mapType == 0) {
        return keycode - 8U;
    }
    if (mapType == 2) {
        return CharacterOf(xkb_keysym_to_upper(KeySymOf(keycode)));
    }
    return 0;
}

quint8 VirtualKeymap::Lend(char32_t character) {
    if (const auto held = std::find(lentCharacters_.begin(), lentCharacters_.end(), character);
        held != lentCharacters_.end()) {
        return keys_.at(baseKeys_ + static_cast<std::size_t>(held - lentCharacters_.begin())).vk;
    }
    const xkb_keysym_t keysym = keysymFor(character);
    if (keysym == XKB_KEY_NoSymbol || kFirstKeycode + keys_.size() > kLastKeycode) {
        return 0;
    }
    for (const auto& [first, last] : kLentVkRanges) {
        for (int vk = first; vk <= last; ++vk) {
            if (keycodeOfVk_.at(vk) == 0) {
                // Both levels, so that Shift held by the user changes nothing.
                add(static_cast<quint8>(vk), keysym, keysym);
                lentCharacters_.push_back(character);
                return static_cast<quint8>(vk);
            }
        }
    }
    return 0;
}

void VirtualKeymap::ReturnLentKeys() {
    for (std::size_t at = baseKeys_; at < keys_.size(); ++at) {
        keycodeOfVk_.at(keys_.at(at).vk) = 0;
        SecureZero(keys_.at(at).levels.data(), sizeof(keys_.at(at).levels));
    }
    keys_.resize(baseKeys_);
    SecureZero(lentCharacters_.data(), lentCharacters_.size() * sizeof(char32_t));
    lentCharacters_.clear();
}

void VirtualKeymap::ReturnLastLentKey() {
    if (lentCharacters_.empty()) {
        return;
    }
    VirtualKey& last = keys_.back();
    keycodeOfVk_.at(last.vk) = 0;
    SecureZero(last.levels.data(), sizeof(last.levels));
    keys_.pop_back();
    SecureZero(&lentCharacters_.back(), sizeof(char32_t));
    lentCharacters_.pop_back();
}

std::string VirtualKeymap::Text() const {
    std::string text;
    text.reserve(kTextRoom);
    text += "xkb_keymap {\nxkb_keycodes \"arkelo\" {\nminimum = 8;\nmaximum = 255;\n";
    for (const VirtualKey& key : keys_) {
        text += keyName(key.keycode) + " = " + std::to_string(key.keycode) + ";\n";
    }
    text +=
        "indicator 1 = \"Caps Lock\";\nindicator 2 = \"Num Lock\";\n"
        "indicator 3 = \"Scroll Lock\";\n};\n"
        "xkb_types \"arkelo\" { include \"complete\" };\n"
        "xkb_compatibility \"arkelo\" { include \"complete\" };\n"
        "xkb_symbols \"arkelo\" {\nname[Group1] = \"Arkelo\";\n";
    for (const VirtualKey& key : keys_) {
        text += "key ";
        text += keyName(key.keycode);
        text += " { [ ";
        appendKeysymName(text, key.levels[0]);
        if (key.levels[1] != 0) {
            text += ", ";
            appendKeysymName(text, key.levels[1]);
        }
        text += " ] };\n";
    }
    for (const VirtualKey& key : keys_) {
        if (const char* modifier = modifierOf(key.levels[0])) {
            text += "modifier_map ";
            text += modifier;
            text += " { ";
            text += keyName(key.keycode);
            text += " };\n";
        }
    }
    text += "};\n};\n";
    return text;
}

}  // namespace platform::wayland
