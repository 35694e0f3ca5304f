#pragma once

#include "platform/PreviousWindow.h"

#include <memory>

namespace platform::wayland {

// The way to the previous window the Wayland session offers: the compositor's list of
// toplevels, else sway's IPC (also when the list fails), else one that always answers NoWay.
// Null when the session is not a Wayland one, where Alt+Tab does the job. To be opened at the
// program's start: the list knows only the focus changes it saw.
[[nodiscard]] std::unique_ptr<PreviousWindow> OpenPreviousWindow();

}  // namespace platform::wayland
