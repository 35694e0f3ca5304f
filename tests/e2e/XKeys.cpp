/*
 * Sends keystrokes through XTest on a connection of its own. Open checks the display and the
 * extension. The constructor copies the keyboard map once and looks up the keycodes of left Shift
 * and left Alt. type, press and alt turn characters or keys into keysyms, and strokeFor scans the
 * copied map for a keycode and whether Shift is needed. tap then presses the modifiers and the key
 * and releases them in reverse order. The map is never read again after construction.
 */
#include "XKeys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace {

// Long enough for any toolkit to see a press and a release, short enough to type quickly.
constexpr std::chrono::milliseconds kHold(15);
// Pause after each complete tap, before the next one begins.
constexpr std::chrono::milliseconds kGap(15);

// Control characters with keys of their own are mapped by name. Otherwise U+00E9 gives keysym
// 0xE9, while U+20AC gives 0x010020AC.
unsigned long keysymFor(uint c) {
    switch (c) {
        case U'\t':
            return XK_Tab;
        case U'\n':
            return XK_Return;
        case 0x1b:
            return XK_Escape;
        default:
            break;
    }
    // Latin-1 keysyms are the code points; the others are offset (X11 keysym encoding).
    return c < 0x100 ? c : (0x01000000UL | c);
}

unsigned long keysymFor(XKeyboard::Key k) {
    switch (k) {
        case XKeyboard::Key::Tab:
            return XK_Tab;
        case XKeyboard::Key::Return:
            return XK_Return;
        case XKeyboard::Key::Escape:
            return XK_Escape;
        case XKeyboard::Key::BackSpace:
            return XK_BackSpace;
        case XKeyboard::Key::Down:
            return XK_Down;
        case XKeyboard::Key::Delete:
            return XK_Delete;
    }
    return NoSymbol;
}

}  // namespace

std::unique_ptr<XKeyboard> XKeyboard::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Without XTest the connection is closed here, since no object will own it.
    if (XTestQueryExtension(display, &event, &error, &major, &minor) == False) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XKeyboard>(Connection{}, display);
}

// Connection is a private tag type with an explicit constructor, so only members such as Open can
// make one, while make_unique can still call this public constructor.
XKeyboard::XKeyboard(Connection /*only Open*/, Display* display) : display_(display) {
    int maxKeycode = 0;
    XDisplayKeycodes(display_, &minKeycode_, &maxKeycode);
    // With keycodes 8 to 255 that is 248 keys, and map_ holds 248 times symsPerKeycode_ keysyms.
    const int count = maxKeycode - minKeycode_ + 1;
    KeySym* syms =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode_), count, &symsPerKeycode_);
    // If the map cannot be read, map_ stays empty and every lookup fails.
    if (syms != nullptr) {
        map_.assign(syms, syms + static_cast<size_t>(count) * symsPerKeycode_);
        XFree(syms);
    }
    // XKeysymToKeycode gives 0 when no key carries the keysym. alt checks for that case.
    shiftKeycode_ = XKeysymToKeycode(display_, XK_Shift_L);
    altKeycode_ = XKeysymToKeycode(display_, XK_Alt_L);
}

XKeyboard::~XKeyboard() {
    XCloseDisplay(display_);
}

// Keys are scanned in keycode order and the first key carrying the keysym wins. On each key the
// unshifted level is tried before the shifted one.
std::optional<XKeyboard::Stroke> XKeyboard::strokeFor(unsigned long keysym) const {
    if (symsPerKeycode_ <= 0) {
        return std::nullopt;
    }
    const auto perKey = static_cast<size_t>(symsPerKeycode_);
    for (size_t at = 0; at + perKey <= map_.size(); at += perKey) {
        KeySym plain = map_[at];
        KeySym shifted = perKey > 1 ? map_[at + 1] : NoSymbol;
        // A key listing only 'a' yields lower 'a' and upper 'A', so 'A' is typed as Shift plus
        // that key. A symbol with no case gets no shifted level.
        if (shifted == NoSymbol) {
            // A letter listed once: its shifted level is its upper case.
            KeySym lower = NoSymbol;
            KeySym upper = NoSymbol;
            XConvertCase(plain, &lower, &upper);
            plain = lower;
            shifted = upper != lower ? upper : NoSymbol;
        }
        const auto keycode = static_cast<unsigned int>(minKeycode_ + (at / perKey));
        if (plain == keysym) {
            return Stroke{keycode, false};
        }
        if (shifted == keysym) {
            return Stroke{keycode, true};
        }
    }
    return std::nullopt;
}

bool XKeyboard::type(const QString& text) {
    // Every character is resolved before any key is sent, so text with one unmappable character
    // types nothing.
    std::vector<Stroke> strokes;
    for (const uint c : text.toUcs4()) {
        const std::optional<Stroke> stroke = strokeFor(keysymFor(c));
        if (!stroke) {
            return false;
        }
        strokes.push_back(*stroke);
    }
    for (const Stroke& stroke : strokes) {
        tap(stroke);
    }
    return true;
}

void XKeyboard::press(Key k) {
    // A key not on the keyboard map is skipped silently.
    if (const std::optional<Stroke> stroke = strokeFor(keysymFor(k))) {
        tap(*stroke);
    }
}

bool XKeyboard::alt(QChar letter) {
    // The letter is lowered so that Alt is sent without Shift.
    const std::optional<Stroke> stroke = strokeFor(keysymFor(letter.toLower().unicode()));
    if (!stroke || altKeycode_ == 0) {
        return false;
    }
    tap(*stroke, altKeycode_);
    return true;
}

// Presses go modifier, Shift, key, and releases go the reverse way, with the key held for kHold.
void XKeyboard::tap(const Stroke& stroke, unsigned int modifier) {
    if (modifier != 0) {
        key(modifier, true);
    }
    if (stroke.shift) {
        key(shiftKeycode_, true);
    }
    key(stroke.keycode, true);
    std::this_thread::sleep_for(kHold);
    key(stroke.keycode, false);
    if (stroke.shift) {
        key(shiftKeycode_, false);
    }
    if (modifier != 0) {
        key(modifier, false);
    }
    std::this_thread::sleep_for(kGap);
}

void XKeyboard::key(unsigned int keycode, bool down) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    // Syncing makes the server handle each event before the hold or gap starts, so the timing is
    // what the target sees.
    XSync(display_, False);
}
