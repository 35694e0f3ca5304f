#pragma once

#include <Qt>

// The classic virtual-key numbers that the windows test in their key handlers, and the
// Shift/Ctrl/Alt mask and mouse-button values that come with the control events.
namespace platform::KeyCode {

inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Clear = 12;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Pause = 19;
inline constexpr int Capital = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Select = 41;
inline constexpr int Execute = 43;
inline constexpr int Snapshot = 44;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Help = 47;
inline constexpr int Key0 = 48;  // '0' to '9' are 48 to 57
inline constexpr int KeyA = 65;  // 'A' to 'Z' are 65 to 90
inline constexpr int LeftWin = 91;
inline constexpr int Apps = 93;     // the context-menu key
inline constexpr int Numpad0 = 96;  // to Numpad9 = 105
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112;  // F1 to F24 are 112 to 135
inline constexpr int NumLock = 144;
inline constexpr int ScrollLock = 145;
inline constexpr int OemSemicolon = 186;
inline constexpr int OemPlus = 187;
inline constexpr int OemComma = 188;
inline constexpr int OemMinus = 189;
inline constexpr int OemPeriod = 190;
inline constexpr int OemSlash = 191;
inline constexpr int OemTilde = 192;
inline constexpr int OemOpenBracket = 219;
inline constexpr int OemBackslash = 220;
inline constexpr int OemCloseBracket = 221;
inline constexpr int OemQuote = 222;

// The key's number, 0 for a key without one. A US keyboard layout is assumed for the
// punctuation keys, so Shift+1 ('!') is still key 49.
int FromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift 1, Ctrl 2, Alt 4, added up.
int ShiftMask(Qt::KeyboardModifiers modifiers);

// Left 1, right 2, middle 4; 0 for any other button.
int MouseButton(Qt::MouseButton button);

}  // namespace platform::KeyCode
