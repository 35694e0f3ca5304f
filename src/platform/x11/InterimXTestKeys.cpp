#include "platform/x11/InterimXTestKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform {

std::unique_ptr<InterimXTestKeys> InterimXTestKeys::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &event, &error, &major, &minor) == 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<InterimXTestKeys>(Token{}, display);
}

InterimXTestKeys::InterimXTestKeys(Token /*token*/, _XDisplay* display) : display_(display) {}

InterimXTestKeys::~InterimXTestKeys() {
    XCloseDisplay(display_);
}

bool InterimXTestKeys::Key(unsigned long keysym, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) {
        return false;
    }
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
    return true;
}

bool InterimXTestKeys::Tap(QChar character) {
    // Latin-1 characters are their own keysyms.
    if (character.unicode() > 0xFF) {
        return false;
    }
    const KeySym keysym = character.unicode();
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) {
        return false;
    }
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
    if (shifted) {
        Key(XK_Shift_L, true);
    }
    Key(keysym, true);
    Key(keysym, false);
    if (shifted) {
        Key(XK_Shift_L, false);
    }
    return true;
}

}  // namespace platform
