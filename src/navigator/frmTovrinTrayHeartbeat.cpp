// The heartbeat: the idle count, the command channel, the docking edge, the window that asked to
// come forward, and the shutdown of the Navigator.
#include "core/LoggedReport.h"
#include "core/MsgChannel.h"
#include "core/NavPrefScreen.h"
#include "core/PreferenceText.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "core/modUtilWindows.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"
#include "platform/x11/OwnWindowsOnly.h"

namespace {

const QString kRight = QStringLiteral("RIGHT");
const QString kLeft = QStringLiteral("LEFT");
const QString kSetFocus = QStringLiteral("SET_FOCUS");
const QString kNavScreenPos = QStringLiteral("NAV_SCREEN_POS");

// The tick's interval, counted toward the idle minutes.
constexpr long kTickMs = 500;
constexpr long kMinuteMs = 60000;
// The idle limit in minutes: the stored one when it lies in this range, else the default.
constexpr double kLeastLockMinutes = 5;
constexpr double kMostLockMinutes = 60;
constexpr int kDefaultLockMinutes = 5;
// The tray menu's "&Locked".
constexpr int kLockedEntry = 11;

// Cipher work under the installation seed; the caller's override comes back afterwards.
class InstallationSeed {
public:
    explicit InstallationSeed(clsUtil& util) : util_(util), saved_(util.MySeed()) {
        util_.setMySeed(modUtil::TickSeed(util_));
    }
    ~InstallationSeed() { util_.setMySeed(saved_); }
    InstallationSeed(const InstallationSeed&) = delete;
    InstallationSeed& operator=(const InstallationSeed&) = delete;

private:
    clsUtil& util_;
    qint32 saved_;
};

}  // namespace

QString frmTovrinTray::NavScreenPos() const {
    return goUtil->store().GetSetting(
        goUtil->gsAppEXEName(), msUserName + QStringLiteral("_GENERAL"), kNavScreenPos, kRight);
}

void frmTovrinTray::SaveNavScreenPos(const QString& psEdge) const {
    goUtil->store().SaveSetting(goUtil->gsAppEXEName(), msUserName + QStringLiteral("_GENERAL"),
                                kNavScreenPos, psEdge);
}

void frmTovrinTray::TimerMsg_Timer() {
    if (!goUtil) {
        return;
    }
    loggedReport(ClassName(), "Private Sub TimerMsg_Timer", [&] {
        if (InactiveLockApp()) {
            mPop_Click(kLockedEntry);
            mlMinInactive = 0;
            return;
        }
        if (!goUtil) {
            return;
        }
        QString edge = NavScreenPos();
        MsgChannel channel(goUtil->store(), goUtil->gsAppEXEName());
        const QString word = channel.Read();
        // A word that arrived since the read stays for the next tick. Clearing an empty channel
        // would only cost a disk write twice a second.
        if (!word.isEmpty()) {
            channel.ClearIfStill(word);
        }
        ActOnCommand(word);
        if (!goUtil) {
            return;
        }
        if (word == kSetFocus) {
            edge = kSetFocus;
        }
        if (!mbShowingMe && Visible() && State() != platform::WindowState::Minimized) {
            FollowEdge(edge.toUpper());
            if (!goUtil) {
                return;
            }
            if (Visible() && State() != platform::WindowState::Minimized) {
                PosTovrinTray(false);
                BringActivateFormForward();
            }
        }
        if (mbShutDown) {
            timerMsg_.SetEnabled(false);
            ShutdownApplication();
        }
    });
}

bool frmTovrinTray::InactiveLockApp() {
    bool reached = false;
    loggedReport(ClassName(), "Public Function InactiveLockApp", [&] {
        if (!goUtil || msUserName.isEmpty() || mbIsLocked) {
            return;
        }
        const int limit = LockLimit();
        mlInactiveMs += kTickMs;
        if (mlInactiveMs >= kMinuteMs) {
            ++mlMinInactive;
            mlInactiveMs = 0;
        }
        reached = mlMinInactive >= limit;
    });
    return reached;
}

int frmTovrinTray::LockLimit() {
    try {
        const InstallationSeed seed(*goUtil);
        const QString stored = modUtil::GetCryptSetting(
            goUtil->gsAppEXEName(), msUserName + QStringLiteral("_SECURITY"),
            QStringLiteral("LOCK_APP_MIN"), QStringLiteral("05"));
        mbLockLimitReported = false;
        double whole = 0;
        if (PreferenceText::ReadWholeNumber(stored, whole) && whole >= kLeastLockMinutes &&
            whole <= kMostLockMinutes) {
            return static_cast<int>(whole);
        }
    } catch (const AppError& e) {
        // An unreadable limit must not keep the program from locking; twice a second in the
        // error log would tell nothing more than once.
        if (!mbLockLimitReported) {
            mbLockLimitReported = true;
            logReport(e, ClassName(), "Public Function InactiveLockApp");
        }
    }
    return kDefaultLockMinutes;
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
    } else if (psWord == QStringLiteral("GLOBAL_PREF")) {
        if (!mbIsLocked && loggedOn) {
            ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        }
    } else if (psWord == QStringLiteral("LOAD_TREE")) {
        LoadTree();
    }
}

void frmTovrinTray::FollowEdge(const QString& psEdge) {
    const int middle = platform::ScreenWidthTwips() / 2;
    // Dragged across the middle of the screen, the Navigator changes its edge.
    if (psEdge == kRight) {
        if (Left() <= middle) {
            SaveNavScreenPos(kLeft);
            ReDock();
        }
    } else if (psEdge == kLeft) {
        if (Left() >= middle) {
            SaveNavScreenPos(kRight);
            ReDock();
        }
    } else if (psEdge == kSetFocus) {
        FocusTree();
    }
}

void frmTovrinTray::ReDock() {
    // The open "Preferences" screen shows the new edge in its own controls, which re-dock.
    if (goUtil->utFormExists(platform::Form::LoadedForms(), QStringLiteral("frmPreferences"))) {
        dynamic_cast<NavPrefScreen&>(*SecondaryWindow(QStringLiteral("GlobalPref"))).LoadNavPref();
    } else {
        PosTovrinTray(false);
        ShowMe(true, false);
    }
}

void frmTovrinTray::FocusTree() {
    try {
        // By its own window, never by its caption: another program's window may read the same.
        if (const qint64 handle = hWnd(); handle != 0) {
            platform::OwnWindowsOnly(platform::DesktopWindows()).Activate(handle);
        }
        platform::PauseProcessingEvents(100);
        if (!goUtil || ui() == nullptr) {
            return;
        }
        platform::TreeView& tree = ui()->CommandTree;
        if (tree.isVisible() && tree.isEnabled()) {
            tree.setFocus();
        }
    } catch (const std::exception&) {
        // Bringing the Navigator forward is a courtesy: nothing to tell when it fails.
    }
}

void frmTovrinTray::BringActivateFormForward() {
    if (msActivateForm.isEmpty()) {
        return;
    }
    // Only this program's own windows: another program's window whose caption begins the same
    // way is never brought forward.
    platform::OwnWindowsOnly own(platform::DesktopWindows());
    const qint64 found =
        modUtil::FindWindowPartialIn(own, msActivateForm, modUtil::kCaptionBegins, false, true);
    if (found != 0) {
        if (own.IsMinimized(found)) {
            own.Restore(found);
        }
        own.Activate(found);
    }
    msActivateForm.clear();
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
        MsgChannel(store, app).Write(QStringLiteral("SHUT_DOWN_COMPLETE"));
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
        // A password left behind would outlive the program in a clipboard manager.
        ClearSensitiveClipboard();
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
