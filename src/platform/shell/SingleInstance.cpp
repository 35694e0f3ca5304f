#include "platform/shell/SingleInstance.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"
#include "platform/shell/PrivateFolders.h"

namespace platform {
namespace {

const QString kSource = QStringLiteral("SingleInstance");

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

[[noreturn]] void lockError(const QString& path, int err) {
    // Opened without following a link: a link or a folder planted at the name is never used.
    if (err == ELOOP) {
        throw AppError(ErrNum::TempFolderUnsafe, kSource,
                       QStringLiteral("the instance lock ") + quoted(path) +
                           QStringLiteral(" is a symbolic link; it is not followed"));
    }
    if (err == EISDIR) {
        throw AppError(ErrNum::TempFolderUnsafe, kSource,
                       QStringLiteral("the instance lock ") + quoted(path) +
                           QStringLiteral(" is a folder, not a file"));
    }
    if (err == EACCES || err == EPERM || err == EROFS) {
        throw AppError(ErrNum::PermissionDenied, kSource,
                       QStringLiteral("cannot create the instance lock ") + quoted(path) +
                           QStringLiteral(": permission denied"));
    }
    throw AppError(ErrNum::PathFileAccessError, kSource,
                   QStringLiteral("cannot create the instance lock ") + quoted(path) +
                       QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
}

// Whether the name still leads to the file that `fd` has open: a holder that was ending may
// have removed it after we opened it, and a lock on a removed file keeps no one out.
bool stillNamed(int fd, const QByteArray& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace

QString InstanceLockFolder() {
    return UserPrivateFolder();
}

SingleInstance::SingleInstance(QString exeName) : exeName_(std::move(exeName)) {}

SingleInstance::~SingleInstance() {
    if (lockFd_ >= 0) {
        // Removed while still locked, so that no one can take a lock on the name's old file.
        ::unlink(QFile::encodeName(lockPath_).constData());
        ::close(lockFd_);
    }
}

bool SingleInstance::PreviousInstanceRunning() {
    if (lockFd_ >= 0) {
        return false;
    }
    if (!isPlainFileName(exeName_)) {
        throw AppError(
            ErrNum::BadFileNameOrNumber, kSource,
            quoted(exeName_) +
                QStringLiteral(" is not an executable's name; no lock is named after it"));
    }
    lockPath_ = InstanceLockFolder() + QLatin1Char('/') + exeName_ + QStringLiteral(".lock");
    const QByteArray name = QFile::encodeName(lockPath_);
    // Each pass either holds the lock, meets a live holder, or saw the file removed under it by
    // a holder that ended; a few passes are more than any real race needs.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Close-on-exec: a program we start must not keep the lock after we end.
        UniqueFd fd(::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            lockError(lockPath_, errno);
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                return true;
            }
            lockError(lockPath_, err);
        }
        if (stillNamed(fd.get(), name)) {
            lockFd_ = fd.release();
            return false;
        }
    }
    lockError(lockPath_, EAGAIN);
}

}  // namespace platform
