#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

#include "accounts/AccountSectionWriter.h"
#include "accounts/PassAcct.h"
#include "core/SecondaryScreen.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Timer.h"

namespace accounts {
class AccountLoad;
}
class frmPassAccountsWindow;
class QLineEdit;

// "Password Accounts": the logged-on user's accounts in a list, with finding, selecting,
// sorting and deleting rows, and below it the account editor that adds or edits one row. Every
// change lives in the list until OK writes the list to the store in one piece and rebuilds the
// Navigator's tree. The Navigator owns its one instance; the search text and the Find Next
// position carry over from one opening to the next.
class frmPassAccounts final : public platform::Form, public SecondaryScreen {
public:
    frmPassAccounts();
    ~frmPassAccounts() override;

    // The current row, on which Edit and Delete act. Giving it a row enables the toolbar's Edit
    // and Delete, giving it none disables them.
    [[nodiscard]] platform::ListItem itmXSelected() const { return itmX_; }
    void SetItmXSelected(const platform::ListItem& pitmX);

    [[nodiscard]] bool IAmModal() const override { return mbIAmModal; }
    void SetIAmModal(bool pbFlag) override { mbIAmModal = pbFlag; }

    // Selects the row whose Key is `psAccountName` exactly and makes it the current row; on a
    // miss it says so and leaves no current row.
    void SelectThisAccount(const QString& psAccountName);
    void UnSelectAll();

    // The account editor (frmPassAccountsEditor.cpp).
    void AddPassAcct();
    void ChangePassword(qint32 plPassLen);
    void EditPassAcct();

    // The store (frmPassAccountsStore.cpp). The load keeps what it cannot show, so that the
    // save writes it back as it was read.
    void GetAllAccounts();
    // Writes the list in name order in place of every stored account, whole or not at all;
    // answers whether it was written. A failure is logged and told to the user. After a load
    // that stopped partway it writes nothing and says why: the list lacks what was not read.
    bool SaveAllAccounts();

    // Whether a row was added, edited or deleted since the load.
    [[nodiscard]] bool Changed() const { return mbChanged; }
    [[nodiscard]] int Mode() const { return mlMode; }
    [[nodiscard]] platform::Timer& Timer_ClearClip() { return timerClearClip_; }
    // The window while loaded, else nullptr.
    [[nodiscard]] frmPassAccountsWindow* ui() const;

    static QString ClassName() { return QStringLiteral("frmPassAccounts"); }

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    bool Form_QueryUnload(platform::UnloadMode mode) override;
    void Form_Unload() override;

private:
    class TextBoxEvents;
    // An entry the load could not show (its cut key name, plain, and its stored form), written
    // back as it is stored.
    struct UnshownAccount {
        QString keyName;
        accounts::StoredAccount stored;
    };

    void connectControls(frmPassAccountsWindow& window);

    // The list side (frmPassAccounts.cpp).
    void tbarPassAcc_ButtonClick(int index);
    void Find_Click();
    void FindNext_Click();
    void SelAll_Click();
    void LoadListView();
    void DeletePassAcct();
    void cmdOK_Click();
    void cmdCancel_Click();
    void lvwPassAccouts_Click();
    void lvwPassAccouts_ItemClick();
    void lvwPassAccouts_DblClick();
    void lvwPassAccouts_KeyDown(int KeyCode);
    void lvwPassAccouts_MouseUp(int Button);
    void lvwPassAccouts_ColumnClick(int column);
    void mnuEditPA_Click();
    void mnuDeletePA_Click();
    void mnuSelectAllPA_Click();
    // Sets ActivateForm first, so the heartbeat keeps this window in front; 0 after an error.
    platform::MsgAnswer MyMsgBox(const QString& psPrompt, platform::MsgButtons piButtons,
                                 platform::MsgIcon piIcon, const QString& psTitle);
    // The row of the list's current row, or none.
    [[nodiscard]] platform::ListItem currentRow() const;
    void resetIdle() const;

    // The store (frmPassAccountsStore.cpp).
    void AddPAItemToLvw(accounts::AccountLoad& load, const QString& psAccountText,
                        const QString& psKeyName, qint64 entryId);
    void addRow(const accounts::PassAcct& account);
    [[nodiscard]] bool keyTaken(const QString& key) const;

    // The editor (frmPassAccountsEditor.cpp).
    void EnablePassAcct(bool pbEnable, const QString& psCaption = QString(),
                        bool pbEditorOnly = false);
    void SaveAccount();
    bool isValidPassAcct(const accounts::PassAcct& poPassAcct, QString& psMess, int plMode);
    bool FindListItemByName(const QString& psName, const QString& psKey);
    void CloseAccount();
    void SendTextToClipBoard(const QString& psText, const QString& psNote, bool pbSensitive);
    void Timer_ClearClip_Timer();
    void cmdShellExecURL_Click();
    void TextBox_GotFocus(QWidget& box);
    void TextBox_LostFocus(QWidget& box);

    bool mbIAmModal = false;
    bool mbChanged = false;
    // The load read the section to its end, so the list and what it could not show are every
    // stored account.
    bool mbLoadedWhole = false;
    // Kept for the whole run, across openings.
    QString msFindText;
    qint32 mlLastIndex = 0;
    bool mbUnloadPending = false;
    int mlMode = 0;
    QString msOldPassword;
    platform::ListItem itmX_;
    std::vector<UnshownAccount> unshown_;
    // Where this screen copies to; the clear empties it only while it holds what was copied.
    std::unique_ptr<platform::Clipboard> clipboard_;
    platform::Timer timerClearClip_;
    // Receives the controls' signals; its end with the screen cuts them off.
    QObject handlers_;
    std::unique_ptr<TextBoxEvents> textBoxEvents_;
};
