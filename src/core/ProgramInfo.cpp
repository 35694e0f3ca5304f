#include "core/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include "core/FileSystemObject.h"

namespace {

// An installed program's folder, as the install laid it out: its desktop entry lies in the
// install's data folder. A build folder has none.
bool isInstall(const QString& folder) {
    return QFileInfo::exists(
        folder + QStringLiteral("/" ARKELO_BIN_TO_DATA "/applications/" ARKELO_APP_ID ".desktop"));
}

bool userMayWrite(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString ProgramInfo::FilesFolder() const {
    return filesPath.isEmpty() ? appPath : filesPath;
}

QString ProgramInfo::HelpFolder() const {
    return helpPath.isEmpty() ? appPath : helpPath;
}

void ProgramInfo::MakeFilesFolder() const {
    if (filesPath.isEmpty()) {
        return;
    }
    const FileSystemObject fso;
    // The missing parents too, as the user's data folders are made: 0700.
    QStringList missing;
    for (QString folder = QFileInfo(filesPath).absolutePath();
         !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (QFileInfo(folder).isRoot()) {
            break;
        }
    }
    for (const QString& folder : missing) {
        fso.createFolder(folder, 0700);
    }
    fso.ensurePrivateFolder(filesPath, QStringLiteral("data folder"));
}

ProgramInfo ProgramInfo::current() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    if (exe.isSymLink()) {
        exe = QFileInfo(exe.symLinkTarget());
    } else if (QCoreApplication::instance() != nullptr) {
        exe = QFileInfo(QCoreApplication::applicationFilePath());
    }
    return ForExecutable(exe.absoluteFilePath(), UserDataHome());
}

ProgramInfo ProgramInfo::ForExecutable(const QString& exe, const QString& dataHome) {
    const QFileInfo file(exe);
    ProgramInfo info;
    info.exeName = file.completeBaseName();
    info.appPath = file.absolutePath();
    if (!userMayWrite(info.appPath) || isInstall(info.appPath)) {
        info.filesPath = QDir::cleanPath(dataHome + QStringLiteral("/arkelo"));
        info.helpPath =
            QDir::cleanPath(info.appPath + QStringLiteral("/" ARKELO_BIN_TO_DATA "/arkelo"));
    }
    return info;
}

QString ProgramInfo::UserDataHome() {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid and ignored, as the base-directory rules say.
    if (QDir::isAbsolutePath(configured)) {
        return QDir::cleanPath(configured);
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}
