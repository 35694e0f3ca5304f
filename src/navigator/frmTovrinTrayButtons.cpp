// The button bar, the menu bar and the tree's pop-up menu; generated passwords and the texts
// shown through a temporary file.
#include <QFile>
#include <QPushButton>

#include "accounts/frmPassAccounts.h"
#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "navigator/TempDataFile.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/posix/SecureClear.h"
#include "platform/ui/MessageBox.h"

namespace {

// The password lengths offered run from 5 to 50 inclusive, so the combo holds 46 entries, and
// index 0 means 5 characters.
constexpr int kLeastPassLen = 5;
constexpr int kMostPassLen = 50;

// Joins the lines of shown texts and message boxes.
const QString kCrLf = QStringLiteral("\r\n");

// Disabled while its own handler runs; any error only enables it again.
void connectButton(QPushButton& button, std::function<void()> action) {
    QObject::connect(&button, &QPushButton::clicked, &button,
                     [&button, action = std::move(action)] {
                         button.setEnabled(false);
                         // A std::exception from the action is swallowed here, so the line after
                         // the try still enables the button again.
                         try {
                             action();
                         } catch (const std::exception&) {
                             // The button's handlers report nothing.
                         }
                         button.setEnabled(true);
                     });
}

}  // namespace

// Each call adds new connections, so a second call on the same window would run every handler
// twice per click.
void frmTovrinTray::ConnectButtonsAndMenus(TovrinTrayWindow& window) {
    connectButton(window.cmdRefresh, [this] { LoadTree(); });
    connectButton(window.cmdPassAccounts,
                  [this] { ApplicationCommand(QStringLiteral("PasswordAccounts"), 0); });
    connectButton(window.cmdFind, [this] { SearchForPA(); });
    connectButton(window.cmdClearClip, [this] { SendTextToClipBoard(QString(), false); });
    // The length is read from cboPassLen at the moment of the click, not when the controls were
    // loaded.
    connectButton(window.cmdGenPass, [this] { GetRandomPassToClip(ChosenPassLen()); });

    // Menu items are connected directly with the window as context; unlike the buttons, they are
    // not disabled while their handler runs.
    const auto onMenu = [&window](QAction& item, std::function<void()> action) {
        QObject::connect(&item, &QAction::triggered, &window, std::move(action));
    };
    onMenu(window.mnuAdmin, [this] { ApplicationCommand(QStringLiteral("Admin"), 0); });
    onMenu(window.mnuPassAccounts,
           [this] { ApplicationCommand(QStringLiteral("PasswordAccounts"), 0); });
    onMenu(window.mnuPref, [this] { ApplicationCommand(QStringLiteral("GlobalPref"), 0); });
    // Hides the Navigator itself first, then the other windows, without skipping it.
    onMenu(window.mnuHideAll, [this] {
        HideMe();
        HideAll(false);
    });
    onMenu(window.mnuAboutApplication, [this] { mnuAboutApplication_Click(); });
    onMenu(window.mnuAddPAAccount, [this] { mnuAddPAAccount_Click(); });
    // The heading is the name under which loggedReport files any error of this entry.
    onMenu(window.mnuEditPAAccount,
           [this] { EditPopPAAccount(false, "Private Sub mnuEditPAAccount_Click"); });
    onMenu(window.mnuChangePassPAAccount,
           [this] { EditPopPAAccount(true, "Private Sub mnuChangePassPAAccount_Click"); });
}

void frmTovrinTray::LoadControls() {
    loggedReport(ClassName(), "Public Sub LoadControls", [&] {
        QComboBox& lengths = ui()->cboPassLen;
        // Clearing first keeps a repeated call from adding the lengths twice.
        lengths.clear();
        for (int length = kLeastPassLen; length <= kMostPassLen; ++length) {
            lengths.addItem(QString::number(length));
        }
        lengths.setCurrentIndex(0);
        TempDataFile::RemoveLeftovers();
    });
}

qint32 frmTovrinTray::ChosenPassLen() const {
    bool whole = false;
    const int length = ui()->cboPassLen.currentText().toInt(&whole);
    // For example "12" gives 12, while an empty or non-numeric entry gives AppError 13 "Type
    // mismatch".
    if (!whole) {
        throw AppError(13, QString(), QStringLiteral("Type mismatch"));
    }
    return length;
}

void frmTovrinTray::GetRandomPassToClip(qint32 plMaxLen) {
    loggedReport(ClassName(), "Public Sub GetRandomPassToClip", [&] {
        QString password = goUtil->GetRandomPass(plMaxLen);
        // The local copy of the password is wiped when the lambda leaves, whether normally or by
        // an exception.
        const platform::SecureClearOnExit wipePassword(password);
        // The clipboard is emptied before the password is placed on it as sensitive text.
        SendTextToClipBoard(QString(), false);
        SendTextToClipBoard(password, true);
        if (ui()->chkViewPass.isChecked()) {
            ShowTxtDataInTempFile(password);
        }
    });
}

QString frmTovrinTray::GetAndShowChangePassword(qint32 plMaxLenNewPass,
                                                const QString& psOldPassword) {
    QString newPassword;
    loggedReport(ClassName(), "Public Function GetAndShowChangePassword", [&] {
        const QString password = goUtil->GetRandomPass(plMaxLenNewPass);
        QStringList lines = {
            QStringLiteral("Old Password: ") + psOldPassword,
            QStringLiteral("New Password: ") + password,
            QString(),
            QString(),
            QStringLiteral("Your Password has been changed!"),
            QString(),
            QStringLiteral("Please update the target account with this new password."),
            QStringLiteral("Then... Click \"Save\" and \"Ok\" to Save all changes!"),
            QString(),
            QStringLiteral("Or Click \"Close item without saving\" to keep your old password."),
        };
        // Joins the ten lines with CR LF, then wipes each line, because both passwords appear in
        // them; the joined text is wiped when the lambda leaves.
        QString shown = lines.join(kCrLf);
        for (QString& line : lines) {
            platform::SecureClear(line);
        }
        const platform::SecureClearOnExit wipeShown(shown);
        ShowTxtDataInTempFile(shown);
        // The result is set only after the notice has been shown, so a failure in generating or
        // showing leaves it empty.
        newPassword = password;
    });
    return newPassword;
}

void frmTovrinTray::ShowTxtDataInTempFile(const QString& psData) {
    loggedReport(ClassName(), "Public Sub ShowTxtDataInTempFile", [&] {
        QString tick = goUtil->utGetTickCount();
        // Drops a leading minus so the file name carries digits only; for example "-12345" becomes
        // "12345".
        if (tick.startsWith(QLatin1Char('-'))) {
            tick.remove(0, 1);
        }
        const QString path = TempDataFile::Create(tick);
        try {
            goUtil->utSaveFileData(path, psData);
            // Watched before the viewer can open it.
            if (!tempFiles_) {
                tempFiles_ = std::make_unique<TempDataFileRemover>();
            }
            tempFiles_->Watch(path);
            goUtil->utShellExecute(hWnd(), QStringLiteral("OPEN"), path);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
    });
}

void frmTovrinTray::mnuAboutApplication_Click() {
    loggedReport(ClassName(), "Private Sub mnuAboutApplication_Click", [&] {
        const QString folder = goUtil->program().HelpFolder();
        const QString name =
            goUtil->gsAppEXEName() + QStringLiteral("_HelpFile") +
            (folder.startsWith(QLatin1Char('C')) ? QStringLiteral(".chm") : QStringLiteral(".zip"));
        const QString path = folder + QLatin1Char('/') + name;
        if (!goUtil->utFileExists(path)) {
            platform::MsgBox(
                QStringLiteral("Sorry!") + kCrLf + kCrLf + name + QStringLiteral(" is missing!"),
                platform::MsgButtons::OK, platform::MsgIcon::Critical,
                QStringLiteral("Help File Missing!"));
            // When the file is missing, only the box is shown and nothing is opened.
            return;
        }
        goUtil->utShellExecute(hWnd(), QStringLiteral("OPEN"), path);
    });
}

void frmTovrinTray::mnuAddPAAccount_Click() {
    loggedReport(ClassName(), "Private Sub mnuAddPAAccount_Click", [&] {
        ApplicationCommand(QStringLiteral("PasswordAccounts"), 0);
        // Goes on only when the command has left the screen loaded.
        if (PassAccounts().IsLoaded()) {
            PassAccounts().UnSelectAll();
            PassAccounts().AddPassAcct();
        }
    });
}

void frmTovrinTray::EditPopPAAccount(bool pbChangePassword, const char* psHeading) {
    loggedReport(ClassName(), psHeading, [&] {
        // The account whose node the menu was opened on, wherever the selection is now.
        const QString key = PopPAAccountKey();
        // Both the key and the length are taken before the screen opens, so a bad length entry
        // raises its error before any screen is shown.
        const qint32 length = pbChangePassword ? ChosenPassLen() : 0;
        ApplicationCommand(QStringLiteral("PasswordAccounts"), 0);
        frmPassAccounts& screen = PassAccounts();
        // The root node has an empty key, so nothing is selected or edited for it.
        if (!screen.IsLoaded() || key.isEmpty()) {
            return;
        }
        screen.UnSelectAll();
        screen.SelectThisAccount(key);
        screen.EditPassAcct();
        if (pbChangePassword) {
            // The password change follows the selection and the edit, on the account just opened.
            screen.ChangePassword(length);
        }
    });
}
