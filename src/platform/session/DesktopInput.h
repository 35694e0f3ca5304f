#pragma once

namespace platform::session {

// What the user's desktop session offers for typing into, pasting into and raising the windows
// of other programs.
struct SessionOffers {
    // WAYLAND_DISPLAY names a compositor that answers.
    bool wayland = false;
    // The compositor's zwp_virtual_keyboard_manager_v1 (wlroots compositors: sway, Hyprland...).
    bool virtualKeyboard = false;
    // The compositor's zwlr_data_control_manager_v1.
    bool dataControl = false;
    // The XDG desktop portal's RemoteDesktop interface with a keyboard (GNOME, KDE).
    bool remoteDesktopPortal = false;
};

enum class KeyboardKind {
    // Reaches X11 windows, also those of XWayland.
    XTest,
    VirtualKeyboard,
    RemoteDesktopPortal
};

enum class ClipboardKind {
    // The X11 CLIPBOARD selection, which XWayland hands to Wayland windows only while an X11
    // window has the focus.
    X11Selection,
    DataControl
};

enum class PreviousWindowKind {
    // A synthetic Alt+Tab reaches the desktop's window switcher (X11 window managers; GNOME and
    // KDE through the portal).
    AltTab,
    // A wlroots compositor binds nothing to Alt+Tab unless the user's config does: the window is
    // told and raised through the compositor itself.
    Compositor
};

struct DesktopInput {
    KeyboardKind keyboard = KeyboardKind::XTest;
    ClipboardKind clipboard = ClipboardKind::X11Selection;
    PreviousWindowKind previousWindow = PreviousWindowKind::AltTab;
    bool operator==(const DesktopInput&) const = default;
};

// The way keys, clipboard texts and the return to the previous window reach other programs on
// a session that offers `offers`.
DesktopInput ChooseDesktopInput(const SessionOffers& offers);

}  // namespace platform::session
