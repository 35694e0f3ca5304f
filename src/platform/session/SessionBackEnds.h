#pragma once

#include <memory>

#include "platform/portal/RestoreTokenStore.h"
#include "platform/session/DesktopInput.h"

namespace platform {
class Clipboard;
class KeyboardDevice;
class PreviousWindow;
}  // namespace platform

namespace platform::session {

// What the compositor of the session offers; nothing on an X11 session. The portal is not asked
// here: starting it can take a while, so only the keyboard asks it, and only when it needs it.
SessionOffers ProbeCompositor();

// The clipboard that other programs of the session paste from.
std::unique_ptr<Clipboard> OpenSessionClipboard();

// The keyboard that reaches the windows of other programs; null when none can be reached. On
// GNOME and KDE the desktop may ask the user's consent first; `consent` keeps its token.
std::shared_ptr<KeyboardDevice> OpenSessionKeyboard(const RestoreTokenStore& consent);

// Where Alt+Tab does not bring back the window the user came from, the way to raise it; null
// where it does.
std::unique_ptr<PreviousWindow> OpenSessionPreviousWindow();

}  // namespace platform::session
