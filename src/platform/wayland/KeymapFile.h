#pragma once

#include <string>

#include "platform/posix/UniqueFd.h"

namespace platform::wayland {

// An anonymous file holding `text` and a closing NUL, as a keymap is handed to the compositor:
// readable by its owner only and sealed, so that it can neither grow, shrink nor change once
// handed over. Invalid when the system refuses one.
UniqueFd SealedKeymapFile(const std::string& text);

}  // namespace platform::wayland
