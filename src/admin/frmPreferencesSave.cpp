// The "Preferences" screen's user-name decision (new account, rename or cancel), its password
// button and the OK action that saves the user and the preferences.
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>

#include "admin/LoggedOnUser.h"
#include "admin/frmPreferences.h"
#include "admin/frmPreferencesWindow.h"
#include "core/CorruptData.h"
#include "core/LoggedReport.h"
#include "core/PreferenceText.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WaitCursor.h"

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// Message box titles.
const QString kOops = QStringLiteral("Oops!");
const QString kPreferences = QStringLiteral("Preferences");

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Lines are joined with CRLF. For old name "ann" and new name "bob", the text opens with: You have
// changed the User Name from "ann" to "bob".
QString newAccountQuestion(const QString& oldName, const QString& newName) {
    return QStringList{
        QStringLiteral("You have changed the User Name from ") + quoted(oldName) +
            QStringLiteral(" to ") + quoted(newName),
        QString(),
        QStringLiteral("Do you want to create a New Account?"),
        QString(),
        QStringLiteral("Click ") + quoted(QStringLiteral("Yes")) +
            QStringLiteral(" to create a brand new account under User Name: ") + quoted(newName),
        QStringLiteral("The original account under User Name: ") + quoted(oldName) +
            QStringLiteral(" will remain exactly the same."),
        QString(),
        QStringLiteral("Click ") + quoted(QStringLiteral("No")) +
            QStringLiteral(" to ONLY change the current account User Name from ") +
            quoted(oldName) + QStringLiteral(" to ") + quoted(newName),
        QString(),
        QStringLiteral("Click ") + quoted(QStringLiteral("Cancel")) +
            QStringLiteral(" to abort this change!"),
    }
        .join(QStringLiteral("\r\n"));
}

// Gives "Sorry!", a blank line, then the message ending in the name in brackets, for example
// "(bob)".
QString alreadyExists(const QString& name) {
    return QStringLiteral("Sorry!\r\n\r\nThis User Account already exists! (") + name +
           QLatin1Char(')');
}

// Unlike TextBox_LostFocus, this sets the text even when trimming changed nothing.
void trimBox(QLineEdit& box) {
    box.setText(TrimBlanks(box.text()));
}

}  // namespace

// answer starts at 0 and is set only once MsgBox returns. Callers compare it with MsgAnswer
// values, so 0 matches none of them.
int frmPreferences::MyMsgBox(const QString& psPrompt, platform::MsgButtons piButtons,
                             platform::MsgIcon piIcon, const QString& psTitle) {
    int answer = 0;
    loggedReport(ClassName(), "Private Function MyMsgBox", [&] {
        if (goTovrinTray) {
            goTovrinTray->SetActivateForm(Caption());
        }
        answer = static_cast<int>(platform::MsgBox(psPrompt, piButtons, piIcon, psTitle));
    });
    return answer;
}

// A blank user name stops here, before any decision or dialog.
void frmPreferences::cmdEnterPass_Click() {
    loggedReport(ClassName(), "Private Sub cmdEnterPass_Click", [this] {
        frmPreferencesWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        if (window->txtUserName.text().isEmpty()) {
            MyMsgBox(QStringLiteral("Username Can not be BLANK!"), MsgButtons::OK,
                     MsgIcon::Exclamation, kOops);
            return;
        }
        EnterPass();
    });
}

void frmPreferences::EnterPass(bool* pbFlagCancel) {
    // decided becomes true only after DecideUserName returns. An early return, or an error inside
    // the report, leaves it false.
    bool decided = false;
    loggedReport(ClassName(), "Public Sub EnterPass", [&] {
        if (!goUtil || ui() == nullptr) {
            return;
        }
        bool cancelled = false;
        DecideUserName(&cancelled);
        decided = true;
        // The out flag is only ever set to true here, never cleared; callers start it at false.
        if (cancelled && pbFlagCancel != nullptr) {
            *pbFlagCancel = true;
        }
        // With an out flag, the caller wants the decision alone, and cmdOK_Click goes on to save.
        if (cancelled || pbFlagCancel != nullptr || ui() == nullptr) {
            return;
        }
        const QString newName = ui()->txtUserName.text();
        // The password dialog works on the new name's _SECURITY section and writes into txtPass.
        goUtil->utEnterUserPass(newName + QStringLiteral("_SECURITY"), newName, &ui()->txtPass,
                                this);
        frmPreferencesWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        window->txtPass.setFocus();
        if (window->txtLogonHintQuestion.isEnabled()) {
            window->txtLogonHintQuestion.setFocus();
        } else {
            window->chkEnableLogonHint.setFocus();
        }
    });
    // A decision that could not be taken is no consent to go on.
    if (!decided && pbFlagCancel != nullptr) {
        *pbFlagCancel = true;
    }
}

// Leaves msOldUserName holding the name to rename from, or empty for a new or unchanged account.
// cmdOK_Click and SaveUser read it.
void frmPreferences::DecideUserName(bool* pbFlagCancel) {
    const QString oldName = LoggedOnUserName();
    const QString newName = ui()->txtUserName.text();
    // Nothing to decide when no one is logged on (a creation) or when the name is unchanged.
    if (oldName.isEmpty() || SameUserName(newName, oldName)) {
        msOldUserName.clear();
        return;
    }
    const auto refuse = [&] {
        if (frmPreferencesWindow* window = ui()) {
            window->txtUserName.setText(oldName);
        }
        *pbFlagCancel = true;
    };
    const int answer = MyMsgBox(newAccountQuestion(oldName, newName), MsgButtons::YesNoCancel,
                                MsgIcon::Question, QStringLiteral("Create A New Account?"));
    // Yes means a new account, No a rename. Cancel, or 0 from MyMsgBox, means refusal.
    const bool yes = answer == static_cast<int>(MsgAnswer::Yes);
    // Cancel, or a question that could not be asked: the name goes back.
    if (!yes && answer != static_cast<int>(MsgAnswer::No)) {
        refuse();
        return;
    }
    // Checked for both answers: neither a new account nor a rename may take an existing name.
    if (goUtil->utDoesThisUserAccountExist(newName)) {
        MyMsgBox(alreadyExists(newName), MsgButtons::OK, MsgIcon::Exclamation, kOops);
        refuse();
        return;
    }
    // Yes: a new account under the new name. No: the logged-on user is renamed.
    msOldUserName = yes ? QString() : oldName;
}

void frmPreferences::cmdOK_Click() {
    // A message box on the way shows the normal pointer.
    platform::WaitCursor wait;
    loggedReport(ClassName(), "Private Sub cmdOK_Click", [&] {
        frmPreferencesWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        window->repaint();
        // Checked on the untrimmed text, so blanks alone pass here and are caught by the full
        // check after trimming.
        if (window->txtPass.text().isEmpty() || window->txtUserName.text().isEmpty()) {
            wait.Restore();
            MyMsgBox(QStringLiteral("Please update the User Name and Password!"), MsgButtons::OK,
                     MsgIcon::Exclamation, kPreferences);
            return;
        }
        const QString oldName = LoggedOnUserName();
        // A changed name with no rename pending gets its decision here, without the password
        // dialog, because an out flag is passed.
        if (!oldName.isEmpty() && !SameUserName(window->txtUserName.text(), oldName) &&
            msOldUserName.isEmpty()) {
            bool cancelled = false;
            wait.Restore();
            EnterPass(&cancelled);
            // The window is fetched again, because the message box may have outlived it.
            window = ui();
            if (cancelled || !goUtil || window == nullptr) {
                return;
            }
            wait.Show();
        }

        trimBox(window->txtFName);
        trimBox(window->txtLName);
        trimBox(window->txtUserName);
        goUtil->utCleanFileFolderName(&window->txtUserName, false);
        trimBox(window->txtPass);
        trimBox(window->txtLogonHintQuestion);
        trimBox(window->txtLogonHintAnswer);

        const bool hint = window->chkEnableLogonHint.isChecked();
        // Hint question and answer are required only while the hint is enabled.
        if (window->txtFName.text().isEmpty() || window->txtLName.text().isEmpty() ||
            window->txtUserName.text().isEmpty() || window->txtPass.text().isEmpty() ||
            (hint && (window->txtLogonHintQuestion.text().isEmpty() ||
                      window->txtLogonHintAnswer.text().isEmpty()))) {
            wait.Restore();
            MyMsgBox(QStringLiteral("ALL fields must be filled out correctly!"), MsgButtons::OK,
                     MsgIcon::Exclamation, kPreferences);
            return;
        }

        const QString newName = window->txtUserName.text();
        // The same name means no rename. A different name, whether for a new user, a new account
        // or a rename, must not exist yet.
        if (!oldName.isEmpty() && SameUserName(newName, oldName)) {
            msOldUserName.clear();
        } else if (goUtil->utDoesThisUserAccountExist(newName)) {
            wait.Restore();
            MyMsgBox(alreadyExists(newName), MsgButtons::OK, MsgIcon::Exclamation, kOops);
            window = ui();
            // Only a logged-on user gets the old name back; a user being created keeps what they
            // typed.
            if (!oldName.isEmpty() && window != nullptr) {
                window->txtUserName.setText(oldName);
            }
            msOldUserName.clear();
            return;
        }

        // Nothing is stored when the save fails: the screen stays open with the user's changes.
        const auto failed = [&](const AppError& e) {
            wait.Restore();
            logReport(e, ClassName(), "Private Sub cmdOK_Click");
            CorruptData::ShowSaveError(e, QStringLiteral("The preferences were not saved."));
        };
        try {
            SaveUser(newName);
        } catch (const AppError& e) {
            failed(e);
            return;
        } catch (const std::exception& e) {
            failed(AppError::fromStd(e));
            return;
        }
        wait.Restore();
        Unload();
    });
}

// Requires goUtil and a window, which cmdOK_Click checks. The clipboard timer changes only after
// the commit.
void frmPreferences::SaveUser(const QString& psNewUserName) {
    frmPreferencesWindow& window = *ui();
    platform::SettingsStore& store = goUtil->store();
    const QString app = goUtil->program().exeName;
    // Kept so that a failure can restore the pending rename after utEnterUserPass's call has
    // consumed it.
    const QString pendingRename = msOldUserName;
    double clearSeconds = 0;
    bool clearSecondsRead = false;
    try {
        // One user's record: it lands whole, or the user stays as before.
        platform::SettingsStore::Transaction tx(store);
        goUtil->utEnterUserPass(psNewUserName + QStringLiteral("_SECURITY"), psNewUserName,
                                &window.txtPass, this, msOldUserName, true, psNewUserName,
                                window.txtPass.text());
        // Cleared once the account work is inside the transaction, so that the next save does not
        // rename again.
        msOldUserName.clear();

        QString user = LoggedOnUserName();
        // For a user being created, nobody is logged on, so the sections are named after the new
        // name.
        if (user.isEmpty()) {
            user = psNewUserName;
        }
        const QString general = user + QStringLiteral("_GENERAL");
        store.SaveSetting(app, general, QStringLiteral("User_FIRST_NAME"), window.txtFName.text());
        store.SaveSetting(app, general, QStringLiteral("User_LAST_NAME"), window.txtLName.text());

        const QString security = user + QStringLiteral("_SECURITY");
        const auto secure = [&](const char* key, const QString& value) {
            modUtil::SaveCryptSetting(app, security, QString::fromLatin1(key), value);
        };
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        secure("LOCK_APP_MIN", window.cboLockApp.currentText());
        secure("CLEAR_CLIP_SEC", window.cboClearClipboard.currentText());
        // Parsed for the timer below; a text that is not a whole number leaves the timer alone.
        clearSecondsRead =
            PreferenceText::ReadWholeNumber(window.cboClearClipboard.currentText(), clearSeconds);
        secure("NOTIFY_PASS_WEEK", window.cboWeeksNotifyPwd.currentText());
        secure("PASS_SPCL_CHARS", window.cboSpecialChars.currentText());
        if (window.chkEnableLogonHint.isChecked()) {
            secure("LOGON_HINT_ENABLED", QStringLiteral("True"));
            secure("LOGON_HINT_Q", window.txtLogonHintQuestion.text());
            secure("LOGON_HINT_A", window.txtLogonHintAnswer.text());
        } else {
            // The question and answer stay for the day the hint is switched on again.
            secure("LOGON_HINT_ENABLED", QStringLiteral("False"));
        }
        tx.commit();
    } catch (...) {
        // Nothing was stored, so the rename is still to be done.
        msOldUserName = pendingRename;
        // Rethrown to cmdOK_Click, which reports the error and keeps the screen open.
        throw;
    }
    // For example, 30 seconds sets 30000 ms, while 0 is raised to 1 second, giving 1000 ms.
    if (clearSecondsRead && goTovrinTray) {
        // The new clearing time applies at once.
        goTovrinTray->Timer_ClearClip().SetInterval(
            static_cast<int>(std::max(clearSeconds, 1.0) * 1000));
    }
}
