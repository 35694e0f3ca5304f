/*
 * Picks the back ends through which keys, clipboard texts and the return to the previous window
 * reach other programs of the session. Each Open function probes the compositor afresh, lets
 * ChooseDesktopInput decide, and tries the chosen Wayland or portal back end. When that back end's
 * Open returns null, it falls back to the X11 one. Nothing is cached, so each call opens a Wayland
 * connection of its own, held only for the probe.
 */
#include "platform/session/SessionBackEnds.h"

#include <QByteArray>
#include <QDBusConnection>

#include "platform/PreviousWindow.h"
#include "platform/portal/RemoteDesktopKeyboard.h"
#include "platform/ui/Timer.h"
#include "platform/wayland/DataControlClipboard.h"
#include "platform/wayland/PreviousWindowChoice.h"
#include "platform/wayland/VirtualKeyboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/x11/SystemClipboard.h"
#include "platform/x11/XTestKeyboard.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace platform::session {

// With no connection, no compositor answered, so every offer stays false and ChooseDesktopInput
// keeps all the X11 choices; remoteDesktopPortal is always left false here.
SessionOffers ProbeCompositor() {
    SessionOffers offers;
    const std::unique_ptr<wayland::WaylandConnection> connection =
        wayland::WaylandConnection::Open();
    if (!connection) {
        return offers;
    }
    offers.wayland = true;
    offers.virtualKeyboard = connection->Offers(zwp_virtual_keyboard_manager_v1_interface);
    offers.dataControl = connection->Offers(zwlr_data_control_manager_v1_interface);
    return offers;
}

std::unique_ptr<Clipboard> OpenSessionClipboard() {
    // If data control is chosen but DataControlClipboard::Open returns null, this falls through to
    // the X11 selection.
    if (ChooseDesktopInput(ProbeCompositor()).clipboard == ClipboardKind::DataControl) {
        if (std::unique_ptr<Clipboard> clipboard = wayland::DataControlClipboard::Open()) {
            return clipboard;
        }
    }
    return SystemClipboard();
}

std::shared_ptr<KeyboardDevice> OpenSessionKeyboard(const RestoreTokenStore& consent) {
    SessionOffers offers = ProbeCompositor();
    // Asking the portal can start it, which takes a while: only where nothing else types.
    offers.remoteDesktopPortal = offers.wayland && !offers.virtualKeyboard;
    // Example: on Wayland without a virtual keyboard, the portal is assumed offered, so
    // RemoteDesktopPortal is chosen; if its Open returns null, the break leads to XTest.
    switch (ChooseDesktopInput(offers).keyboard) {
        case KeyboardKind::VirtualKeyboard:
            if (std::shared_ptr<KeyboardDevice> keyboard = wayland::VirtualKeyboard::Open()) {
                return keyboard;
            }
            break;
        case KeyboardKind::RemoteDesktopPortal:
            if (std::shared_ptr<KeyboardDevice> portal = RemoteDesktopKeyboard::Open(
                    QDBusConnection::sessionBus(), consent, &PauseWithoutTicksOrInput)) {
                return portal;
            }
            break;
        case KeyboardKind::XTest:
            break;
    }
    // XTest still reaches the X11 (XWayland) windows.
    return XTestKeyboard::Open(QByteArray());
}

std::unique_ptr<PreviousWindow> OpenSessionPreviousWindow() {
    // Only a compositor offering the virtual keyboard leads to Compositor; in every other case,
    // null tells the caller to rely on a synthetic Alt+Tab.
    if (ChooseDesktopInput(ProbeCompositor()).previousWindow != PreviousWindowKind::Compositor) {
        return nullptr;
    }
    return wayland::OpenPreviousWindow();
}

}  // namespace platform::session
