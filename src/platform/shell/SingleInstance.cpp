#include "platform/shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error/AppError.h"

namespace platform {
namespace {

const QString kSource = QStringLiteral("SingleInstance");

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

[[noreturn]] void unsafe(const QString& path, const QString& why) {
    throw AppError(ErrNum::TempFolderUnsafe, kSource,
                   quoted(path) + why + QStringLiteral("; no instance lock is kept there"));
}

[[noreturn]] void systemError(const QString& what, const QString& path, int err) {
    throw AppError(
        ErrNum::PathNotFound, kSource,
        what + quoted(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
}

// Only the user may reach it: another user could otherwise remove the lock or plant one.
bool isPrivateFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// The shared temporary folder is writable by everyone: a folder or link planted there under our
// name must not be used.
void ensurePrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const auto openFolder = [&] {
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    int fd = openFolder();
    if (fd < 0 && errno == ENOENT) {
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            systemError(QStringLiteral("cannot create the folder "), path, errno);
        }
        fd = openFolder();
    }
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) {
            unsafe(path, QStringLiteral(" is a symbolic link"));
        }
        if (err == ENOTDIR) {
            unsafe(path, QStringLiteral(" is not a folder"));
        }
        systemError(QStringLiteral("cannot open the folder "), path, err);
    }
    const Fd folder(fd);
    struct stat st {};
    if (::fstat(folder.get(), &st) != 0) {
        systemError(QStringLiteral("cannot examine the folder "), path, errno);
    }
    if (st.st_uid != ::geteuid()) {
        unsafe(path, QStringLiteral(" belongs to another user"));
    }
    if ((st.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) {
        systemError(QStringLiteral("cannot make private the folder "), path, errno);
    }
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace

QString InstanceLockFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        return runtime;
    }
    QString folder =
        QDir::tempPath() + QStringLiteral("/arkelo-instance-") + QString::number(::geteuid());
    ensurePrivateFolder(folder);
    return folder;
}

SingleInstance::SingleInstance(QString exeName) : exeName_(std::move(exeName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::PreviousInstanceRunning() {
    if (lock_ && lock_->isLocked()) {
        return false;
    }
    if (!isPlainFileName(exeName_)) {
        throw AppError(
            ErrNum::BadFileNameOrNumber, kSource,
            quoted(exeName_) +
                QStringLiteral(" is not an executable's name; no lock is named after it"));
    }
    lockPath_ = InstanceLockFolder() + QLatin1Char('/') + exeName_ + QStringLiteral(".lock");
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // The lock lasts the program's whole life, so only a dead owner makes it stale, never its age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        return false;
    }
    switch (lock_->error()) {
        case QLockFile::LockFailedError:
            return true;
        case QLockFile::PermissionError:
            throw AppError(ErrNum::PermissionDenied, kSource,
                           QStringLiteral("cannot create the instance lock ") + quoted(lockPath_) +
                               QStringLiteral(": permission denied"));
        default:
            throw AppError(ErrNum::PathFileAccessError, kSource,
                           QStringLiteral("cannot create the instance lock ") + quoted(lockPath_));
    }
}

}  // namespace platform
