// The account editor below the list: adding and editing one row, its checks, the clipboard
// buttons and the address button.
#include <QDateTime>

#include <array>

#include "accounts/AccountLimits.h"
#include "accounts/AccountTimes.h"
#include "accounts/PasswordCipher.h"
#include "accounts/frmPassAccounts.h"
#include "accounts/frmPassAccountsWindow.h"
#include "core/LoggedReport.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "platform/posix/SecureClear.h"
#include "platform/session/SessionBackEnds.h"

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// The values of mlMode while the editor is open. 0 means the editor is closed; SaveAccount and
// CloseAccount set it back to 0.
constexpr int kAdding = 1;
constexpr int kEditing = 2;
// The error number SaveAccount throws with when it runs while mlMode is neither adding nor
// editing.
constexpr qint32 kUndefinedMode = -999;
// Line break used in the check messages and the clipboard message. fail() puts one before each
// message, so a failed check's text starts with a line break.
const QString kCrLf = QStringLiteral("\r\n");
// The store turns this character into a blank. The non-password fields get the same change through
// asStored; a password that holds it is refused.
const QChar kNoBreakSpace(0x00A0);
// Title shared by the message boxes shown when text is sent to the clipboard and when it is
// cleared.
const QString kClipboardTitle = QStringLiteral("Windows Clipboard Updated");

// The stored form writes a no-break space as a blank: the row holds what the store will.
QString asStored(const QString& typed) {
    return QString(typed).replace(kNoBreakSpace, QLatin1Char(' '));
}

// Wraps an account name for the duplicate-name messages: Mail becomes "Mail".
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Pairs an editor field with the label shown when the store refuses that field's value.
struct EditedField {
    accounts::AccountField field;
    const char* label;
};

// The five fields isValidPassAcct checks with cannotStore, in this order, which is also the order
// of their messages. Key and the dates are not checked here.
constexpr std::array<EditedField, 5> kEditedFields{{
    {accounts::AccountField::Name, "Name"},
    {accounts::AccountField::URL, "URL"},
    {accounts::AccountField::UserName, "User Name"},
    {accounts::AccountField::Password, "Password"},
    {accounts::AccountField::Notes, "Notes"},
}};

}  // namespace

// pbEnable opens the editor and locks the list side, or does the reverse. With pbEditorOnly only
// the editor's controls change: the caption, box contents, list side, Escape button, focus, OK and
// Cancel stay as they are. The clipboard send and clear use this to freeze the editor while
// sensitive text is on the clipboard.
void frmPassAccounts::EnablePassAcct(bool pbEnable, const QString& psCaption, bool pbEditorOnly) {
    loggedReport(ClassName(), "Private Sub EnablePassAcct", [&] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        frmPassAccountsWindow& w = *window;
        w.framAccount.setEnabled(pbEnable);
        if (!pbEditorOnly) {
            // An empty caption restores the default title.
            w.framAccount.setTitle(psCaption.isEmpty() ? QStringLiteral("Manage Password Account")
                                                       : psCaption);
        }
        for (QWidget* control : std::initializer_list<QWidget*>{
                 &w.lblName, &w.txtName, &w.lblURL, &w.cmdShellExecURL, &w.txtURL, &w.framNotes,
                 &w.txtNotes, &w.lblUserName, &w.cmdClipBoardUserName, &w.txtUserName,
                 &w.lblPassword, &w.cmdClipBoardPassword, &w.txtPassword, &w.framAccountCommand,
                 &w.cmdCloseAcount, &w.cmdSaveAccount}) {
            control->setEnabled(pbEnable);
        }
        // Boxes are emptied only on a full close. An editor-only disable keeps the values, so the
        // editor comes back as it was when the clipboard timer re-enables it.
        if (!pbEnable && !pbEditorOnly) {
            for (QLineEdit* box : {&w.txtName, &w.txtURL, &w.txtUserName, &w.txtPassword}) {
                // Held while the box lets go of it, so that the last owner wipes it.
                QString was = box->text();
                box->clear();
                platform::SecureClear(was);
            }
            w.txtNotes.clear();
            // Undoes any limits widened by ShowWhole during an edit, so the next account starts
            // with the editor's own limits.
            w.ResetLimits();
        }
        if (pbEditorOnly) {
            return;
        }
        // The list side is always the opposite of the editor. While a row is being edited, the
        // list and toolbar cannot change which row it is.
        w.framPassAccounts.setEnabled(!pbEnable);
        w.tbarPassAcc.setEnabled(!pbEnable);
        w.lvwPassAccouts.setEnabled(!pbEnable);
        if (pbEnable) {
            // While editing, Escape closes the account instead of cancelling the whole screen.
            w.SetEscapeButton(w.cmdCloseAcount);
            w.SetListSideHeights(frmPassAccountsWindow::kFrameHeightOpen,
                                 frmPassAccountsWindow::kListHeightOpen);
            if (w.txtName.isEnabled() && w.txtName.isVisible()) {
                w.txtName.setFocus();
            }
        } else {
            w.SetEscapeButton(w.cmdCancel);
            w.SetListSideHeights(frmPassAccountsWindow::kFrameHeightClosed,
                                 frmPassAccountsWindow::kListHeightClosed);
            if (w.lvwPassAccouts.isEnabled() && w.lvwPassAccouts.isVisible()) {
                w.lvwPassAccouts.setFocus();
            }
        }
        // OK and Cancel are off while the editor is open, so the store can only be written once
        // the edit is saved or closed.
        w.cmdOK.setEnabled(!pbEnable);
        w.cmdCancel.setEnabled(!pbEnable);
    });
}

void frmPassAccounts::AddPassAcct() {
    loggedReport(ClassName(), "Public Sub AddPassAcct", [this] {
        if (ui() == nullptr) {
            return;
        }
        // The key is not made here. SaveAccount makes it when the add is saved, from the time of
        // saving.
        mlMode = kAdding;
        // A new account has the editor's limits, whatever an edit before showed.
        ui()->ResetLimits();
        EnablePassAcct(true, QStringLiteral("Manage Password Account(Add Account)"));
        resetIdle();
    });
}

void frmPassAccounts::EditPassAcct() {
    loggedReport(ClassName(), "Public Sub EditPassAcct", [this] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr || !goUtil) {
            return;
        }
        // With no current row there is nothing to edit, so toolbar buttons 6 and 7 are disabled
        // and the editor stays closed.
        if (itmX_.IsNull()) {
            window->tbarPassAcc.SetButtonEnabled(6, false);
            window->tbarPassAcc.SetButtonEnabled(7, false);
            return;
        }
        mlMode = kEditing;
        EnablePassAcct(true, QStringLiteral("Manage Password Account(Edit Account)"));
        // Stored values longer than the boxes allow are shown, and saved, whole.
        window->ShowWhole(window->txtName, itmX_.SubItem(1));
        window->ShowWhole(window->txtURL, itmX_.SubItem(2));
        window->ShowNotesWhole(itmX_.SubItem(5));
        window->ShowWhole(window->txtUserName, itmX_.SubItem(3));
        // An account stored without a password has "" here, which is not deciphered.
        const QString password = accounts::DecipherPassword(*goUtil, itmX_.SubItem(4));
        window->ShowWhole(window->txtPassword, password);
        // The editor may already hold another row's password.
        platform::SecureClear(msOldPassword);
        // Kept for ChangePassword, which hands it to the change-password dialog. It is wiped on
        // save and close.
        msOldPassword = password;
        // Scrolls the list so the row being edited stays in view.
        itmX_.EnsureVisible();
        resetIdle();
    });
}

// Replaces the password box text with what the tray's change-password dialog returns for the given
// length and the old password.
void frmPassAccounts::ChangePassword(qint32 plPassLen) {
    loggedReport(ClassName(), "Public Sub ChangePassword", [&] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr || !goTovrinTray) {
            return;
        }
        QString was = window->txtPassword.text();
        window->txtPassword.setText(
            goTovrinTray->GetAndShowChangePassword(plPassLen, msOldPassword));
        // Wiped only after the box has taken the new text.
        platform::SecureClear(was);
    });
}

void frmPassAccounts::SaveAccount() {
    loggedReport(ClassName(), "Private Sub SaveAccount", [this] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr || !goUtil) {
            return;
        }
        // One timestamp serves the new key and both dates, so they agree.
        const QDateTime now = QDateTime::currentDateTime();
        accounts::PassAcct account;
        // Wipes the plain password whenever the lambda leaves: after a save, on the early return
        // for invalid input, and on the throw.
        const platform::SecureClearOnExit wipePassword(account.Password);
        if (mlMode == kAdding) {
            // Two accounts added within one second: the later one takes the next free second.
            account.Key =
                accounts::NewAccountKey(now, [this](const QString& key) { return keyTaken(key); });
        } else if (mlMode == kEditing && !itmX_.IsNull()) {
            // The row's own key lets the duplicate-name check skip this row.
            account.Key = itmX_.Text();
        }
        account.Name = TrimBlanks(asStored(window->txtName.text()));
        account.URL = TrimBlanks(asStored(window->txtURL.text()));
        account.UserName = TrimBlanks(asStored(window->txtUserName.text()));
        // Refused below when it holds a no-break space: the store would change it.
        account.Password = TrimBlanks(window->txtPassword.text());
        account.Notes = TrimBlanks(asStored(window->NotesText()));
        // Empty notes are stored as a single blank.
        if (account.Notes.isEmpty()) {
            account.Notes = QStringLiteral(" ");
        }
        // Both dates are set to now. An edit writes back only DateModified (column 7), so the row
        // keeps its creation date.
        account.DateCreated = accounts::AccountDateText(now);
        account.DateModified = account.DateCreated;

        QString mess;
        // Every failed check is reported at once. Example: with an empty Name and an empty URL,
        // the box reads "OOPS! ", a line break, "Invalid Name!", a line break, "Invalid URL!".
        if (!isValidPassAcct(account, mess, mlMode)) {
            MyMsgBox(QStringLiteral("OOPS! ") + mess, MsgButtons::OK, MsgIcon::Exclamation,
                     QStringLiteral("OOPS!"));
            return;
        }
        if (mlMode == kAdding) {
            // Only the enciphered password goes into the list; the plain one is wiped on exit.
            const QString enciphered = accounts::EncipherPassword(*goUtil, account.Password);
            window->lvwPassAccouts.AddRow(
                account.Key,
                QStringList{account.Key, account.Name, account.URL, account.UserName, enciphered,
                            account.Notes, account.DateCreated, account.DateModified});
            // Not through the property: Edit and Delete keep their state.
            itmX_ = window->lvwPassAccouts.FindRow(account.Key);
        } else if (mlMode == kEditing) {
            // Columns 1–5 and 7 are rewritten; the key (Text) and DateCreated (column 6) stay.
            itmX_.SetSubItem(1, account.Name);
            itmX_.SetSubItem(2, account.URL);
            itmX_.SetSubItem(3, account.UserName);
            itmX_.SetSubItem(4, accounts::EncipherPassword(*goUtil, account.Password));
            itmX_.SetSubItem(5, account.Notes);
            itmX_.SetSubItem(7, account.DateModified);
        } else {
            throw AppError(kUndefinedMode, QStringLiteral("SaveAccount"),
                           QStringLiteral("Undefined Mode! Can not save!"));
        }
        // The save only changes the list. mbChanged marks it for writing to the store when OK is
        // pressed.
        EnablePassAcct(false);
        platform::SecureClear(msOldPassword);
        mlMode = 0;
        mbChanged = true;
        resetIdle();
    });
}

// Appends each failure to psMess, each after a line break, and answers true only if nothing was
// appended. psMess may already hold text, so the result compares sizes, not emptiness.
bool frmPassAccounts::isValidPassAcct(const accounts::PassAcct& poPassAcct, QString& psMess,
                                      int plMode) {
    bool valid = false;
    loggedReport(ClassName(), "Private Function isValidPassAcct", [&] {
        const auto fail = [&psMess](const QString& message) { psMess += kCrLf + message; };
        const qsizetype before = psMess.size();
        if (TrimBlanks(poPassAcct.Name).isEmpty()) {
            fail(QStringLiteral("Invalid Name!"));
        }
        // When adding, the empty key matches no row with a non-empty key, so any existing row
        // whose name is equal ignoring case blocks the add. When editing, the row with this key is
        // skipped: renaming "Mail" to "mail" on its own row passes.
        if (plMode == kAdding && FindListItemByName(poPassAcct.Name, QString())) {
            fail(QStringLiteral("Can't Add because the Account Name ") + quoted(poPassAcct.Name) +
                 QStringLiteral(" already exists!"));
        }
        if (plMode == kEditing && FindListItemByName(poPassAcct.Name, poPassAcct.Key)) {
            fail(QStringLiteral("Can't Edit this item because the Account Name ") +
                 quoted(poPassAcct.Name) + QStringLiteral(" already exists!"));
        }
        if (TrimBlanks(poPassAcct.URL).isEmpty()) {
            fail(QStringLiteral("Invalid URL!"));
        }
        if (TrimBlanks(poPassAcct.UserName).isEmpty()) {
            fail(QStringLiteral("Invalid UserName!"));
        }
        if (TrimBlanks(poPassAcct.Password).isEmpty()) {
            fail(QStringLiteral("Invalid Password!"));
        }
        // Nothing is saved different from what was typed.
        if (poPassAcct.Password.contains(kNoBreakSpace)) {
            fail(
                QStringLiteral("Can't save because the Password holds a no-break space, which "
                               "would be stored as a blank!"));
        }
        for (const EditedField& edited : kEditedFields) {
            // Returns a refusal with a reason when the store cannot hold the value. The message
            // then reads, for example, "Can't save because the User Name " followed by the reason
            // and "!".
            if (const auto refusal = accounts::cannotStore(
                    edited.field, accounts::fieldOf(poPassAcct, edited.field), poPassAcct.Key)) {
                fail(QStringLiteral("Can't save because the ") + QLatin1String(edited.label) +
                     QLatin1Char(' ') + refusal->reason + QLatin1Char('!'));
            }
        }
        valid = psMess.size() == before;
    });
    return valid;
}

// Answers true when a row whose key differs from psKey (ignoring case) has a Name equal to psName
// (ignoring case). With no window it answers false.
bool frmPassAccounts::FindListItemByName(const QString& psName, const QString& psKey) {
    bool found = false;
    loggedReport(ClassName(), "Private Function FindListItemByName", [&] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        for (const platform::ListItem& row : window->lvwPassAccouts.Rows()) {
            if (row.SubItem(1).compare(psName, Qt::CaseInsensitive) == 0 &&
                row.Text().compare(psKey, Qt::CaseInsensitive) != 0) {
                found = true;
                // Returns from the lambda, ending the scan at the first match.
                return;
            }
        }
    });
    return found;
}

// Drops the edit without touching the list or mbChanged. Clearing the current row through
// SetItmXSelected also disables Edit and Delete.
void frmPassAccounts::CloseAccount() {
    loggedReport(ClassName(), "Private Sub CloseAccount", [this] {
        EnablePassAcct(false);
        SetItmXSelected({});
        mlMode = 0;
        platform::SecureClear(msOldPassword);
        resetIdle();
    });
}

void frmPassAccounts::SendTextToClipBoard(const QString& psText, const QString& psNote,
                                          bool pbSensitive) {
    loggedReport(ClassName(), "Private Sub SendTextToClipBoard", [&] {
        if (!clipboard_) {
            // The session clipboard is opened on first use and kept, so the later clear can tell
            // whether it still holds our text.
            clipboard_ = platform::session::OpenSessionClipboard();
        }
        clipboard_->SetText(psText, pbSensitive);
        QString message = QStringLiteral("Text was sent to the Clipboard!") + kCrLf + psNote;
        if (pbSensitive) {
            // The editor is frozen but keeps its values until the timer clears the clipboard.
            EnablePassAcct(false, QString(), true);
            // The seconds come from the timer interval in milliseconds with integer division:
            // 30000 shows 30, and 45500 shows 45.
            message += kCrLf + kCrLf +
                       QStringLiteral(
                           "Sensitive text will automatically be cleared from the "
                           "Clipboard in approximately ") +
                       QString::number(timerClearClip_.Interval() / 1000) +
                       QStringLiteral(" Seconds.");
            timerClearClip_.SetEnabled(true);
        }
        MyMsgBox(message, MsgButtons::OK, MsgIcon::Information, kClipboardTitle);
    });
}

void frmPassAccounts::Timer_ClearClip_Timer() {
    loggedReport(ClassName(), "Private Sub Timer_ClearClip_Timer", [this] {
        // Turned off first, so it fires once and does not fire again while the message box is
        // open.
        timerClearClip_.SetEnabled(false);
        // Only our own text: what another program put there since is left alone.
        if (clipboard_) {
            clipboard_->ClearIfTextWePut();
        }
        MyMsgBox(QStringLiteral("Sensitive text was cleared from the Clipboard!"), MsgButtons::OK,
                 MsgIcon::Information, kClipboardTitle);
        // Re-enables only the editor, which returns with the values it had.
        EnablePassAcct(true, QString(), true);
        // An unload waiting on this flag runs now, after the clear and the message.
        if (mbUnloadPending) {
            mbUnloadPending = false;
            Unload();
        }
    });
}

void frmPassAccounts::cmdShellExecURL_Click() {
    loggedReport(ClassName(), "Private Sub cmdShellExecURL_Click", [this] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr || !goUtil) {
            return;
        }
        // Opens whatever text is in the URL box, with this window's handle as the parent.
        goUtil->utShellExecute(hWnd(), QStringLiteral("OPEN"), window->txtURL.text(), QString(),
                               QStringLiteral("App.Path"), 1, false, false, false);
    });
}

void frmPassAccounts::TextBox_GotFocus(QWidget& box) {
    if (goUtil) {
        // Entering a box selects its text through goUtil, if goUtil exists.
        goUtil->utSelText(&box);
    }
}

// Trims blanks from a line box or the notes box when focus leaves it. The text is set again only
// when trimming changes it.
void frmPassAccounts::TextBox_LostFocus(QWidget& box) {
    if (auto* line = qobject_cast<QLineEdit*>(&box)) {
        if (const QString trimmed = TrimBlanks(line->text()); trimmed != line->text()) {
            line->setText(trimmed);
        }
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(&box)) {
        if (const QString trimmed = TrimBlanks(notes->toPlainText());
            trimmed != notes->toPlainText()) {
            notes->setPlainText(trimmed);
        }
    }
}
