#pragma once

#include <QString>

namespace platform {

// Tells a second start of the program from the first: the first instance holds a kernel lock
// (flock) on a file named after its executable for as long as this object lives. The kernel
// drops the lock when the process ends however it ends, so a lock file left behind by an
// instance that died never counts, whatever it holds. Failures raise AppError.
class SingleInstance {
public:
    // `exeName`: the executable's base name, a plain file name.
    explicit SingleInstance(QString exeName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True while another instance of the same executable runs for the same user; false once
    // this object holds the lock (it then keeps it, and keeps answering false).
    [[nodiscard]] bool PreviousInstanceRunning();

    // Where the lock is, once PreviousInstanceRunning() has looked; empty before.
    [[nodiscard]] const QString& lockFilePath() const { return lockPath_; }

private:
    QString exeName_;
    QString lockPath_;
    int lockFd_ = -1;  // open while this object holds the lock
};

// The folder for the locks: UserPrivateFolder(), a folder no other user can create first.
[[nodiscard]] QString InstanceLockFolder();

}  // namespace platform
