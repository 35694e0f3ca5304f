// The screen's removals, OK and Cancel: what the administrator did reaches the store only on OK,
// and then as one group.
#include "admin/LoggedOnUser.h"
#include "admin/frmAdmin.h"
#include "admin/frmAdminWindow.h"
#include "core/CorruptData.h"
#include "core/LoggedReport.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/WaitCursor.h"

namespace {

// Message lines are broken with a carriage return and line feed pair, so kCrLf + kCrLf leaves one
// blank line between parts of a prompt.
const QString kCrLf = QStringLiteral("\r\n");
// Appended to both delete confirmations in this file, after the question and a blank line.
const QString kAlsoAccounts =
    QStringLiteral("All associated Password Accounts will also be PERMANENTLY deleted!");

// Column 3 of a row holds the password enciphered. SaveAllUsers turns it back to plain text here
// so that UserInfo carries it plain, and SaveU then enciphers it again.
QString decipheredPassword(const QString& enciphered) {
    // A user stored without a password keeps an empty one.
    return enciphered.isEmpty() ? QString() : goUtil->Decode(enciphered);
}

}  // namespace

// Reads the IS_ADMIN flag from the enciphered settings of the section named after the user, e.g.
// bob_SECURITY. A missing value falls back to "False", and only a case-insensitive "True" counts,
// so "TRUE" is admin but "yes" is not. Without goUtil the answer stays false.
bool frmAdmin::IsAdminUser(const QString& psUserName) {
    bool admin = false;
    loggedReport(ClassName(), "Private Function IsAdminUser", [&] {
        if (!goUtil) {
            return;
        }
        // The cipher is reseeded before each enciphered read or write, as every crypt call in this
        // file does.
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        admin = modUtil::GetCryptSetting(CurrentExeName(), psUserName + QStringLiteral("_SECURITY"),
                                         QStringLiteral("IS_ADMIN"), QStringLiteral("False"))
                    .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    });
    return admin;
}

// Takes a user off the screen only: the row leaves the list and the name joins msDeletedUsers. The
// store is changed later, by RemoveDeletedUsers during OK. The administrator and the logged-on
// user are refused with a message and stay in the list.
void frmAdmin::RemoveUser(const QString& psUserName) {
    loggedReport(ClassName(), "Private Sub RemoveUser", [&] {
        frmAdminWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        if (IsAdminUser(psUserName)) {
            platform::MsgBox(QStringLiteral("Sorry!") + kCrLf + kCrLf +
                                 QStringLiteral("Admin user: ") + psUserName + kCrLf +
                                 QStringLiteral("was not deleted!"),
                             platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                             QStringLiteral("Can't Remove The Admin User!"));
            return;
        }
        if (SameUserName(psUserName, LoggedOnUserName())) {
            platform::MsgBox(
                QStringLiteral("Sorry!") + kCrLf + kCrLf +
                    QStringLiteral("You are currently logged on as User: ") + psUserName + kCrLf +
                    QStringLiteral("Please Exit and log back on under the Admin User!"),
                platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                QStringLiteral("Can't Remove User!"));
            return;
        }
        window->lvwUsers.RemoveRow(psUserName);
        // Names are joined with '|', and the separator is left out while the queue is empty:
        // removing bob and then ann gives "bob|ann".
        msDeletedUsers += (msDeletedUsers.isEmpty() ? QString() : QStringLiteral("|")) + psUserName;
    });
}

void frmAdmin::DeleteUser() {
    loggedReport(ClassName(), "Private Sub DeleteUser", [this] {
        frmAdminWindow* window = ui();
        // Nothing happens without a current row in itmX_ or with an empty list.
        if (window == nullptr || itmX_.IsNull() || window->lvwUsers.RowCount() == 0) {
            return;
        }
        if (MyMsgBox(QStringLiteral("Are you sure ?") + kCrLf + kCrLf + kAlsoAccounts,
                     platform::MsgButtons::YesNo, platform::MsgIcon::None,
                     QStringLiteral("DELETE SELECTED USERS")) !=
            static_cast<int>(platform::MsgAnswer::Yes)) {
            return;
        }
        // The names are copied first because RemoveUser takes rows out of the same list that
        // SelectedRows was read from.
        QStringList names;
        for (const platform::ListItem& row : window->lvwUsers.SelectedRows()) {
            names.append(row.Text());
        }
        for (const QString& name : names) {
            RemoveUser(name);
            // The current row is cleared after each name, since the row it pointed at may just
            // have been removed.
            SetitmXSelected(platform::ListItem());
            mbChanged = true;
        }
    });
}

void frmAdmin::mnuDeleteUser_Click() {
    loggedReport(ClassName(), "Private Sub mnuDeleteUser_Click", [this] {
        frmAdminWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        // Unlike DeleteUser, the context menu acts on the single SelectedItem, captured before the
        // box opens.
        const platform::ListItem row = window->lvwUsers.SelectedItem();
        if (row.IsNull()) {
            return;
        }
        // IsValid is checked only after the modal box returns, so the row is used only if it is
        // still valid then.
        if (MyMsgBox(QStringLiteral("Are you sure you want to delete this User?") + kCrLf + kCrLf +
                         kAlsoAccounts,
                     platform::MsgButtons::YesNo, platform::MsgIcon::None,
                     QStringLiteral("DELETE SELECTED ITEM")) ==
                static_cast<int>(platform::MsgAnswer::Yes) &&
            row.IsValid()) {
            RemoveUser(row.Text());
            SetitmXSelected(platform::ListItem());
            mbChanged = true;
        }
        // ui() is asked again rather than reusing window, because the window can be gone once the
        // modal box has closed.
        if (frmAdminWindow* still = ui()) {
            still->lvwUsers.setFocus();
        }
    });
}

// All of the work runs inside one store transaction: the queued removals first, then every
// remaining row rewritten, then commit. An AppError thrown inside the block skips commit() and the
// clearing below, so msDeletedUsers still holds the removals for another OK.
void frmAdmin::SaveAllUsers() {
    frmAdminWindow* window = ui();
    if (!goUtil || window == nullptr) {
        return;
    }
    std::vector<UserInfo> users;
    {
        platform::ReportList& list = window->lvwUsers;
        platform::SettingsStore::Transaction group(goUtil->store());
        RemoveDeletedUsers();
        // Sorting on column 0, ascending, makes the users get written in user-name order.
        list.SetSortKey(0);
        list.SetSortOrder(platform::SortOrder::Ascending);
        list.SetSorted(true);
        for (const platform::ListItem& row : list.Rows()) {
            // Each row's password is deciphered with a fresh seed before SaveU writes the whole
            // user.
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            users.push_back(
                {row.Text(), row.SubItem(1), row.SubItem(2), decipheredPassword(row.SubItem(3))});
            SaveU(users.back());
        }
        group.commit();
    }
    // The queue is cleared only after the commit has gone through.
    msDeletedUsers.clear();
    // The unlock and "Delete ALL" check the Navigator's copy of the logged-on user's password.
    if (goTovrinTray) {
        for (const UserInfo& user : users) {
            // A user saved with an empty password is not copied to the Navigator, so it keeps the
            // password it had.
            if (SameUserName(user.UserName, goTovrinTray->UserName()) && !user.Password.isEmpty()) {
                goUtil->setMySeed(modUtil::TickSeed(*goUtil));
                goTovrinTray->SetPassword(goUtil->Encode(QString(user.Password)));
            }
        }
    }
}

// The logged-on user and the administrator are skipped again here, checked against the store
// rather than the list. The loop stops at the first account that utRemoveUserAccount fails to
// remove, and later names are left untouched.
void frmAdmin::RemoveDeletedUsers() {
    if (msDeletedUsers.isEmpty()) {
        return;
    }
    for (const QString& name : msDeletedUsers.split(QLatin1Char('|'))) {
        if (SameUserName(name, LoggedOnUserName()) || IsAdminUser(name)) {
            continue;
        }
        if (!goUtil->utRemoveUserAccount(name)) {
            return;
        }
    }
}

// Writes the user name and password enciphered to the <name>_SECURITY section, and the first and
// last names plain to <name>_GENERAL. The cipher is reseeded before each enciphered write.
void frmAdmin::SaveU(const UserInfo& user) {
    const QString app = CurrentExeName();
    const QString security = user.UserName + QStringLiteral("_SECURITY");
    const QString general = user.UserName + QStringLiteral("_GENERAL");
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(app, security, QStringLiteral("USER_NAME"), user.UserName);
    goUtil->store().SaveSetting(app, general, QStringLiteral("User_FIRST_NAME"), user.FirstName);
    goUtil->store().SaveSetting(app, general, QStringLiteral("User_LAST_NAME"), user.LastName);
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(app, security, QStringLiteral("PASSWORD"), user.Password);
}

void frmAdmin::cmdOK_Click() {
    loggedReport(ClassName(), "Private Sub cmdOK_Click", [this] {
        frmAdminWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        // With nothing changed the screen closes without touching the store.
        if (!mbChanged) {
            Unload();
            return;
        }
        try {
            const platform::WaitCursor wait;
            // The repaint lets the window redraw before the save holds it under the wait cursor.
            window->repaint();
            SaveAllUsers();
        } catch (const AppError& e) {
            // After a failed save the screen stays open with its changes held, so OK can be
            // pressed again or Cancel chosen.
            logReport(e, ClassName(), "Public Sub SaveAllUsers");
            CorruptData::ShowSaveError(e, QStringLiteral("The changes were not saved."));
            return;
        }
        const platform::WaitCursor wait;
        if (goTovrinTray) {
            // The Navigator's tree is reloaded so that it shows the users as saved, then the
            // screen closes.
            goTovrinTray->LoadTree();
        }
        Unload();
    });
}

void frmAdmin::cmdCancel_Click() {
    loggedReport(ClassName(), "Private Sub cmdCancel_Click", [this] {
        frmAdminWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        // The question is asked only when something changed. Any answer other than Yes, including
        // the 0 MyMsgBox gives after an error, keeps the screen open.
        if (mbChanged &&
            MyMsgBox(window->cmdCancel.toolTip() + kCrLf + kCrLf +
                         QStringLiteral(
                             "Are you sure you want to ABORT ALL CHANGES and exit this screen?"),
                     platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                     QStringLiteral("ABORT ALL CHANGES")) !=
                static_cast<int>(platform::MsgAnswer::Yes)) {
            return;
        }
        Unload();
    });
}

int frmAdmin::MyMsgBox(const QString& psPrompt, platform::MsgButtons piButtons,
                       platform::MsgIcon piIcon, const QString& psTitle) {
    // Starts at 0, so a failure caught by loggedReport before the box answers makes the result 0.
    int answer = 0;
    loggedReport(ClassName(), "Private Function MyMsgBox", [&] {
        if (goTovrinTray) {
            goTovrinTray->SetActivateForm(Caption());
        }
        answer = static_cast<int>(platform::MsgBox(psPrompt, piButtons, piIcon, psTitle));
    });
    return answer;
}
