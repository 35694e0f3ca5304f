/*
 * Implements ShellLauncher on a freedesktop desktop by running xdg-open and xdg-mime through a
 * ProcessRunner. open checks the operation and resolves the target. For a local file, it first
 * asks xdg-mime whether the file's type or any of its ancestors has a default program.
 * NoAssociation sends the caller on to openWith: it lists the installed applications through the
 * lister, lets the chooser pick one, and starts that entry's Exec as an argument vector.
 * makeDesktopShellLauncher wires in the real runner and lister.
 */
#include "platform/shell/DesktopShellLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>

#include <utility>

#include "platform/shell/ApplicationCatalog.h"
#include "platform/shell/ShellTarget.h"

namespace platform {
namespace {

const QString kOpener = QStringLiteral("xdg-open");
const QString kMimeTool = QStringLiteral("xdg-mime");
// Limits for output(): 3 s for the program to start, 5 s for it to finish.
constexpr int kStartMs = 3000;
constexpr int kFinishMs = 5000;

class SystemProcessRunner final : public ProcessRunner {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir) override {
        return QProcess::startDetached(program, arguments, workingDir);
    }

    // A run past the time limit is killed and waited for, so it is not left behind. A crash or a
    // non-zero exit code gives nullopt, like a failed start.
    std::optional<QString> output(const QString& program, const QStringList& arguments) override {
        QProcess process;
        process.start(program, arguments, QIODevice::ReadOnly);
        if (!process.waitForStarted(kStartMs)) {
            return std::nullopt;
        }
        if (!process.waitForFinished(kFinishMs)) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return std::nullopt;
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
};

// The operations that mean "open it"; the desktop has no others to offer.
bool isOpenOperation(const QString& operation) {
    // The check ignores case and surrounding blanks: " Open " matches, and an empty operation
    // means the default verb.
    const QString verb = operation.trimmed().toLower();
    return verb.isEmpty() || verb == QLatin1String("open") || verb == QLatin1String("explore");
}

// A working folder that does not exist would keep the program from starting at all.
QString usableFolder(const QString& folder) {
    // The empty result makes QProcess::startDetached inherit the current working folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// A relative file is resolved against workingDir when one is given, else against the current
// folder: "a.txt" with "/home/u" gives "/home/u/a.txt".
QString absolutePath(const QString& file, const QString& workingDir) {
    if (QDir::isAbsolutePath(file) || workingDir.isEmpty()) {
        return QFileInfo(file).absoluteFilePath();
    }
    return QDir(workingDir).absoluteFilePath(file);
}

}  // namespace

std::unique_ptr<ProcessRunner> makeSystemProcessRunner() {
    return std::make_unique<SystemProcessRunner>();
}

DesktopShellLauncher::DesktopShellLauncher(std::unique_ptr<ProcessRunner> runner,
                                           ApplicationLister lister, ApplicationChooser chooser)
    : runner_(std::move(runner)), lister_(std::move(lister)), chooser_(std::move(chooser)) {}

ShellAnswer DesktopShellLauncher::open(qint64 /*ownerWindow*/, const QString& operation,
                                       const QString& target, const QString& /*parameters*/,
                                       const QString& workingDir, int /*showCmd*/) {
    // xdg-open takes the target alone: parameters and the window state have no way through.
    if (!isOpenOperation(operation)) {
        return ShellAnswer::Failed;
    }
    const ShellTarget resolved = resolveShellTarget(target, workingDir);
    // Any kind other than File (and Missing) goes to xdg-open without the type check.
    if (resolved.kind == ShellTargetKind::Missing) {
        return ShellAnswer::Failed;
    }
    if (resolved.kind == ShellTargetKind::File && !hasDefaultApplication(resolved.text)) {
        return ShellAnswer::NoAssociation;
    }
    // The resolved target is passed as one argument, so blanks in it do not split it.
    return runner_->startDetached(kOpener, {resolved.text}, usableFolder(workingDir))
               ? ShellAnswer::Done
               : ShellAnswer::Failed;
}

void DesktopShellLauncher::openWith(qint64 ownerWindow, const QString& file,
                                    const QString& workingDir) {
    const QString path = absolutePath(file, workingDir);
    // The lister runs on every call, so the list reflects what is installed now. A nullopt from
    // the chooser ends the call without starting anything.
    const std::optional<DesktopEntry> chosen = chooser_(ownerWindow, path, lister_());
    if (!chosen) {
        return;
    }
    // An Exec that cannot be split is dropped silently, like a cancelled choice.
    const std::optional<QStringList> split = splitExec(chosen->exec);
    if (!split) {
        return;
    }
    const QStringList command = execArguments(*split, path);
    const QString folder = usableFolder(chosen->path);
    // splitExec never returns an empty list, so first() names the program. The working folder is
    // the entry's Path if it exists, else workingDir if that exists, else the current one.
    runner_->startDetached(command.first(), command.mid(1),
                           folder.isEmpty() ? usableFolder(workingDir) : folder);
}

// Example: a file of a type whose ancestors include text/plain is asked about for its own type
// first, then for each ancestor. The first non-empty answer, or any query that fails, gives true.
bool DesktopShellLauncher::hasDefaultApplication(const QString& file) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QStringList types{type.name()};
    types.append(type.allAncestors());
    for (const QString& name : types) {
        const std::optional<QString> answer =
            runner_->output(kMimeTool, {QStringLiteral("query"), QStringLiteral("default"), name});
        // Without an answer we cannot tell, and xdg-open may still know a way.
        if (!answer || !answer->trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<ShellLauncher> makeDesktopShellLauncher(ApplicationChooser chooser) {
    // Without a chooser nothing is ever picked, so openWith starts nothing.
    if (!chooser) {
        chooser = [](qint64, const QString&, const std::vector<DesktopEntry>&) {
            return std::optional<DesktopEntry>();
        };
    }
    return std::make_unique<DesktopShellLauncher>(
        makeSystemProcessRunner(),
        [] { return installedApplications(applicationFolders(), QLocale::system().name()); },
        std::move(chooser));
}

}  // namespace platform
