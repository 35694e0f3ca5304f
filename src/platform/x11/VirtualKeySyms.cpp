/*
 * Translates between virtual keys, characters and X keysyms. Two fixed tables pair virtual keys
 * with keysyms, while KeySymsFor and CharacterOf convert characters to candidate keysyms and back
 * using the Latin-1 and Unicode keysym ranges.
 */
#include "platform/x11/VirtualKeySyms.h"

#include <X11/keysym.h>

#include <array>

namespace platform {
namespace {

// A Unicode keysym is this value ORed with the code point, e.g. U+0141 gives 0x01000141.
constexpr KeySym kUnicodeKeySyms = 0x01000000;

// Built at compile time as the array plus the count actually filled. keys.at would throw past 96
// entries, which in constant evaluation fails the build instead; the adds below fill exactly 96.
constexpr auto kNamed = [] {
    std::array<VirtualKeySym, 96> keys{};
    std::size_t at = 0;
    const auto add = [&](quint8 vk, KeySym keysym) { keys.at(at++) = {vk, keysym}; };
    add(0x08, XK_BackSpace);
    add(0x09, XK_Tab);
    add(0x0C, XK_Clear);
    add(0x0D, XK_Return);
    add(0x10, XK_Shift_L);
    add(0x11, XK_Control_L);
    add(0x12, XK_Alt_L);
    add(0x13, XK_Pause);
    add(0x14, XK_Caps_Lock);
    add(0x1B, XK_Escape);
    add(0x20, XK_space);
    add(0x21, XK_Prior);
    add(0x22, XK_Next);
    add(0x23, XK_End);
    add(0x24, XK_Home);
    add(0x25, XK_Left);
    add(0x26, XK_Up);
    add(0x27, XK_Right);
    add(0x28, XK_Down);
    add(0x2C, XK_Print);
    add(0x2D, XK_Insert);
    add(0x2E, XK_Delete);
    for (quint8 digit = 0; digit < 10; ++digit) {
        add(static_cast<quint8>(0x30 + digit), XK_0 + digit);
    }
    for (quint8 letter = 0; letter < 26; ++letter) {
        // Letter keys map to the lower-case keysyms.
        add(static_cast<quint8>(0x41 + letter), XK_a + letter);
    }
    add(0x5B, XK_Super_L);
    add(0x5C, XK_Super_R);
    add(0x5D, XK_Menu);
    for (quint8 digit = 0; digit < 10; ++digit) {
        add(static_cast<quint8>(0x60 + digit), XK_KP_0 + digit);
    }
    add(0x6A, XK_KP_Multiply);
    add(0x6B, XK_KP_Add);
    add(0x6D, XK_KP_Subtract);
    add(0x6E, XK_KP_Decimal);
    add(0x6F, XK_KP_Divide);
    for (quint8 f = 0; f < 12; ++f) {
        add(static_cast<quint8>(0x70 + f), XK_F1 + f);
    }
    add(0x90, XK_Num_Lock);
    add(0x91, XK_Scroll_Lock);
    // The left and right virtual keys repeat keysyms of the generic ones above, so Shift_L,
    // Control_L and Alt_L each appear twice in the table.
    add(0xA0, XK_Shift_L);
    add(0xA1, XK_Shift_R);
    add(0xA2, XK_Control_L);
    add(0xA3, XK_Control_R);
    add(0xA4, XK_Alt_L);
    add(0xA5, XK_Alt_R);
    return std::pair{keys, at};
}();

constexpr std::array<VirtualKeySym, 12> kPunctuation = {{
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
    {0xE2, XK_less},
}};

}  // namespace

std::span<const VirtualKeySym> NamedVirtualKeys() {
    return {kNamed.first.data(), kNamed.second};
}

std::span<const VirtualKeySym> PunctuationVirtualKeys() {
    return kPunctuation;
}

std::vector<KeySym> KeySymsFor(char32_t character) {
    std::vector<KeySym> keysyms;
    switch (character) {
        case U'\b':
            keysyms.push_back(XK_BackSpace);
            break;
        case U'\t':
            keysyms.push_back(XK_Tab);
            break;
        case U'\r':
        // Both line ends type Return, so CharacterOf gives '\r' back for either one.
        case U'\n':
            keysyms.push_back(XK_Return);
            break;
        case 0x1B:
            keysyms.push_back(XK_Escape);
            break;
        // Both keysyms are offered, the older euro keysym first, so a keyboard map carrying either
        // one can type the character.
        case 0x20AC:
            keysyms.push_back(XK_EuroSign);
            keysyms.push_back(kUnicodeKeySyms | character);
            break;
        default:
            // Printable ASCII and Latin-1 keysyms equal their code points. Other control
            // characters, 0x7F to 0x9F, and values past 0x10FFFF get no keysym, so the vector
            // stays empty.
            if ((character >= 0x20 && character < 0x7F) ||
                (character >= 0xA0 && character < 0x100)) {
                keysyms.push_back(character);
            } else if (character >= 0x100 && character <= 0x10FFFF) {
                keysyms.push_back(kUnicodeKeySyms | character);
            }
            break;
    }
    return keysyms;
}

char32_t CharacterOf(KeySym keysym) {
    switch (keysym) {
        case XK_BackSpace:
            return U'\b';
        case XK_Tab:
            return U'\t';
        case XK_Return:
            return U'\r';
        case XK_Escape:
            return 0x1B;
        case XK_EuroSign:
            return 0x20AC;
        default:
            break;
    }
    if ((keysym >= 0x20 && keysym < 0x7F) || (keysym >= 0xA0 && keysym < 0x100)) {
        return static_cast<char32_t>(keysym);
    }
    // The strict '>' leaves out the bare prefix (U+0000). Masking to 21 bits drops the prefix bit,
    // e.g. 0x010020AC gives 0x20AC, and a Unicode keysym for a Latin-1 character, like 0x010000E9,
    // gives 0xE9 too.
    if (keysym > kUnicodeKeySyms && keysym <= (kUnicodeKeySyms | 0x10FFFF)) {
        return static_cast<char32_t>(keysym & 0x1FFFFF);
    }
    return 0;
}

}  // namespace platform
