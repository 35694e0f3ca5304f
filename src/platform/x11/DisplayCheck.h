#pragma once

#include <QString>

namespace platform {

// Before Qt starts: makes X11 Qt's platform unless the caller chose one, and when that is X11
// and no X display answers, says so in one line; empty when the program can go on.
QString X11DisplayProblem();

}  // namespace platform
