#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/session/DesktopInput.h"

namespace platform {
class Clipboard;
class KeyboardDevice;
class PreviousWindow;
}  // namespace platform

namespace platform::session {

// The restore token of the desktop portal's consent to type, kept by the caller between runs.
struct PortalConsent {
    std::function<QString()> load;
    std::function<void(const QString&)> save;
};

// What the compositor of the session offers; nothing on an X11 session. The portal is not asked
// here: starting it can take a while, so only the keyboard asks it, and only when it needs it.
SessionOffers ProbeCompositor();

// The clipboard that other programs of the session paste from.
std::unique_ptr<Clipboard> OpenSessionClipboard();

// The keyboard that reaches the windows of other programs; null when none can be reached.
std::shared_ptr<KeyboardDevice> OpenSessionKeyboard(const PortalConsent& consent);

// Where Alt+Tab does not bring back the window the user came from, the way to raise it; null
// where it does.
std::unique_ptr<PreviousWindow> OpenSessionPreviousWindow();

}  // namespace platform::session
