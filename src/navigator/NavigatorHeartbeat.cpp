#include "navigator/NavigatorHeartbeat.h"

#include "core/LoggedReport.h"
#include "core/MsgChannel.h"
#include "core/PreferenceText.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "core/modUtilWindows.h"
#include "navigator/NavScreenPos.h"
#include "navigator/NavigatorClassName.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include "platform/x11/OwnWindowsOnly.h"

namespace {

const QString kRight = QStringLiteral("RIGHT");
const QString kLeft = QStringLiteral("LEFT");
const QString kSetFocus = QStringLiteral("SET_FOCUS");

// The tick's interval, also counted toward the idle minutes.
constexpr long kTickMs = 500;
constexpr long kMinuteMs = 60000;
// The idle limit in minutes: the stored one when it lies in this range, else the default.
constexpr double kLeastLockMinutes = 5;
constexpr double kMostLockMinutes = 60;
constexpr int kDefaultLockMinutes = 5;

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

NavigatorHeartbeat::NavigatorHeartbeat(TovrinTraySession& session, Host& host)
    : session_(session), host_(host), timerMsg_([this] { TimerMsg_Timer(); }) {
    timerMsg_.SetInterval(static_cast<int>(kTickMs));
}

void NavigatorHeartbeat::TimerMsg_Timer() {
    if (!goUtil) {
        return;
    }
    bool locked = false;
    loggedReport(NavigatorClassName(), "Private Sub TimerMsg_Timer", [&] {
        if (InactiveLockApp()) {
            host_.LockFromMenu();
            session_.SetMinInactive(0);
            locked = true;
            return;
        }
        if (!goUtil) {
            return;
        }
        QString edge = NavScreenPos(session_.UserName());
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
        if (!host_.BeingShown() && host_.ShownAndNotMinimized()) {
            FollowEdge(edge.toUpper());
            if (!goUtil) {
                return;
            }
            if (host_.ShownAndNotMinimized()) {
                session_.PosTovrinTray(false);
                BringActivateFormForward();
            }
        }
    });
    // Also after a step that failed: a store that another program took away fails every step,
    // and the stop it asked for must still come.
    if (!locked && goUtil && session_.FlagShutDownApplication()) {
        timerMsg_.SetEnabled(false);
        host_.ShutdownApplication();
    }
}

bool NavigatorHeartbeat::InactiveLockApp() {
    bool reached = false;
    loggedReport(NavigatorClassName(), "Public Function InactiveLockApp", [&] {
        if (!goUtil || session_.UserName().isEmpty() || session_.IsLocked()) {
            return;
        }
        const int limit = LockLimit();
        mlInactiveMs += kTickMs;
        if (mlInactiveMs >= kMinuteMs) {
            session_.SetMinInactive(session_.MinInactive() + 1);
            mlInactiveMs = 0;
        }
        reached = session_.MinInactive() >= limit;
    });
    return reached;
}

int NavigatorHeartbeat::LockLimit() {
    try {
        const InstallationSeed seed(*goUtil);
        const QString stored = modUtil::GetCryptSetting(
            goUtil->gsAppEXEName(), session_.UserName() + QStringLiteral("_SECURITY"),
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
            logReport(e, NavigatorClassName(), "Public Function InactiveLockApp");
        }
    }
    return kDefaultLockMinutes;
}

void NavigatorHeartbeat::ActOnCommand(const QString& psWord) {
    // Before the log-on there is nobody to show the Navigator to, or to keep preferences for.
    const bool loggedOn = !session_.UserName().isEmpty();
    if (psWord == QStringLiteral("SHOW")) {
        if (loggedOn) {
            session_.ShowMe(false, true);
        }
    } else if (psWord == QStringLiteral("SHOW_ALL")) {
        if (loggedOn) {
            session_.ShowMe(true, true);
        }
    } else if (psWord == QStringLiteral("SHOW_ABOUT")) {
        session_.ApplicationCommand(QStringLiteral("About"), 0);
    } else if (psWord == QStringLiteral("SHUT_DOWN_Application")) {
        session_.SetFlagShutDownApplication(true);
    } else if (psWord == QStringLiteral("GLOBAL_PREF")) {
        if (!session_.IsLocked() && loggedOn) {
            session_.ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        }
    } else if (psWord == QStringLiteral("LOAD_TREE")) {
        session_.LoadTree();
    }
}

void NavigatorHeartbeat::FollowEdge(const QString& psEdge) {
    const int middle = platform::ScreenWidthTwips() / 2;
    // Dragged across the middle of the screen, the Navigator changes its edge.
    if (psEdge == kRight) {
        if (host_.NavigatorLeft() <= middle) {
            SaveNavScreenPos(session_.UserName(), kLeft);
            host_.ReDock();
        }
    } else if (psEdge == kLeft) {
        if (host_.NavigatorLeft() >= middle) {
            SaveNavScreenPos(session_.UserName(), kRight);
            host_.ReDock();
        }
    } else if (psEdge == kSetFocus) {
        host_.FocusNavigator();
    }
}

void NavigatorHeartbeat::BringActivateFormForward() {
    const QString caption = session_.ActivateForm();
    if (caption.isEmpty()) {
        return;
    }
    // Only this program's own windows: another program's window whose caption begins the same
    // way is never brought forward.
    platform::OwnWindowsOnly own(platform::DesktopWindows());
    const qint64 found =
        modUtil::FindWindowPartialIn(own, caption, modUtil::kCaptionBegins, false, true);
    if (found != 0) {
        if (own.IsMinimized(found)) {
            own.Restore(found);
        }
        own.Activate(found);
    }
    session_.SetActivateForm(QString());
}
