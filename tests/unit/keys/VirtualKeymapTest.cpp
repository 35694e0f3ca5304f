// Our Wayland keyboard's keymap: the text compiles, every key types what the answers to the
// keystroke class claim, and lent characters come and go.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/VirtualKeymap.h"
#include "platform/x11/KeyboardDevice.h"
#include "platform/x11/VirtualKeySyms.h"

using platform::wayland::VirtualKeymap;

namespace {

// Lets unique_ptr free each kind of xkbcommon object with its own unref call, so one deleter type
// serves the three aliases below.
struct XkbUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
using Context = std::unique_ptr<xkb_context, XkbUnref>;
using Keymap = std::unique_ptr<xkb_keymap, XkbUnref>;
using State = std::unique_ptr<xkb_state, XkbUnref>;

// Each test gets a fresh VirtualKeymap, so characters lent in one test never show up in another's
// text or answers.
class VirtualKeymapTest : public ::testing::Test {
protected:
    // The keymap as the compositor reads it; fails the test when it does not compile.
    Keymap compiled() {
        // The same text that the compositor would receive is compiled here. On failure, the text
        // is printed with the failed expectation, and the null keymap is returned for the caller's
        // ASSERT.
        const std::string text = keymap.Text();
        Keymap compiledKeymap(xkb_keymap_new_from_string(
            context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
        EXPECT_NE(compiledKeymap, nullptr) << text;
        return compiledKeymap;
    }

    // What the key of `scan` (VkKeyScan's answer) types, Shift pressed as the answer says.
    char32_t typedBy(xkb_keymap* xkb, qint16 scan) {
        // A new state has no modifiers down. Shift is pressed only when the answer carries
        // kShiftBit, and the low byte names the virtual key whose keycode is then queried without
        // being pressed.
        State state(xkb_state_new(xkb));
        if ((scan & platform::kShiftBit) != 0) {
            xkb_state_update_key(state.get(), keymap.KeycodeOf(platform::Vk::Shift), XKB_KEY_DOWN);
        }
        const auto vk = static_cast<quint8>(scan & 0xFF);
        return xkb_state_key_get_utf32(state.get(), keymap.KeycodeOf(vk));
    }

    // The context is created before the keymap member and lives as long as the fixture, so every
    // keymap compiled by compiled() has a context to belong to.
    Context context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    VirtualKeymap keymap;
};

// For each key, levels 0 and 1 of layout 0 are read. A count other than one is taken as NoSymbol,
// so key.levels must hold NoSymbol wherever the compiled key lacks that level.
TEST_F(VirtualKeymapTest, EveryKeyHoldsTheKeysymsItClaims) {
    const Keymap xkb = compiled();
    ASSERT_NE(xkb, nullptr);
    for (const platform::wayland::VirtualKey& key : keymap.keys()) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(xkb.get(), key.keycode, 0, level, &syms);
            const xkb_keysym_t got = count == 1 ? syms[0] : XKB_KEY_NoSymbol;
            // A key of one level has no second level.
            EXPECT_EQ(got, key.levels.at(level)) << "keycode " << key.keycode << " level " << level;
        }
    }
}

// Each named virtual key needs a nonzero keycode whose first level holds the named keysym.
// MapVirtualKey type 0 must answer that keycode minus 8, the offset between xkb keycodes and evdev
// scan codes.
TEST_F(VirtualKeymapTest, EveryNamedVirtualKeyPressesTheKeyOfItsKeysym) {
    const Keymap xkb = compiled();
    ASSERT_NE(xkb, nullptr);
    for (const platform::VirtualKeySym& named : platform::NamedVirtualKeys()) {
        const std::uint32_t keycode = keymap.KeycodeOf(named.vk);
        ASSERT_NE(keycode, 0U) << "vk " << int(named.vk);
        const xkb_keysym_t* syms = nullptr;
        ASSERT_EQ(xkb_keymap_key_get_syms_by_level(xkb.get(), keycode, 0, 0, &syms), 1);
        EXPECT_EQ(syms[0], named.keysym) << "vk " << int(named.vk);
        EXPECT_EQ(keymap.MapVirtualKey(named.vk, 0), keycode - 8);
    }
}

// This covers every character from space up to 0x7E. The answer must be found, and pressing the
// key it names (with Shift when the answer says so) must type that same character back.
TEST_F(VirtualKeymapTest, EveryPrintableAsciiCharacterIsTypedByTheKeyClaimed) {
    const Keymap xkb = compiled();
    ASSERT_NE(xkb, nullptr);
    for (char32_t character = 0x20; character < 0x7F; ++character) {
        const qint16 scan = keymap.VkKeyScan(character);
        ASSERT_NE(scan, -1) << "character " << int(character);
        // Only the low byte and the Shift bit may be set, so the Ctrl bit, which '\n' uses below,
        // never appears in an answer for printable ASCII.
        EXPECT_EQ(scan & ~(platform::kShiftBit | 0xFF), 0) << "character " << int(character);
        EXPECT_EQ(typedBy(xkb.get(), scan), character) << "character " << int(character);
    }
}

// While down, each key must make its modifier effective. After release, only the two lock cases
// stay in the locked set, as the lock column says.
TEST_F(VirtualKeymapTest, ModifierKeysSetTheirModifiersAndLocks) {
    const Keymap xkb = compiled();
    ASSERT_NE(xkb, nullptr);
    struct Case {
        quint8 vk;
        const char* modifier;
        bool lock;  // stays on after the key is let go
    };
    const std::vector<Case> cases = {
        {platform::Vk::Shift, XKB_MOD_NAME_SHIFT, false},
        {0xA1, XKB_MOD_NAME_SHIFT, false},
        {platform::Vk::Control, XKB_MOD_NAME_CTRL, false},
        {0xA3, XKB_MOD_NAME_CTRL, false},
        {platform::Vk::Menu, XKB_MOD_NAME_ALT, false},
        {0xA5, XKB_MOD_NAME_ALT, false},
        {0x5B, XKB_MOD_NAME_LOGO, false},
        {platform::Vk::Capital, XKB_MOD_NAME_CAPS, true},
        {platform::Vk::NumLock, XKB_MOD_NAME_NUM, true},
    };
    // A new state for every case keeps a lock left by Caps or Num from leaking into the next
    // check.
    for (const Case& c : cases) {
        State state(xkb_state_new(xkb.get()));
        const std::uint32_t keycode = keymap.KeycodeOf(c.vk);
        xkb_state_update_key(state.get(), keycode, XKB_KEY_DOWN);
        EXPECT_GT(xkb_state_mod_name_is_active(state.get(), c.modifier, XKB_STATE_MODS_EFFECTIVE),
                  0)
            << "vk " << int(c.vk);
        xkb_state_update_key(state.get(), keycode, XKB_KEY_UP);
        EXPECT_EQ(xkb_state_mod_name_is_active(state.get(), c.modifier, XKB_STATE_MODS_LOCKED) > 0,
                  c.lock)
            << "vk " << int(c.vk);
    }
}

TEST_F(VirtualKeymapTest, AnswersAsAUsKeyboard) {
    using platform::kCtrlBit;
    using platform::kShiftBit;
    // Characters without a key in this layout, such as é, €, and the control character 0x01,
    // answer -1. '\n' shares the 0x0D key with '\r' but adds the Ctrl bit.
    const std::vector<std::pair<char32_t, qint16>> scans = {
        {U'a', 0x41},
        {U'A', kShiftBit | 0x41},
        {U'z', 0x5A},
        {U'1', 0x31},
        {U'!', kShiftBit | 0x31},
        {U')', kShiftBit | 0x30},
        {U' ', 0x20},
        {U'\t', 0x09},
        {U'\r', 0x0D},
        {U'\n', kCtrlBit | 0x0D},
        {U'\b', 0x08},
        {0x1B, 0x1B},
        {U';', 0xBA},
        {U':', kShiftBit | 0xBA},
        {U'<', kShiftBit | 0xBC},
        {U'~', kShiftBit | 0xC0},
        {U'"', kShiftBit | 0xDE},
        {U'\\', 0xDC},
        {U'é', -1},
        {U'€', -1},
        {0x01, -1},
    };
    for (const auto& [character, scan] : scans) {
        EXPECT_EQ(keymap.VkKeyScan(character), scan) << "character " << int(character);
    }
    struct Mapping {
        quint32 code;
        quint32 type;
        quint32 answer;
    };
    // Type 2 answers a character for codes that type one, uppercase for letters, as 0x41 gives
    // 'A'. Codes that type nothing, a code above a byte such as 0x141, and type 1 all answer 0 in
    // this table.
    const std::vector<Mapping> mappings = {
        {0x41, 2, U'A'}, {0x31, 2, U'1'}, {0x0D, 2, U'\r'}, {0x09, 2, U'\t'},
        {0xBA, 2, U';'}, {0x20, 2, U' '}, {0x25, 2, 0},     {0x60, 2, 0},
        {0x10, 2, 0},    {0x70, 2, 0},    {0xE2, 0, 0},     {0xE2, 2, 0},
        {0x88, 0, 0},    {0x07, 0, 0},    {0x141, 0, 0},    {0x41, 1, 0},
    };
    for (const Mapping& m : mappings) {
        EXPECT_EQ(keymap.MapVirtualKey(m.code, m.type), m.answer)
            << "code " << m.code << " type " << m.type;
    }
}

// Lend gives characters outside the base layout a virtual key of their own. Lending the same
// character again returns the key already given, and VkKeyScan answers that key without a Shift
// bit.
TEST_F(VirtualKeymapTest, ALentCharacterIsTypedUntilTheLentKeysGoBack) {
    const std::string base = keymap.Text();
    const quint8 euro = keymap.Lend(U'€');
    const quint8 zhe = keymap.Lend(U'ж');
    ASSERT_NE(euro, 0);
    ASSERT_NE(zhe, 0);
    EXPECT_NE(euro, zhe);
    EXPECT_EQ(keymap.Lend(U'€'), euro);
    EXPECT_EQ(keymap.VkKeyScan(U'€'), euro);
    EXPECT_EQ(keymap.VkKeyScan(U'ж'), zhe);
    {
        // The compiled keymap lives only inside this block, so it is released before the lent keys
        // go back.
        const Keymap xkb = compiled();
        ASSERT_NE(xkb, nullptr);
        EXPECT_EQ(typedBy(xkb.get(), euro), U'€');
        EXPECT_EQ(typedBy(xkb.get(), zhe), U'ж');
        // Shift held meanwhile changes nothing.
        EXPECT_EQ(typedBy(xkb.get(), static_cast<qint16>(platform::kShiftBit | zhe)), U'ж');
        // The keys of the base keymap stay where they were.
        EXPECT_EQ(typedBy(xkb.get(), keymap.VkKeyScan(U'v')), U'v');
    }
    // Returning the keys has to undo everything: no lent keys remain, the character is unknown
    // again, its virtual key has no keycode, and the text is byte for byte the text from before
    // lending.
    keymap.ReturnLentKeys();
    EXPECT_FALSE(keymap.HasLentKeys());
    EXPECT_EQ(keymap.VkKeyScan(U'€'), -1);
    EXPECT_EQ(keymap.KeycodeOf(zhe), 0U);
    EXPECT_EQ(keymap.Text(), base);
}

// 0x110000 lies beyond Unicode and 0xD800 is a surrogate, so neither has a keysym and Lend answers
// 0 without using up a key.
TEST_F(VirtualKeymapTest, LendingStopsWhenNoVirtualKeyIsLeftOrTheCharacterHasNoKeysym) {
    EXPECT_EQ(keymap.Lend(0x110000), 0);
    EXPECT_EQ(keymap.Lend(0xD800), 0);
    std::vector<quint8> lent;
    // Of the 32 characters from 0x430 to 0x44F, only the first 17 get keys. From the 18th on, Lend
    // answers 0, so lent.back() belongs to 0x440.
    for (char32_t character = 0x430; character < 0x450; ++character) {
        if (const quint8 vk = keymap.Lend(character); vk != 0) {
            lent.push_back(vk);
        }
    }
    // The lent ranges hold 17 virtual keys, as on the X display.
    EXPECT_EQ(lent.size(), 17U);
    const Keymap xkb = compiled();
    ASSERT_NE(xkb, nullptr);
    EXPECT_EQ(typedBy(xkb.get(), lent.back()), char32_t{0x430 + 16});
    // Only the most recent loan is returned: 0x440 loses its key, and 0x44F, refused in the loop
    // above, now gets that same virtual key.
    keymap.ReturnLastLentKey();
    EXPECT_EQ(keymap.VkKeyScan(0x430 + 16), -1);
    EXPECT_EQ(keymap.Lend(0x44F), lent.back());
}

}  // namespace
