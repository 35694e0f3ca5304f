// "Delete ALL" and "Export ALL": the whole application's store at once. The export is written by
// our own exporter, never through a shell, and holds every password in a recoverable form.
#include <QFileInfo>

#include "admin/frmAdmin.h"
#include "admin/frmAdminWindow.h"
#include "core/InputBox.h"
#include "core/LoggedReport.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/RegistryExport.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Opening line of both the Delete ALL and the Export ALL confirmations.
const QString kSureLead = QStringLiteral("Are you really sure you want to do that?");

// Where the registry keeps the per-user settings of each application.
QString settingsKeyPath(const QString& app) {
    // The application's key under HKEY_CURRENT_USER\Software. ExportAll passes it to
    // RegistryExport::Write together with the store.
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Arkelo\\") + app;
}

// MyMsgBox answers an int, so Yes is kept as an int to compare with.
constexpr int kYes = static_cast<int>(platform::MsgAnswer::Yes);

}  // namespace

// Each step has to pass before the next: the user must be the administrator (a refusal is shown
// otherwise), answer Yes, and type the logged-on password again. An empty entry stops it all.
void frmAdmin::cmdDelAll_Click() {
    loggedReport(ClassName(), "Private Sub cmdDelAll_Click", [this] {
        if (!goUtil || !goTovrinTray || !IsLoaded() || !LoggedOnUserIsAdmin(true)) {
            return;
        }
        if (MyMsgBox(kSureLead + kCrLf + kCrLf +
                         QStringLiteral("ALL USERS and their corresponding Password Accounts will "
                                        "be PERMANENTLY DELETED!"),
                     platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                     QStringLiteral("DELETE ALL!")) != kYes) {
            return;
        }
        const QString typed =
            modUtil::MyInputBox(QStringLiteral("Please enter your password to verify!"),
                                QStringLiteral("DELETE ALL Verification!"), QString(), 0, 0,
                                QStringLiteral("*"), Window());
        // A heartbeat may have shut the program down while the box waited.
        if (!goUtil || !goTovrinTray || !IsLoaded() || typed.isEmpty()) {
            return;
        }
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        // The typed text must equal the Navigator's copy of the password exactly, case included,
        // once that copy is deciphered with a fresh seed.
        if (typed != goUtil->Decode(goTovrinTray->Password())) {
            platform::MsgBox(QStringLiteral("Invalid Password!"), platform::MsgButtons::OK,
                             platform::MsgIcon::Exclamation, QStringLiteral("Oops!"));
            return;
        }
        const QString exe = CurrentExeName();
        // DeleteApplication removes the whole application's section of the store, every user in
        // it, not only this screen's rows.
        goUtil->store().DeleteApplication(exe);
        platform::MsgBox(QStringLiteral("All Users and Password Accounts have been Deleted!") +
                             kCrLf + kCrLf + exe + QStringLiteral(" will now exit!"),
                         platform::MsgButtons::OK, platform::MsgIcon::Information, exe);
        // goTovrinTray is checked again because the message box just waited for the user.
        if (!goTovrinTray) {
            return;
        }
        // Both flags are set before Unload, so they are in place when the screen closes.
        goTovrinTray->SetDeleteAllSettings(true);
        goTovrinTray->SetFlagShutDownApplication(true);
        Unload();
    });
}

// Writes the whole store to a .reg file in the program's files folder after an administrator
// check, a Yes and a file name. Every wait on a box is followed by a check that goUtil and the
// screen are still there.
void frmAdmin::cmdExportAll_Click() {
    loggedReport(ClassName(), "Private Sub cmdExportAll_Click", [this] {
        if (!goUtil || !IsLoaded() || !LoggedOnUserIsAdmin(true)) {
            return;
        }
        const QString folder = goUtil->program().FilesFolder();
        if (MyMsgBox(kSureLead + kCrLf + kCrLf +
                         QStringLiteral("ALL USERS and their corresponding Password Accounts") +
                         kCrLf +
                         QStringLiteral("will be exported to an encrypted Registry Export file.") +
                         kCrLf + kCrLf +
                         QStringLiteral("The file will be saved under this directory: ") + kCrLf +
                         folder,
                     platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                     QStringLiteral("EXPORT ALL!")) != kYes) {
            return;
        }
        QString name = modUtil::MyInputBox(
            QStringLiteral("Please enter a file Name for this Export!"),
            QStringLiteral("EXPORT ALL File Name!"), QString(), 0, 0, QString(), Window());
        if (!goUtil || !IsLoaded() || name.isEmpty()) {
            return;
        }
        goUtil->utCleanFileFolderName(name, false);
        // The name is refused when nothing but blanks is left after utCleanFileFolderName, e.g. "
        // " trims to empty.
        if (TrimBlanks(name).isEmpty()) {
            platform::MsgBox(QStringLiteral("Invalid File Name!"), platform::MsgButtons::OK,
                             platform::MsgIcon::Exclamation, QStringLiteral("Error"));
            return;
        }
        // The name as typed, blanks at its ends included: it is a file name and nothing else.
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".reg");
        // replace becomes true only when the administrator agrees to overwrite an existing file,
        // and ExportAll passes it on to the writer.
        bool replace = false;
        // isSymLink also catches a link whose target is missing, which QFileInfo::exists reports
        // as absent because it follows links.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            if (MyMsgBox(QStringLiteral("The file ") + path + kCrLf +
                             QStringLiteral("already exists!") + kCrLf + kCrLf +
                             QStringLiteral("Do you want to replace it?"),
                         platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                         QStringLiteral("EXPORT ALL!")) != kYes) {
                return;
            }
            replace = true;
        }
        if (!goUtil || !IsLoaded() || !ExportAll(path, replace)) {
            return;
        }
        const QString exe = CurrentExeName();
        platform::MsgBox(QStringLiteral("All Users and Password Accounts have been Exported!"),
                         platform::MsgButtons::OK, platform::MsgIcon::Information, exe);
        if (goUtil && IsLoaded()) {
            // The folder is opened for the administrator only if the screen is still loaded after
            // the message.
            goUtil->utShellExecute(hWnd(), QStringLiteral("OPEN"), folder);
        }
    });
}

// Creates the files folder first so that the path's directory exists, then writes. An AppError is
// logged under the button's handler name, shown with its description, and turned into false, so
// cmdExportAll_Click skips its success message.
bool frmAdmin::ExportAll(const QString& psFilePath, bool pbReplace) {
    try {
        const QString exe = CurrentExeName();
        goUtil->program().MakeFilesFolder();
        platform::RegistryExport::Write(goUtil->store(), exe, settingsKeyPath(exe), psFilePath,
                                        pbReplace);
        return true;
    } catch (const AppError& e) {
        logReport(e, ClassName(), "Private Sub cmdExportAll_Click");
        platform::MsgBox(QStringLiteral("The Export failed!") + kCrLf + kCrLf + e.description(),
                         platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                         QStringLiteral("Error"));
        return false;
    }
}
