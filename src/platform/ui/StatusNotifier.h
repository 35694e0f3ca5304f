#pragma once

namespace platform {

// Whether this program's tray icon speaks StatusNotifierItem over D-Bus to a desktop panel (Qt
// chooses it when a watcher with a host is on the session bus) rather than XEmbed to a window
// manager's tray. Under it there is no double-click: a click on the icon sends "Activate".
bool TrayIconIsStatusNotifierItem();

}  // namespace platform
