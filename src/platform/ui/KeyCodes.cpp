/*
 * Translates Qt key codes, modifier flags and mouse buttons into the classic numbers declared in
 * the header. FromQt tries these in order: the keypad mapping (only when the key carries the
 * keypad flag), letters and digits, the F-key range, and last a linear scan of a pairs table. A
 * key none of them knows gives 0. ShiftMask and MouseButton are separate bit and value mappings.
 */
#include "platform/ui/KeyCodes.h"

#include <array>
#include <utility>

namespace platform::KeyCode {
namespace {

// Returns 0 for keypad keys it does not know, such as the keypad Enter, so FromQt goes on to its
// other rules and finds Return in the table.
int keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Keypad digits run in the same order in both schemes: keypad 7 gives 96 + 7 = 103.
        return Numpad0 + (qtKey - Qt::Key_0);
    }
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return Multiply;
        case Qt::Key_Plus:
            return Add;
        case Qt::Key_Minus:
            return Subtract;
        case Qt::Key_Period:
        // Some layouts put a comma on the keypad's decimal key, so both give Decimal.
        case Qt::Key_Comma:
            return Decimal;
        case Qt::Key_Slash:
            return Divide;
        default:
            return 0;
    }
}

// Keys whose number is not their character code.
constexpr auto kTable = std::to_array<std::pair<int, int>>({
    {Qt::Key_Backspace, Back},
    {Qt::Key_Tab, Tab},
    {Qt::Key_Backtab, Tab},
    {Qt::Key_Clear, Clear},
    {Qt::Key_Return, Return},
    {Qt::Key_Enter, Return},
    {Qt::Key_Shift, Shift},
    {Qt::Key_Control, Control},
    {Qt::Key_Alt, Menu},
    {Qt::Key_AltGr, Menu},
    {Qt::Key_Pause, Pause},
    {Qt::Key_CapsLock, Capital},
    {Qt::Key_Escape, Escape},
    {Qt::Key_Space, Space},
    {Qt::Key_PageUp, PageUp},
    {Qt::Key_PageDown, PageDown},
    {Qt::Key_End, End},
    {Qt::Key_Home, Home},
    {Qt::Key_Left, Left},
    {Qt::Key_Up, Up},
    {Qt::Key_Right, Right},
    {Qt::Key_Down, Down},
    {Qt::Key_Select, Select},
    {Qt::Key_Execute, Execute},
    {Qt::Key_Print, Snapshot},
    {Qt::Key_Insert, Insert},
    {Qt::Key_Delete, Delete},
    {Qt::Key_Help, Help},
    {Qt::Key_Meta, LeftWin},
    {Qt::Key_Super_L, LeftWin},
    {Qt::Key_Menu, Apps},
    {Qt::Key_NumLock, NumLock},
    {Qt::Key_ScrollLock, ScrollLock},
    // Shifted digits keep the digit's key.
    {Qt::Key_ParenRight, Key0},
    {Qt::Key_Exclam, Key0 + 1},
    {Qt::Key_At, Key0 + 2},
    {Qt::Key_NumberSign, Key0 + 3},
    {Qt::Key_Dollar, Key0 + 4},
    {Qt::Key_Percent, Key0 + 5},
    {Qt::Key_AsciiCircum, Key0 + 6},
    {Qt::Key_Ampersand, Key0 + 7},
    {Qt::Key_Asterisk, Key0 + 8},
    {Qt::Key_ParenLeft, Key0 + 9},
    // Punctuation, unshifted and shifted.
    {Qt::Key_Semicolon, OemSemicolon},
    {Qt::Key_Colon, OemSemicolon},
    {Qt::Key_Equal, OemPlus},
    {Qt::Key_Plus, OemPlus},
    {Qt::Key_Comma, OemComma},
    {Qt::Key_Less, OemComma},
    {Qt::Key_Minus, OemMinus},
    {Qt::Key_Underscore, OemMinus},
    {Qt::Key_Period, OemPeriod},
    {Qt::Key_Greater, OemPeriod},
    {Qt::Key_Slash, OemSlash},
    {Qt::Key_Question, OemSlash},
    {Qt::Key_QuoteLeft, OemTilde},
    {Qt::Key_AsciiTilde, OemTilde},
    {Qt::Key_BracketLeft, OemOpenBracket},
    {Qt::Key_BraceLeft, OemOpenBracket},
    {Qt::Key_Backslash, OemBackslash},
    {Qt::Key_Bar, OemBackslash},
    {Qt::Key_BracketRight, OemCloseBracket},
    {Qt::Key_BraceRight, OemCloseBracket},
    {Qt::Key_Apostrophe, OemQuote},
    {Qt::Key_QuoteDbl, OemQuote},
});

}  // namespace

int FromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const int key = keypadKey(qtKey); key != 0) {
            return key;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // the same numbers as the character codes
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // F-keys run in the same order in both schemes: F5 gives 112 + 4 = 116.
        return F1 + (qtKey - Qt::Key_F1);
    }
    // First match wins. Asterisk gets here only without the keypad flag, so it gives Shift+8's 56,
    // not Multiply.
    for (const auto& [qt, code] : kTable) {
        if (qt == qtKey) {
            return code;
        }
    }
    // Reached by keys outside every rule, such as volume keys; callers see 0 as no key number.
    return 0;
}

// Each modifier is one bit: Shift+Alt gives 1 | 4 = 5, and other modifiers such as Meta add
// nothing.
int ShiftMask(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        mask |= 1;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        mask |= 2;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        mask |= 4;
    }
    return mask;
}

int MouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

}  // namespace platform::KeyCode
