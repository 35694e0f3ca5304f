#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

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

// The desktop's own associations (xdg-open and the XDG MIME database).
std::unique_ptr<ShellLauncher> makeDesktopShellLauncher();

}  // namespace platform
