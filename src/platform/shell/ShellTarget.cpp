#include "platform/shell/ShellTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace platform {
namespace {

ShellTarget localTarget(const QString& path, const QString& workingDir) {
    // With no working folder, a relative path resolves against the process's current folder.
    const QString absolute = QDir::isAbsolutePath(path) || workingDir.isEmpty()
                                 ? QFileInfo(path).absoluteFilePath()
                                 : QDir(workingDir).absoluteFilePath(path);
    const QFileInfo info(absolute);
    if (info.isDir()) {
        // Tested before exists(), which is also true for folders.
        return {ShellTargetKind::Folder, QDir::cleanPath(absolute)};
    }
    if (info.exists()) {
        return {ShellTargetKind::File, QDir::cleanPath(absolute)};
    }
    return {ShellTargetKind::Missing, QString()};
}

}  // namespace

ShellTarget resolveShellTarget(const QString& target, const QString& workingDir) {
    if (target.trimmed().isEmpty()) {
        return {};
    }
    // The untrimmed text is tried as a path, so a file name with spaces at either end is still
    // found; only addresses are trimmed.
    ShellTarget local = localTarget(target, workingDir);
    if (local.kind != ShellTargetKind::Missing) {
        return local;
    }
    const QString address = target.trimmed();
    // Two letters at least, so that nothing like a drive letter passes for a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    if (scheme.match(address).hasMatch()) {
        const QUrl url(address);
        if (url.isLocalFile()) {
            // A "file:" address of nothing that exists comes back Missing, never as an Address.
            return localTarget(url.toLocalFile(), workingDir);
        }
        return {ShellTargetKind::Address, address};
    }
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        return {ShellTargetKind::Address, QStringLiteral("http://") + address};
    }
    if (address.startsWith(QLatin1String("ftp."), Qt::CaseInsensitive)) {
        return {ShellTargetKind::Address, QStringLiteral("ftp://") + address};
    }
    return {};
}

}  // namespace platform
