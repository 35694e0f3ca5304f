#pragma once

#include <QString>

namespace platform {

// Makes the store file at `path` ready to open, creating it and its missing folders privately
// (0600, 0700). With `privateToUser` an existing file, or the file a link leads to, must belong
// to the user, and it is made private together with SQLite's side files ("-wal", "-shm", kept
// beside the file the link leads to) and their folder. Raises AppError.
void prepareStoreFile(const QString& path, bool privateToUser);

}  // namespace platform
