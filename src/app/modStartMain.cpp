#include "app/modStartMain.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

#include "core/LoggedReport.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "navigator/frmTovrinTray.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/SingleInstance.h"
#include "platform/shell/TerminationSignals.h"
#include "platform/store/RegistryExport.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreDamaged.h"
#include "platform/store/StoreFileLost.h"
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

bool displayAnswers() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// What the user reads about a refused start: a damaged store is named, with the assurance that
// it was left as it is.
QString refusalText(const AppError& error) {
    const QString& description = error.description();
    if (!platform::IsStoreDamaged(description)) {
        return description;
    }
    return description + QStringLiteral(" Nothing in it was changed.");
}

// A refused start (the single-instance lock, a store that cannot be opened or written, a start
// that failed): logged like every error, and told on standard error and, with a display to show
// it on, in a box, since the program ends without a window. Started from a desktop's menu, the
// box is all the user sees.
void refusedStart(const QString& exe, const AppError& error) {
    logReport(error, ClassName(), "Public Sub Main");
    const QString text = refusalText(error);
    std::fprintf(stderr, "%s: cannot start: %s\n", qPrintable(exe), qPrintable(text));
    if (displayAnswers()) {
        platform::MsgBox(exe + QStringLiteral(" cannot start:") + kCrLf + kCrLf + text,
                         platform::MsgButtons::OK, platform::MsgIcon::Critical, exe);
    }
}

// The store's file was found damaged: the program has ended without changing it.
void storeDamaged(const QString& exe, const QString& description) {
    const QString outcome =
        QStringLiteral("Nothing in it was changed; ") + exe + QStringLiteral(" has ended.");
    std::fprintf(stderr, "%s: %s %s\n", qPrintable(exe), qPrintable(description),
                 qPrintable(outcome));
    if (displayAnswers()) {
        platform::MsgBox(description + kCrLf + kCrLf + outcome, platform::MsgButtons::OK,
                         platform::MsgIcon::Critical, exe);
    }
}

// Another program replaced or removed the store while this one ran: the store wrote nothing more
// and refuses every use from now on; the user learns which file it was, and the program ends.
void storeFileLost(const QString& exe, const AppError& error) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(exe), qPrintable(error.description()));
    platform::MsgBox(error.description(), platform::MsgButtons::OK, platform::MsgIcon::Critical,
                     exe);
    if (goTovrinTray) {
        goTovrinTray->SetFlagShutDownApplication(true);
    }
}

// Runs the first instance: loads the Navigator, whose load runs the rest of the start, and then
// the event loop until the shutdown ends it. Raises what ended a start that failed. From the
// Navigator's creation on, SIGTERM, SIGHUP and SIGINT ask for the shutdown as "&Exit" does;
// `endSignals` keeps catching them to the end.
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
    const int code = tray.Ended() ? 0 : QApplication::exec();
    if (const auto& failure = tray.UntoldStartFailure()) {
        throw *failure;
    }
    return code;
}

}  // namespace

int modStartMain::Main() {
    const ProgramInfo program = ProgramInfo::current();
    // Goes last: a signal while the program ends must not cut the end short.
    std::unique_ptr<platform::TerminationSignals> endSignals;
    std::unique_ptr<platform::SettingsStore> store;
    try {
        store = std::make_unique<platform::SettingsStore>(platform::defaultStorePath());
    } catch (const AppError& e) {
        // Without a store there is no error log either.
        refusedStart(program.exeName, e);
        return 1;
    }
    bool storeLost = false;
    store->setFileLostHandler([&storeLost, exe = program.exeName](const AppError& e) {
        storeLost = true;
        storeFileLost(exe, e);
    });
    goUtil = std::make_shared<clsUtil>(
        *store, program, nullptr, platform::makeDesktopShellLauncher(platform::chooseApplication));
    const QString exe = goUtil->program().exeName;
    int exitCode = 1;
    const auto refuseOnError = [&](const AppError& e) {
        // The store's own box has told of a file another program took away.
        if (platform::IsStoreFileLost(e.description())) {
            return;
        }
        // Told as the program ends.
        if (store->FoundDamaged()) {
            return;
        }
        refusedStart(exe, e);
    };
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
        try {
            exitCode = firstInstance(exe, endSignals);
        } catch (const AppError& e) {
            refuseOnError(e);
        }
    });
    if (storeLost) {
        exitCode = 1;
    }
    // Windows go while the application still exists; the store goes last.
    goTovrinTray.reset();
    goUtil.reset();
    if (const std::optional<QString> damage = store->FoundDamaged()) {
        // What this run wrote stays out of the damaged file.
        store->CloseLeavingFileAsFound();
        storeDamaged(exe, *damage);
        exitCode = 1;
    }
    return exitCode;
}
