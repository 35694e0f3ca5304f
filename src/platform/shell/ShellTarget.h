#pragma once

#include <QString>

namespace platform {

enum class ShellTargetKind {
    Missing,  // neither an existing file or folder nor an address
    Address,  // handed on as it is
    Folder,
    File,
};

struct ShellTarget {
    ShellTargetKind kind = ShellTargetKind::Missing;
    // An address, or the absolute path of a file or folder. Neither can begin with "-", so
    // the program it is handed to never takes it for an option.
    QString text;
};

// What `target` names: an existing file or folder (relative to `workingDir` when relative),
// a "file:" address of one, or an address with a scheme. "www." and "ftp." names without a
// scheme are addresses too (http and ftp): accounts often hold a site's address that way.
ShellTarget resolveShellTarget(const QString& target, const QString& workingDir);

}  // namespace platform
