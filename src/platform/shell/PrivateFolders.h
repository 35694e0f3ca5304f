#pragma once

#include <QString>

// Folders of this user's own for what no other user may see or plant: the instance lock and the
// temporary files that hold secrets. A name in a folder that everyone may write (the shared /tmp)
// can be taken first by another local user, so such a folder is never used for them.
namespace platform {

// $XDG_RUNTIME_DIR when it is a private folder of this user; else the folder "arkelo" in the
// user's cache folder ($XDG_CACHE_HOME when it is an absolute path, else ~/.cache), made 0700
// with any missing folder above it. Raises AppError (ErrNum::TempFolderUnsafe) when that one is a
// symbolic link, not a folder, or belongs to another user.
[[nodiscard]] QString UserPrivateFolder();

// The folder where this user's temporary folders go: the system's temporary folder when no other
// user can create names in it (a TMPDIR of the user's own), else UserPrivateFolder(). Raises
// AppError as that one does.
[[nodiscard]] QString TemporaryFolder();

// `path` as a real folder of this user's with mode 0700: made when missing, tightened when
// open to others. Raises AppError (ErrNum::TempFolderUnsafe) when it is a symbolic link, not a
// folder, or belongs to another user, and another AppError when it cannot be made or examined.
void EnsurePrivateFolder(const QString& path);

}  // namespace platform
