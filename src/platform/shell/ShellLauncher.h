#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/shell/DesktopEntry.h"

namespace platform {

enum class ShellAnswer {
    Done,           // handed to a program (whether it then managed is its own business)
    NoAssociation,  // no program is associated with the target
    Failed,         // the target or the operation was refused
};

// Opens files, folders and addresses with the programs the desktop associates with them.
// Programs are started from an argument vector, never through a shell command line.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // `ownerWindow` is the native window the request comes from, -1 for none.
    virtual ShellAnswer open(qint64 ownerWindow, const QString& operation, const QString& target,
                             const QString& parameters, const QString& workingDir, int showCmd) = 0;
    // Asks the user which program should open `file`, and opens it with the one chosen.
    virtual void openWith(qint64 ownerWindow, const QString& file, const QString& workingDir) = 0;
};

// Asks which of `applications` should open `file`; nullopt when none was chosen.
using ApplicationChooser = std::function<std::optional<DesktopEntry>(
    qint64 ownerWindow, const QString& file, const std::vector<DesktopEntry>& applications)>;

// The desktop's own associations (xdg-open and the XDG MIME database). "Open with" asks
// `chooser`; without one (a program with no windows) it opens nothing.
std::unique_ptr<ShellLauncher> makeDesktopShellLauncher(ApplicationChooser chooser = {});

}  // namespace platform
