#include "app/modStartMain.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include "core/LoggedReport.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "navigator/frmTovrinTray.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/SingleInstance.h"
#include "platform/shell/TerminationSignals.h"
#include "platform/store/RegistryExport.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenWithDialog.h"

namespace {

QString ClassName() {
    return QStringLiteral("modStartMain");
}

const QString kCrLf = QStringLiteral("\r\n");

QString alreadyRunningText(const QString& exe) {
    return exe + QStringLiteral(" is already running. ") + kCrLf + kCrLf +
           QStringLiteral("If you can't see ") + exe +
           QStringLiteral(" in your system tray(next to your clock), ") +
           QStringLiteral(
               "that means Windows had trouble ending it's process.  If this is true, ") +
           QStringLiteral("please manually end task on the previous ") + exe +
           QStringLiteral(" session using the task manager.") + kCrLf + kCrLf +
           QStringLiteral("Thank You!");
}

// Hands the request over to the running instance: its log-on window comes forward, or else its
// heartbeat shows it.
void secondInstance(const QString& exe) {
    platform::MsgBox(alreadyRunningText(exe), platform::MsgButtons::OK,
                     platform::MsgIcon::Information, QString());
    if (goUtil->utAppActivatePartial(QStringLiteral("Log On (Arkelo)"), 0, false) == 0) {
        goUtil->store().SaveSetting(exe, QStringLiteral("MSG"), QStringLiteral("COMMAND"),
                                    QStringLiteral("SHOW_ALL"));
    }
}

// A start that the single-instance lock refused: logged like every error, and told on standard
// error and, with a display to show it on, in a box, since the program ends without a window.
void refusedStart(const QString& exe, const AppError& error) {
    logReport(error, ClassName(), "Public Sub Main");
    std::fprintf(stderr, "%s: cannot start: %s\n", qPrintable(exe),
                 qPrintable(error.description()));
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        platform::MsgBox(
            exe + QStringLiteral(" cannot start:") + kCrLf + kCrLf + error.description(),
            platform::MsgButtons::OK, platform::MsgIcon::Critical, exe);
    }
}

// Runs the first instance: loads the Navigator, whose load runs the rest of the start, and then
// the event loop until the shutdown ends it. From the Navigator's creation on, SIGTERM, SIGHUP
// and SIGINT ask for the shutdown as "&Exit" does; `endSignals` keeps catching them to the end.
int firstInstance(const QString& exe, std::unique_ptr<platform::TerminationSignals>& endSignals) {
    goUtil->setGsAppEXEName(exe);
    goUtil->setGsCommandString(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
    goUtil->store().SaveSetting(exe, QStringLiteral("MSG"), QStringLiteral("MAIN_APP_EXE_NAME"),
                                exe);
    goUtil->setGsMainAppEXEName(exe);
    // An export cut short leaves a hidden copy of every secret where the exports go.
    platform::RegistryExport::RemoveLeftovers(goUtil->program().FilesFolder());

    auto navigator = std::make_unique<frmTovrinTray>([] { QApplication::exit(0); });
    frmTovrinTray& tray = *navigator;
    goTovrinTray = std::move(navigator);
    endSignals = std::make_unique<platform::TerminationSignals>([] {
        // The heartbeat's next tick carries it out, also from a box's or a modal window's loop.
        if (goTovrinTray) {
            goTovrinTray->SetFlagShutDownApplication(true);
        }
    });
    tray.Load();
    return tray.Ended() ? 0 : QApplication::exec();
}

}  // namespace

int modStartMain::Main() {
    // Goes last: a signal while the program ends must not cut the end short.
    std::unique_ptr<platform::TerminationSignals> endSignals;
    std::unique_ptr<platform::SettingsStore> store;
    try {
        store = std::make_unique<platform::SettingsStore>(platform::defaultStorePath());
    } catch (const AppError& e) {
        // Without a store there is no error log either.
        std::fprintf(stderr, "arkelo: cannot open the settings store: %s\n",
                     qPrintable(e.description()));
        return 1;
    }
    goUtil =
        std::make_shared<clsUtil>(*store, ProgramInfo::current(), nullptr,
                                  platform::makeDesktopShellLauncher(platform::chooseApplication));
    const QString exe = goUtil->program().exeName;
    int exitCode = 1;
    loggedReport(ClassName(), "Public Sub Main", [&] {
        platform::SingleInstance instance(exe);
        bool previous = false;
        try {
            previous = instance.PreviousInstanceRunning();
        } catch (const AppError& e) {
            refusedStart(exe, e);
            return;
        }
        if (previous) {
            secondInstance(exe);
            exitCode = 0;
            return;
        }
        exitCode = firstInstance(exe, endSignals);
    });
    // Windows go while the application still exists; the store goes last.
    goTovrinTray.reset();
    goUtil.reset();
    return exitCode;
}
