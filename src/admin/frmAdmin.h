#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/SecondaryScreen.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportList.h"

class frmAdminWindow;

// One user's identity as a row carries it to and from the store; the password plain.
struct UserInfo {
    QString UserName;
    QString FirstName;
    QString LastName;
    QString Password;
};

// "Administration Screen": the administrator edits the users' names and passwords and removes
// users with all their accounts; nothing is stored before OK. "Delete ALL" and "Export ALL" act
// on the whole application's store. The Navigator owns its one instance.
class frmAdmin final : public platform::Form, public SecondaryScreen {
public:
    frmAdmin();
    ~frmAdmin() override;

    // The row Edit and Delete act on; setting one enables toolbar buttons 5 and 6.
    [[nodiscard]] platform::ListItem itmXSelected() const { return itmX_; }
    void SetitmXSelected(const platform::ListItem& pitmX);
    [[nodiscard]] bool IAmModal() const override { return mbIAmModal; }
    void SetIAmModal(bool pbFlag) override { mbIAmModal = pbFlag; }

    void GetAllUsers();
    // Writes the held changes as one group: on a failure nothing of them is stored, the screen
    // keeps them and the error is raised.
    void SaveAllUsers();

    // Whether the logged-on user is the administrator now. With `pbTellIfNot`, a refusal is
    // shown when not.
    static bool LoggedOnUserIsAdmin(bool pbTellIfNot);

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    static QString ClassName();
    [[nodiscard]] frmAdminWindow* ui() const;
    void connectControls(frmAdminWindow& window);

    // The list and its editor (frmAdmin.cpp).
    void LoadListView();
    void AddUserToLvw(const UserInfo& user);
    void EditUser();
    void EnableUser(bool pbEnable, const QString& psCaption = QString());
    void SaveUser();
    bool isValidUser(const UserInfo& user, QString& psMess, int plMode);
    void CloseUser();
    void Escape();
    void tbarAdmin_ButtonClick(int index);
    void lvwUsers_Click();
    void lvwUsers_DblClick();
    void lvwUsers_KeyDown(int keyCode);
    void lvwUsers_MouseUp(int button);
    void lvwUsers_ColumnClick(int column);
    void Find_Click();
    void FindNext_Click();
    void SelAll_Click();
    void mnuSelectAllUser_Click();

    // Removals and the save (frmAdminSave.cpp).
    void RemoveUser(const QString& psUserName);
    static bool IsAdminUser(const QString& psUserName);
    void DeleteUser();
    void mnuDeleteUser_Click();
    void RemoveDeletedUsers();
    void SaveU(const UserInfo& user);
    void cmdOK_Click();
    void cmdCancel_Click();
    // Sets ActivateForm first, so the heartbeat keeps this window in front; 0 after an error.
    int MyMsgBox(const QString& psPrompt, platform::MsgButtons piButtons, platform::MsgIcon piIcon,
                 const QString& psTitle);

    // The whole store (frmAdminWholeStore.cpp).
    void cmdDelAll_Click();
    void cmdExportAll_Click();
    // Answers whether the file was written; a failure has been told.
    bool ExportAll(const QString& psFilePath, bool pbReplace);

    platform::ListItem itmX_;
    bool mbChanged = false;
    int mlMode = 0;
    QString msDeletedUsers;
    QString msFindText;
    qint32 mlLastIndex = 0;
    bool mbIAmModal = false;
    // Esc closes the editor (edit mode) rather than the window.
    bool mbEscapeCloses = false;
    // Receives the controls' signals; its end with the screen cuts them off.
    QObject handlers_;
};
