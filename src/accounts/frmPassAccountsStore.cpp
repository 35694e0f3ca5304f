// The screen's reading and writing of the store: the list filled from every stored account,
// and every stored account replaced by the list.
#include "accounts/AccountLoad.h"
#include "accounts/AccountSectionReader.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountsToSave.h"
#include "accounts/PasswordCipher.h"
#include "accounts/frmPassAccounts.h"
#include "accounts/frmPassAccountsWindow.h"
#include "core/CorruptData.h"
#include "core/LoggedReport.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"

#include <algorithm>

namespace {

// The section holding the logged-on user's password accounts is the user name with "_SECURITY"
// appended, so each user's accounts sit in a section of their own. Both callers in this file check
// goTovrinTray before they get here.
QString securitySection() {
    return goTovrinTray->UserName() + QStringLiteral("_SECURITY");
}

// This text is shown when loading stops early. With kSaveRefused appended it is also shown when a
// save is refused; kSaveRefused starts with a space so that the two read as separate sentences.
const QString kLoadNotDone = QStringLiteral("Not every password account was loaded into the list.");

const QString kSaveRefused = QStringLiteral(
    " Saving the list would delete every account that was not loaded, so nothing was saved and "
    "nothing was changed in the store. Close this screen with Cancel and open it again.");

const QString kSaveFailed = QStringLiteral(
    "The password accounts could not be saved. Nothing was changed in the store: every account "
    "is stored as it was before, and your changes are still on the screen.");

}  // namespace

// mbLoadedWhole is set true only here, after ReadAccountEntries has returned without throwing. An
// exception, or an early return for a missing goUtil, goTovrinTray or window, skips that line, and
// SaveAllAccounts then refuses to save.
void frmPassAccounts::GetAllAccounts() {
    try {
        if (!goUtil || !goTovrinTray || ui() == nullptr) {
            return;
        }
        // One AccountLoad serves every entry of this read and is passed to each AddPAItemToLvw
        // call.
        accounts::AccountLoad load(accounts::PasswordEncipherer(*goUtil));
        accounts::ReadAccountEntries(
            *goUtil, securitySection(),
            [&](const QString& accountText, const QString& keyName, qint64 entryId) {
                AddPAItemToLvw(load, accountText, keyName, entryId);
            });
        mbLoadedWhole = true;
    } catch (const AppError& e) {
        CorruptData::ReportLoadError(*goTovrinTray, CurrentExeName(), e, kLoadNotDone);
    } catch (const std::exception& e) {
        CorruptData::ReportLoadError(*goTovrinTray, CurrentExeName(), AppError::fromStd(e),
                                     kLoadNotDone);
    }
}

// An entry becomes a row only when load.add returns an account. An entry that add rejects (null),
// or one whose add or addRow throws, is logged and kept in unshown_ instead. So an account that
// add accepted but addRow failed to show is also kept.
void frmPassAccounts::AddPAItemToLvw(accounts::AccountLoad& load, const QString& psAccountText,
                                     const QString& psKeyName, qint64 entryId) {
    try {
        if (const accounts::PassAcct* account = load.add(psAccountText, psKeyName)) {
            addRow(*account);
            return;
        }
    } catch (const AppError& e) {
        logReport(e, ClassName(), "Private Sub AddPAItemToLvw");
    } catch (const std::exception& e) {
        logReport(AppError::fromStd(e), ClassName(), "Private Sub AddPAItemToLvw");
    }
    // Not shown, but not lost: the next save writes it back after the rows exactly as it is
    // stored, enciphered, so that it never takes a row's place.
    unshown_.push_back({psKeyName, accounts::StoredAccountAt(*goUtil, entryId)});
}

void frmPassAccounts::addRow(const accounts::PassAcct& account) {
    ui()->lvwPassAccouts.AddRow(
        account.Key,
        QStringList{account.Key, account.Name, account.URL, account.UserName, account.Password,
                    account.Notes, account.DateCreated, account.DateModified});
}

// A key counts as taken when the list has a row for it or an unshown account has the same key
// name, compared without letter case. This check covers accounts that are stored but not on
// screen. With no window, only the unshown accounts are checked.
bool frmPassAccounts::keyTaken(const QString& key) const {
    if (frmPassAccountsWindow* window = ui();
        window != nullptr && !window->lvwPassAccouts.FindRow(key).IsNull()) {
        return true;
    }
    // unshown_ holds key names rather than keys, so the key goes through AccountKeyName before the
    // comparison.
    const QString name = accounts::AccountKeyName(key);
    return std::any_of(unshown_.begin(), unshown_.end(), [&name](const UnshownAccount& a) {
        return a.keyName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Returns true only after ReplaceAllAccounts returns. Every refusal or exception returns false and
// leaves the rows on screen, so the user can try again.
bool frmPassAccounts::SaveAllAccounts() {
    try {
        frmPassAccountsWindow* window = ui();
        if (!goUtil || !goTovrinTray || window == nullptr) {
            return false;
        }
        // After a partial load the rows lack accounts that the store holds. Replacing every
        // account with the rows would drop those accounts, so the save stops here.
        if (!mbLoadedWhole) {
            MyMsgBox(kLoadNotDone + kSaveRefused, platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation, QStringLiteral("Password Accounts"));
            return false;
        }
        platform::ReportList& list = window->lvwPassAccouts;
        // The rows are sorted ascending on column 1 before RowTexts reads them, so they are
        // written in that order.
        list.SortBy(1, platform::SortOrder::Ascending);
        // The unshown accounts' stored forms are copied in the order they were loaded, to be
        // written after the rows exactly as they were read.
        std::vector<accounts::StoredAccount> kept(unshown_.size());
        std::transform(unshown_.begin(), unshown_.end(), kept.begin(),
                       [](const UnshownAccount& unshown) { return unshown.stored; });
        const std::vector<QStringList> rows = list.RowTexts();
        accounts::RowTexts texts(*goUtil, rows);
        // The rows and the kept accounts go to ReplaceAllAccounts together, in that order, for the
        // user's security section.
        accounts::ReplaceAllAccounts(*goUtil, securitySection(), texts, kept);
        return true;
    } catch (const AppError& e) {
        logReport(e, ClassName(), "Public Sub SaveAllAccounts");
        MyMsgBox(kSaveFailed + QStringLiteral("\r\n\r\n") + e.description(),
                 platform::MsgButtons::OK, platform::MsgIcon::Critical,
                 QStringLiteral("Password Accounts"));
    } catch (const std::exception& e) {
        const AppError error = AppError::fromStd(e);
        logReport(error, ClassName(), "Public Sub SaveAllAccounts");
        MyMsgBox(kSaveFailed + QStringLiteral("\r\n\r\n") + error.description(),
                 platform::MsgButtons::OK, platform::MsgIcon::Critical,
                 QStringLiteral("Password Accounts"));
    }
    return false;
}
