#pragma once

#include <QStringList>

#include <vector>

#include "platform/shell/DesktopEntry.h"

namespace platform {

// The folders that hold .desktop files, most important first: $XDG_DATA_HOME/applications
// (~/.local/share when unset), then each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share).
QStringList applicationFolders();

// The programs a person can choose to open a file with, sorted by name: applications with an
// Exec, neither hidden nor NoDisplay, not for a terminal, whose TryExec (if any) is installed.
// An entry in an earlier folder hides every entry with its id in later ones.
std::vector<DesktopEntry> installedApplications(const QStringList& folders,
                                                const QString& localeName);

}  // namespace platform
