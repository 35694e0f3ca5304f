#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"

namespace platform {
namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

AppError storeError(qint32 number, const QString& what, int error) {
    return {number, QStringLiteral("SettingsStore"),
            QStringLiteral("Settings store: %1: %2").arg(what, qt_error_string(error))};
}

// Every folder we create for the store is private. Folders that already exist are dealt with by
// the caller.
void makePrivateFolders(const QString& dir) {
    QStringList missing;
    for (QString folder = QDir::cleanPath(dir); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        // Another process may create the same folder at the same moment.
        if (::mkdir(QFile::encodeName(folder).constData(), kFolderMode) != 0 && errno != EEXIST) {
            throw storeError(ErrNum::PathNotFound,
                             QStringLiteral("cannot create the folder %1").arg(folder), errno);
        }
    }
}

void requireOwn(const QString& path, const struct stat& info) {
    if (info.st_uid != ::geteuid()) {
        throw AppError(ErrNum::PermissionDenied, QStringLiteral("SettingsStore"),
                       QStringLiteral("Settings store: %1 belongs to another user (user id %2), "
                                      "so it is not used: a store holds its owner's secrets.")
                           .arg(path)
                           .arg(info.st_uid));
    }
}

// SQLite gives its side files the mode of the store file, but ones left from an earlier run keep
// theirs.
void makeSideFilesPrivate(const QString& storeFile) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = storeFile + QLatin1String(suffix);
        const QByteArray name = QFile::encodeName(side);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) {
            continue;
        }
        requireOwn(side, info);
        if ((info.st_mode & 07777) != kFileMode && ::chmod(name.constData(), kFileMode) != 0) {
            throw storeError(ErrNum::PermissionDenied,
                             QStringLiteral("cannot make %1 private").arg(side), errno);
        }
    }
}

void makeFolderPrivate(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    // A folder of someone else's (such as the system's temporary folder) cannot be ours to close.
    if (::stat(name.constData(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) == kFolderMode) {
        return;
    }
    if (::chmod(name.constData(), kFolderMode) != 0) {
        throw storeError(ErrNum::PermissionDenied,
                         QStringLiteral("cannot make the folder %1 private").arg(folder), errno);
    }
}

}  // namespace

void prepareStoreFile(const QString& path, bool privateToUser) {
    makePrivateFolders(QFileInfo(path).absolutePath());
    const UniqueFd file(
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
    if (file.get() < 0) {
        throw storeError(ErrNum::PathFileAccessError, QStringLiteral("cannot open %1").arg(path),
                         errno);
    }
    if (!privateToUser) {
        return;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        throw storeError(ErrNum::PathFileAccessError, QStringLiteral("cannot read %1").arg(path),
                         errno);
    }
    requireOwn(path, info);
    if ((info.st_mode & 07777) != kFileMode && ::fchmod(file.get(), kFileMode) != 0) {
        throw storeError(ErrNum::PermissionDenied,
                         QStringLiteral("cannot make %1 private").arg(path), errno);
    }
    // SQLite follows a link and keeps its side files beside the file it leads to.
    const QString real = QFileInfo(path).canonicalFilePath();
    makeSideFilesPrivate(real);
    makeFolderPrivate(QFileInfo(real).absolutePath());
}

}  // namespace platform
