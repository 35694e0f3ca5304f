#include "platform/session/DesktopInput.h"

namespace platform::session {

DesktopInput ChooseDesktopInput(const SessionOffers& offers) {
    DesktopInput input;
    if (!offers.wayland) {
        return input;
    }
    // The X11 selection stops reaching Wayland windows after the first paste.
    if (offers.dataControl) {
        input.clipboard = ClipboardKind::DataControl;
    }
    if (offers.virtualKeyboard) {
        input.keyboard = KeyboardKind::VirtualKeyboard;
        input.previousWindow = PreviousWindowKind::Compositor;
    } else if (offers.remoteDesktopPortal) {
        input.keyboard = KeyboardKind::RemoteDesktopPortal;
    }
    return input;
}

}  // namespace platform::session
