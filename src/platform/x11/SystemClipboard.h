#pragma once

#include <memory>

#include "platform/ui/Clipboard.h"

namespace platform {

// The program's own clipboard (the X11 CLIPBOARD selection that Qt owns for it). On X11 it
// watches the selection requests of other programs, to tell when one has taken the text.
std::unique_ptr<Clipboard> SystemClipboard();

}  // namespace platform
