// The heartbeat, the command channel and the shutdown of the Navigator.
#include <QCoreApplication>

#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kMsg = QStringLiteral("MSG");
const QString kCommand = QStringLiteral("COMMAND");

}  // namespace

QString frmTovrinTray::NavScreenPos() const {
    return goUtil->store().GetSetting(goUtil->gsAppEXEName(),
                                      msUserName + QStringLiteral("_GENERAL"),
                                      QStringLiteral("NAV_SCREEN_POS"), QStringLiteral("RIGHT"));
}

void frmTovrinTray::TimerMsg_Timer() {
    if (!goUtil) {
        return;
    }
    loggedReport(ClassName(), "Private Sub TimerMsg_Timer", [&] {
        platform::SettingsStore& store = goUtil->store();
        const QString app = goUtil->gsAppEXEName();
        const QString word = store.GetSetting(app, kMsg, kCommand);
        // Clearing an empty channel would only cost a disk write twice a second.
        if (!word.isEmpty()) {
            store.SaveSetting(app, kMsg, kCommand, QString());
        }
        ActOnCommand(word);
        if (!goUtil) {
            return;
        }
        if (Visible() && State() != platform::WindowState::Minimized) {
            PosTovrinTray(false);
            if (!msActivateForm.isEmpty()) {
                goUtil->utAppActivatePartial(msActivateForm, 0, false);
                msActivateForm.clear();
            }
        }
        if (mbShutDown) {
            timerMsg_.SetEnabled(false);
            ShutdownApplication();
        }
    });
}

void frmTovrinTray::ActOnCommand(const QString& psWord) {
    // Before the log-on there is nobody to show the Navigator to, or to keep preferences for.
    const bool loggedOn = !msUserName.isEmpty();
    if (psWord == QStringLiteral("SHOW")) {
        if (loggedOn) {
            ShowMe(false, true);
        }
    } else if (psWord == QStringLiteral("SHOW_ALL")) {
        if (loggedOn) {
            ShowMe(true, true);
        }
    } else if (psWord == QStringLiteral("SHOW_ABOUT")) {
        ApplicationCommand(QStringLiteral("About"), 0);
    } else if (psWord == QStringLiteral("SHUT_DOWN_Application")) {
        mbShutDown = true;
    } else if (psWord == QStringLiteral("SET_FOCUS")) {
        if (Visible() && State() != platform::WindowState::Minimized) {
            ui()->activateWindow();
            ui()->raise();
        }
    } else if (psWord == QStringLiteral("GLOBAL_PREF")) {
        // Nothing while locked either.
        if (!mbIsLocked && loggedOn) {
            ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        }
    } else if (psWord == QStringLiteral("LOAD_TREE")) {
        LoadTree();
    }
}

void frmTovrinTray::ShutdownApplication() {
    loggedReport(ClassName(), "Public Sub ShutdownApplication", [&] {
        if (!goUtil) {
            return;
        }
        // The store outlives the utility object: the last word is written after its release.
        platform::SettingsStore& store = goUtil->store();
        const QString app = goUtil->gsAppEXEName();
        Unload();
        if (goUtil) {
            goUtil->CLEANUP();
            goUtil.reset();
        }
        store.SaveSetting(app, kMsg, kCommand, QStringLiteral("SHUT_DOWN_COMPLETE"));
        if (mbDeleteAllSettings) {
            store.DeleteApplication(app);
        }
    });
    EndProgram();
}

void frmTovrinTray::Form_Unload() {
    if (!goUtil) {
        return;
    }
    loggedReport(ClassName(), "Private Sub Form_Unload", [&] {
        if (Visible()) {
            goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true);
        }
        if (trayIcon_) {
            trayIcon_->Remove();
        }
        for (platform::Form* form : platform::Form::LoadedForms()) {
            if (form != this) {
                loggedReport(ClassName(), "Private Sub Form_Unload", [form] { form->Unload(); });
            }
        }
        mbEndTovrinTray = true;
    });
}
