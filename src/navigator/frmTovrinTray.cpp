#include "navigator/frmTovrinTray.h"

#include <QLineEdit>
#include <QPixmap>
#include <QStyle>

#include "accounts/frmPassAccounts.h"
#include "admin/frmAdmin.h"
#include "admin/frmPreferences.h"
#include "core/CorruptData.h"
#include "core/LoggedReport.h"
#include "core/MessageWindow.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/KeyBoardFactory.h"
#include "navigator/TempDataFile.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmLogOn.h"
#include "platform/PreviousWindow.h"
#include "platform/session/SessionBackEnds.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreBusy.h"
#include "platform/store/StoreDamaged.h"
#include "platform/store/StoreFileLost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"
#include "platform/x11/KeyboardDevice.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString appName() {
    return goUtil->gsAppEXEName();
}

platform::SettingsStore& store() {
    return goUtil->store();
}

void newSeed() {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
}

// Ends the start sequence where it stands; not an error.
struct StartEnded {};

// The desktop portal's consent to type belongs to the desktop account, not to one Arkelo user.
// Whoever holds its token types into the desktop unasked: it is kept enciphered.
platform::RestoreTokenStore portalConsent() {
    static const QString kSection = QStringLiteral("KEYBOARD");
    static const QString kKey = QStringLiteral("PORTAL_RESTORE_TOKEN");
    // A token that cannot be read or kept only means the desktop asks again.
    return {[]() -> QString {
                try {
                    return modUtil::GetCryptSetting(CurrentExeName(), kSection, kKey);
                } catch (const AppError&) {
                    return {};
                }
            },
            [](const QString& token) {
                try {
                    modUtil::SaveCryptSetting(CurrentExeName(), kSection, kKey, token);
                } catch (const AppError&) {
                    // Not remembered: asked again at the next start.
                }
            }};
}

}  // namespace

frmTovrinTray::frmTovrinTray(std::function<void()> endProgram)
    : Form(QStringLiteral("frmTovrinTray")),
      endProgram_(std::move(endProgram)),
      clipboard_(tray_, [this] { mlMinInactive = 0; }),
      preferences_(std::make_unique<frmPreferences>()),
      passAccounts_(std::make_unique<frmPassAccounts>()),
      admin_(std::make_unique<frmAdmin>()) {
    clipboard_.SetClipboard(platform::session::OpenSessionClipboard());
    paste_.SetKeyStrokesFactory(makeKeyBoardFactory(
        [] { return platform::session::OpenSessionKeyboard(portalConsent()); }));
    // Opened now: on a Wayland desktop it learns from the start which window had the focus last.
    paste_.SetPreviousWindow(platform::session::OpenSessionPreviousWindow());
    // Sizable: its saved size comes back with its place.
    SetBorder(platform::BorderStyle::Sizable);
    if (goUtil) {
        goUtil->setUserSession(this);
    }
}

frmTovrinTray::~frmTovrinTray() {
    if (goUtil && goUtil->userSession() == this) {
        goUtil->setUserSession(nullptr);
    }
}

TovrinTrayWindow* frmTovrinTray::ui() const {
    return static_cast<TovrinTrayWindow*>(Window());
}

std::unique_ptr<QWidget> frmTovrinTray::CreateWindow() {
    auto window = std::make_unique<TovrinTrayWindow>();
    window->setWindowIcon(window->imgList.Icon(1));
    window->move(platform::TwipsToPixelsX(3450), platform::TwipsToPixelsY(585));
    tree_.ConnectCommandTree(*window);
    ConnectButtonsAndMenus(*window);
    return window;
}

void frmTovrinTray::RaiseError(qint32 plErrNum, const QString& psErrSrc, const QString& psErrDesc) {
    if (!goUtil) {
        return;
    }
    loggedReport(ClassName(), "Private Sub RaiseError",
                 [&] { throw AppError(plErrNum, psErrSrc, psErrDesc); });
}

void frmTovrinTray::Form_Load() {
    // The heartbeat runs from the load on, also while the log-on window waits.
    heartbeat_.TimerMsg().SetEnabled(true);
    if (mbShutDown || !goUtil) {
        EndProgram();
        return;
    }
    try {
        StartSequence();
    } catch (const StartEnded&) {
    } catch (const AppError& e) {
        StartFailed(e);
    } catch (const std::exception& e) {
        StartFailed(AppError::fromStd(e));
    }
}

void frmTovrinTray::Form_Activate() {
    // Becoming the active window asks nothing of the Navigator.
}

void frmTovrinTray::StartFailed(const AppError& error) {
    if (!goUtil) {
        return;
    }
    // Whatever failed, the program must not linger hidden without a way to reach it.
    mbShutDown = true;
    const QString& description = error.description();
    // Told already, or as the program ends: a store another program took away, a damaged file,
    // and the two boxes below.
    if (!platform::IsStoreFileLost(description) && !platform::IsStoreDamaged(description) &&
        !platform::IsStoreBusy(description) && !CorruptData::IsSignal(description)) {
        mStartFailure = error;
    }
    CorruptData::ReportLoadError(
        *this, CurrentExeName(), error,
        CurrentExeName() + QStringLiteral(" could not start and will now exit."));
}

void frmTovrinTray::UsersListLost() {
    // The first-run set-up would make a new administrator beside the stored users' data, and
    // the data would be taken over by whoever sits at the keyboard: the corrupt-data path.
    const AppError lost(ErrNum::UsersListLost, ClassName(),
                        QStringLiteral("Corrupt security settings: the users list is empty "
                                       "while users' security data is on record."));
    mbShutDown = true;
    RaiseError(lost.number(), lost.source(),
               CorruptData::ShowAlert(CurrentExeName(), lost.description()));
}

void frmTovrinTray::StartSequence() {
    SetCaption(CurrentExeName() + QStringLiteral(" Navigator"));
    platform::SetApplicationTitle(Caption());
    mbLoading = true;

    const QStringList users = goUtil->utGetUserAccounts();
    const bool usersExist = !users.isEmpty() && !users.first().isEmpty();
    if (!usersExist && goUtil->userSecurityOnRecord()) {
        UsersListLost();
        throw StartEnded{};
    }
    const bool newUser = !usersExist || LogOnLoop();
    if (newUser) {
        NewUserPath(usersExist);
    }

    Hide();
    if (!goUtil) {
        throw StartEnded{};
    }
    ProgramFolderSettings();
    tray_.AddTrayIcon();
    LoadTree();
    LoadControls();
    if (mbShutDown) {
        throw StartEnded{};
    }
    EnableAdminMenu();
    ApplyClearClipSetting();
    ShowIconMessage();
    mbLoading = false;
    // Without a notification area the hidden Navigator could not be reached at all.
    if (!TovrinTrayIcon::Available()) {
        ShowMe(false, false);
    }
}

bool frmTovrinTray::LogOnLoop() {
    auto logOn = std::make_unique<frmLogOn>();
    logOn->Load();
    // A tick may shut the program down while the window or the "Invalid" box waits.
    const auto endIfShutDown = [&] {
        if (!goUtil || !logOn->IsLoaded()) {
            logOn->UnloadIfLoaded();
            throw StartEnded{};
        }
    };
    for (;;) {
        endIfShutDown();
        logOn->Show(true);
        endIfShutDown();
        if (logOn->AddNewUser()) {
            logOn->SetAddNewUser(false);
            logOn->UnloadIfLoaded();
            return true;
        }
        const QString typedUser = logOn->txtUserName()->text();
        const QString typedPass = logOn->txtPass()->text();
        newSeed();
        const QString section = typedUser + QStringLiteral("_SECURITY");
        const QString storedUser =
            modUtil::GetCryptSetting(appName(), section, QStringLiteral("USER_NAME"));
        const QString storedPass =
            modUtil::GetCryptSetting(appName(), section, QStringLiteral("PASSWORD"));
        if (!storedUser.isEmpty() && !storedPass.isEmpty() && typedUser == storedUser &&
            typedPass == storedPass) {
            msUserName = storedUser;
            newSeed();
            msPassword = goUtil->Encode(QString(storedPass));
            logOn->UnloadIfLoaded();
            goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this);
            return false;
        }
        if (typedUser.isEmpty() && typedPass.isEmpty()) {
            logOn->UnloadIfLoaded();
            mbShutDown = true;
            throw StartEnded{};
        }
        frmLogOn::ShowInvalidLogOn();
    }
}

void frmTovrinTray::NewUserPath(bool pbUsersExisted) {
    platform::MsgBox(CurrentExeName() + kCrLf + kCrLf +
                         QStringLiteral("Please complete the Preferences screen!"),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                     CurrentExeName() + QStringLiteral(" Preferences Set up"));
    // A tick may have shut the program down while the notice waited.
    if (!goUtil) {
        throw StartEnded{};
    }
    ApplicationCommand(QStringLiteral("GlobalPref"), 1);
    if (!goUtil || msUserName.isEmpty()) {
        mbShutDown = true;
        throw StartEnded{};
    }
    if (!pbUsersExisted) {
        newSeed();
        modUtil::SaveCryptSetting(appName(), msUserName + QStringLiteral("_SECURITY"),
                                  QStringLiteral("IS_ADMIN"), QStringLiteral("True"));
        platform::MsgBox(
            QStringLiteral("User Name: ") + msUserName + QStringLiteral("...") + kCrLf +
                QStringLiteral("Since this user is the first user,") + kCrLf +
                QStringLiteral("it has been set as the ADMIN!") + kCrLf + kCrLf +
                QStringLiteral("User administration will be enabled under this account ONLY!"),
            platform::MsgButtons::OK, platform::MsgIcon::Information,
            QStringLiteral("Admin User!"));
    }
}

void frmTovrinTray::ProgramFolderSettings() {
    const QString dir = QStringLiteral("Dir");
    const QString installDir = store().GetSetting(appName(), dir, QStringLiteral("INSTALL_DIR"),
                                                  goUtil->program().appPath);
    goUtil->setGsInstallDir(installDir);
    store().SaveSetting(appName(), dir, QStringLiteral("INSTALL_DIR"), installDir);
    store().SaveSetting(appName(), dir, QStringLiteral("ERRORLOG_DIR"), installDir);
}

void frmTovrinTray::EnableAdminMenu() {
    const QString isAdmin =
        modUtil::GetCryptSetting(appName(), msUserName + QStringLiteral("_SECURITY"),
                                 QStringLiteral("IS_ADMIN"), QStringLiteral("False"));
    ui()->mnuAdmin.setEnabled(isAdmin.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
}

void frmTovrinTray::ApplyClearClipSetting() {
    const QString seconds =
        modUtil::GetCryptSetting(appName(), msUserName + QStringLiteral("_SECURITY"),
                                 QStringLiteral("CLEAR_CLIP_SEC"), QStringLiteral("10"));
    clipboard_.SetClearClipSeconds(seconds);
}

void frmTovrinTray::ShowIconMessage() {
    loggedReport(ClassName(), "Private Sub ShowIconMessage", [&] {
        frmShowMess notice;
        notice.SetMyMessName(CurrentExeName() + QStringLiteral(" System Tray Icon"));
        notice.SetMytxtMess(QStringLiteral("The ") + CurrentExeName() +
                            QStringLiteral(" System Tray Icon is located next to your clock!"));
        notice.SetMyimgMessPic(ui()->imgMess.Picture(1));
        if (!notice.IgnoreThisMess()) {
            notice.Load();
            notice.Show(true);
        }
        notice.Unload();
    });
}

void frmTovrinTray::EndProgram() {
    mbEnded = true;
    if (endProgram_) {
        endProgram_();
    }
}
