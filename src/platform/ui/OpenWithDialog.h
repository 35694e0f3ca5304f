#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

#include "platform/shell/DesktopEntry.h"

namespace platform {

// Asks, in a modal dialog over the program's window `ownerWindow` (-1 for none), which of
// `applications` should open `file`. nullopt when cancelled, and when no window can be shown.
std::optional<DesktopEntry> chooseApplication(qint64 ownerWindow, const QString& file,
                                              const std::vector<DesktopEntry>& applications);

}  // namespace platform
