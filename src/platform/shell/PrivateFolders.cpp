/*
 * Finds or makes folders where only the current user can keep files. TemporaryFolder uses Qt's
 * temp folder when only the user or root can create names in it, and otherwise turns to
 * UserPrivateFolder. That one takes XDG_RUNTIME_DIR when it is private, or else makes a folder in
 * the cache folder through EnsurePrivateFolder. Failures are thrown as AppError: TempFolderUnsafe
 * for a wrong kind of folder or a wrong owner, PathNotFound for a failed system call.
 */
#include "platform/shell/PrivateFolders.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"

namespace platform {
namespace {

const QString kSource = QStringLiteral("PrivateFolders");

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

[[noreturn]] void unsafe(const QString& path, const QString& why) {
    throw AppError(ErrNum::TempFolderUnsafe, kSource,
                   quoted(path) + why + QStringLiteral("; nothing of ours is kept there"));
}

[[noreturn]] void systemError(const QString& what, const QString& path, int err) {
    throw AppError(
        ErrNum::PathNotFound, kSource,
        what + quoted(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
}

// Only the user may reach it: another user could otherwise remove what we keep there or plant
// something of their own.
bool isPrivateFolder(const QString& path) {
    struct stat st {};
    // lstat makes a symbolic link fail S_ISDIR. The 077 mask needs no group or other bits: 0700
    // passes, 0750 fails.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// No one but the user (or the system) can create a name in it first.
bool onlyTheUserCreatesNamesIn(const QString& path) {
    struct stat st {};
    // Unlike isPrivateFolder, this follows links and accepts a root owner. The mode test forbids
    // group and other write, so a folder with mode 1777 fails despite its sticky bit.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's cache folder, where XDG's base directories put it.
QString cacheFolder() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset or relative XDG_CACHE_HOME is ignored.
    return QDir::isAbsolutePath(cache) ? QDir::cleanPath(cache)
                                       : QDir::homePath() + QStringLiteral("/.cache");
}

// What is missing of `path` is made 0700, as XDG's base directories want it.
void makeMissingFolders(const QString& path) {
    QString at;
    // "/home/u/.cache" creates "/home", "/home/u", then "/home/u/.cache" in turn. EEXIST is
    // ignored, so parts that already exist keep their mode.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST) {
            systemError(QStringLiteral("cannot create the folder "), at, errno);
        }
    }
}

}  // namespace

void EnsurePrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const auto openFolder = [&] {
        // O_NOFOLLOW makes a link at the last part fail with ELOOP, and O_DIRECTORY makes a
        // non-folder fail with ENOTDIR. The checks below use this descriptor, so they test the
        // folder actually opened.
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    int fd = openFolder();
    if (fd < 0 && errno == ENOENT) {
        // EEXIST means another process made the name first; the reopen below still checks whatever
        // is there.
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
    // Closes the descriptor on the throwing paths below as well.
    const UniqueFd folder(fd);
    struct stat st {};
    if (::fstat(folder.get(), &st) != 0) {
        systemError(QStringLiteral("cannot examine the folder "), path, errno);
    }
    if (st.st_uid != ::geteuid()) {
        unsafe(path, QStringLiteral(" belongs to another user"));
    }
    // The 07777 mask includes the setuid, setgid and sticky bits, so a mode of 0755 or 01700 is
    // reset to 0700 through the descriptor.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) {
        systemError(QStringLiteral("cannot make private the folder "), path, errno);
    }
}

QString UserPrivateFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        return runtime;
    }
    const QString cache = cacheFolder();
    makeMissingFolders(cache);
    QString folder = cache + QStringLiteral("/arkelo");
    EnsurePrivateFolder(folder);
    return folder;
}

QString TemporaryFolder() {
    QString temp = QDir::tempPath();
    return onlyTheUserCreatesNamesIn(temp) ? temp : UserPrivateFolder();
}

}  // namespace platform
