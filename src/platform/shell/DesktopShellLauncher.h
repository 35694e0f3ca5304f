#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/shell/DesktopEntry.h"
#include "platform/shell/ShellLauncher.h"

namespace platform {

// Starts programs from an argument vector; never through a shell command line.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDir) = 0;
    // Runs the program to its end: its standard output, or nullopt when it could not be run or
    // did not succeed.
    virtual std::optional<QString> output(const QString& program, const QStringList& arguments) = 0;
};

// The real one, with QProcess.
std::unique_ptr<ProcessRunner> makeSystemProcessRunner();

using ApplicationLister = std::function<std::vector<DesktopEntry>()>;
// Opens with xdg-open; a local file whose type has no default program is answered with
// NoAssociation (asked of `xdg-mime query default`), and `openWith` then offers the installed
// applications.
class DesktopShellLauncher final : public ShellLauncher {
public:
    DesktopShellLauncher(std::unique_ptr<ProcessRunner> runner, ApplicationLister lister,
                         ApplicationChooser chooser);

    ShellAnswer open(qint64 ownerWindow, const QString& operation, const QString& target,
                     const QString& parameters, const QString& workingDir, int showCmd) override;
    void openWith(qint64 ownerWindow, const QString& file, const QString& workingDir) override;

private:
    // False only when the desktop says so for the file's type and each type it derives from.
    bool hasDefaultApplication(const QString& file);

    std::unique_ptr<ProcessRunner> runner_;
    ApplicationLister lister_;
    ApplicationChooser chooser_;
};

}  // namespace platform
