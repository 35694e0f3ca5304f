#include <QProcess>

#include "platform/shell/ShellLauncher.h"

namespace platform {
namespace {

class DesktopShellLauncher final : public ShellLauncher {
public:
    ShellAnswer open(qint64 /*ownerWindow*/, const QString& /*operation*/, const QString& target,
                     const QString& /*parameters*/, const QString& workingDir,
                     int /*showCmd*/) override {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {target}, workingDir)
                   ? ShellAnswer::Done
                   : ShellAnswer::Failed;
    }
    void openWith(qint64 /*ownerWindow*/, const QString& /*file*/,
                  const QString& /*workingDir*/) override {}
};

}  // namespace

std::unique_ptr<ShellLauncher> makeDesktopShellLauncher() {
    return std::make_unique<DesktopShellLauncher>();
}

}  // namespace platform
