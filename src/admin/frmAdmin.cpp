/*
 * Runs the admin user screen. GetAllUsers lists every user named in the USERS KeySet, with the
 * password column enciphered, and the admin can edit a selected user's first name, last name and
 * password in framUser. Toolbar buttons, list events and the popup menu are wired in
 * connectControls to the handlers below. itmX_ holds the selected row and decides whether Edit and
 * Delete are enabled. EnableUser switches between the list side and the editor; mbEscapeCloses
 * tells Escape which button Esc clicks, and SaveUser changes only the row and sets mbChanged.
 */
#include "admin/frmAdmin.h"

#include <QCursor>
#include <QGuiApplication>

#include <array>
#include <utility>

#include "admin/LoggedOnUser.h"
#include "admin/frmAdminWindow.h"
#include "core/LoggedReport.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"

namespace {

// kEditMode is mlMode's value while a row is being edited, and 0 means no edit is under way. The
// two button numbers are the toolbar indexes that tbarAdmin_ButtonClick dispatches on.
constexpr int kEditMode = 2;
constexpr int kEditButton = 5;
constexpr int kDeleteButton = 6;
const QString kCrLf = QStringLiteral("\r\n");

// Sets the tray session's inactive count back to 0 after a user action.
void idle() {
    if (goTovrinTray) {
        goTovrinTray->SetMinInactive(0);
    }
}

}  // namespace

frmAdmin::frmAdmin() : Form(QStringLiteral("frmAdmin")) {
    SetBorder(platform::BorderStyle::FixedSingle);
}

frmAdmin::~frmAdmin() = default;

QString frmAdmin::ClassName() {
    return QStringLiteral("frmAdmin");
}

frmAdminWindow* frmAdmin::ui() const {
    return static_cast<frmAdminWindow*>(Window());
}

// Each new window has its controls wired before it is returned.
std::unique_ptr<QWidget> frmAdmin::CreateWindow() {
    auto window = std::make_unique<frmAdminWindow>();
    connectControls(*window);
    return window;
}

void frmAdmin::connectControls(frmAdminWindow& window) {
    // Every connection uses handlers_ as its context object, so destroying handlers_ breaks all of
    // them at once.
    const auto onClick = [this](QPushButton& button, void (frmAdmin::*handler)()) {
        QObject::connect(&button, &QPushButton::clicked, &handlers_,
                         [this, handler] { (this->*handler)(); });
    };
    onClick(window.cmdOK, &frmAdmin::cmdOK_Click);
    onClick(window.cmdCancel, &frmAdmin::cmdCancel_Click);
    onClick(window.cmdSave, &frmAdmin::SaveUser);
    onClick(window.cmdClose, &frmAdmin::CloseUser);
    onClick(window.cmdDelAll, &frmAdmin::cmdDelAll_Click);
    onClick(window.cmdExportAll, &frmAdmin::cmdExportAll_Click);
    window.onEscape = [this] { Escape(); };
    QObject::connect(&window.tbarAdmin, &platform::Toolbar::ButtonClick, &handlers_,
                     [this](int index) { tbarAdmin_ButtonClick(index); });
    platform::ReportList& list = window.lvwUsers;
    // Click and ItemClick both lead to lvwUsers_Click, so the selection is picked up whichever of
    // the two the list reports.
    QObject::connect(&list, &platform::ReportList::Click, &handlers_, [this] { lvwUsers_Click(); });
    QObject::connect(&list, &platform::ReportList::ItemClick, &handlers_,
                     [this] { lvwUsers_Click(); });
    QObject::connect(&list, &platform::ReportList::DblClick, &handlers_,
                     [this] { lvwUsers_DblClick(); });
    QObject::connect(&list, &platform::ReportList::KeyDown, &handlers_,
                     [this](int keyCode, int /*shift*/) { lvwUsers_KeyDown(keyCode); });
    QObject::connect(&list, &platform::ReportList::MouseUp, &handlers_,
                     [this](int button, int /*shift*/) { lvwUsers_MouseUp(button); });
    QObject::connect(&list, &platform::ReportList::ColumnClick, &handlers_,
                     [this](int column) { lvwUsers_ColumnClick(column); });
    QObject::connect(&window.mnuEditUser, &QAction::triggered, &handlers_, [this] { EditUser(); });
    QObject::connect(&window.mnuDeleteUser, &QAction::triggered, &handlers_,
                     [this] { mnuDeleteUser_Click(); });
    QObject::connect(&window.mnuSelectAllUser, &QAction::triggered, &handlers_,
                     [this] { mnuSelectAllUser_Click(); });
}

// Any non-null row enables Edit and Delete. A null ListItem clears the selection and disables
// both.
void frmAdmin::SetitmXSelected(const platform::ListItem& pitmX) {
    loggedReport(ClassName(), "Public Property Set itmXSelected", [&] {
        itmX_ = pitmX;
        if (frmAdminWindow* window = ui()) {
            const bool any = !pitmX.IsNull();
            window->tbarAdmin.SetButtonEnabled(kEditButton, any);
            window->tbarAdmin.SetButtonEnabled(kDeleteButton, any);
        }
    });
}

// An empty user name, before log-on or without a Navigator, is never admin, and IsAdminUser is not
// called for it.
bool frmAdmin::LoggedOnUserIsAdmin(bool pbTellIfNot) {
    const QString user = LoggedOnUserName();
    const bool admin = !user.isEmpty() && IsAdminUser(user);
    if (!admin && pbTellIfNot) {
        platform::MsgBox(QStringLiteral("Sorry!") + kCrLf + kCrLf +
                             QStringLiteral("Only the Admin user may do that!"),
                         platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                         QStringLiteral("Admin User Only!"));
    }
    return admin;
}

// EnableUser(false) closes the editor before the list loads. The labels copy their boxes'
// tooltips, and mbChanged and msDeletedUsers are reset, so each opening starts with nothing
// pending.
void frmAdmin::Form_Load() {
    loggedReport(ClassName(), "Private Sub Form_Load", [this] {
        if (!goUtil || ui() == nullptr) {
            return;
        }
        CenterOnScreen();
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, false, nullptr, nullptr, true,
                                false);
        EnableUser(false);
        LoadListView();
        frmAdminWindow& window = *ui();
        window.lbFirstlName.setToolTip(window.txtFirstName.toolTip());
        window.lblLastName.setToolTip(window.txtLastName.toolTip());
        window.lblPassword.setToolTip(window.txtPassword.toolTip());
        mbChanged = false;
        msDeletedUsers.clear();
        SetitmXSelected(platform::ListItem());
        if (goTovrinTray) {
            goTovrinTray->SetActivateForm(Caption());
            goTovrinTray->SetMinInactive(0);
        }
    });
}

// The window position is saved first. The tray is reset and shown only when NavigatorComesBack
// returns true.
void frmAdmin::Form_Unload() {
    loggedReport(ClassName(), "Private Sub Form_Unload", [this] {
        // The shutdown is under way.
        if (!goUtil) {
            return;
        }
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true, nullptr, nullptr, true,
                                false);
        if (!NavigatorComesBack(mbIAmModal)) {
            return;
        }
        goTovrinTray->SetMinInactive(0);
        goTovrinTray->ShowMe(false, true);
    });
}

void frmAdmin::LoadListView() {
    loggedReport(ClassName(), "Private Sub LoadListView", [this] {
        // The wait cursor is held for the whole of GetAllUsers.
        const platform::WaitCursor wait;
        GetAllUsers();
    });
}

void frmAdmin::GetAllUsers() {
    loggedReport(ClassName(), "Public Sub GetAllUsers", [this] {
        frmAdminWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        // The rows are cleared first, so a reload never duplicates them. With no KeySet stored,
        // the list stays empty.
        window->lvwUsers.ClearRows();
        const platform::SettingsStore& store = goUtil->store();
        const QString app = CurrentExeName();
        const QString keySet =
            store.GetSetting(app, QStringLiteral("USERS"), QStringLiteral("KeySet"));
        if (keySet.isEmpty()) {
            return;
        }
        // KeySet holds user names separated by '|'. Empty pieces are skipped, so "alice|bob|"
        // gives two users.
        for (const QString& name : keySet.split(QLatin1Char('|'))) {
            if (name.isEmpty()) {
                continue;
            }
            UserInfo user;
            const QString general = name + QStringLiteral("_GENERAL");
            const QString security = name + QStringLiteral("_SECURITY");
            user.FirstName = store.GetSetting(app, general, QStringLiteral("User_FIRST_NAME"));
            user.LastName = store.GetSetting(app, general, QStringLiteral("User_LAST_NAME"));
            // Every cipher call in this file is preceded by setMySeed with a fresh TickSeed.
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            user.Password = modUtil::GetCryptSetting(app, security, QStringLiteral("PASSWORD"));
            user.UserName = modUtil::GetCryptSetting(app, security, QStringLiteral("USER_NAME"));
            // Saved under an empty name, the row would write into sections of no user.
            if (user.UserName.isEmpty()) {
                user.UserName = name;
            }
            // AddUserToLvw re-enciphers the password, so column 3 holds only the enciphered form.
            // EditUser deciphers it back into the password box.
            AddUserToLvw(user);
        }
    });
}

void frmAdmin::AddUserToLvw(const UserInfo& user) {
    loggedReport(ClassName(), "Private Sub AddUserToLvw", [this, &user] {
        frmAdminWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        const QString enciphered = goUtil->Encode(QString(user.Password));
        // The user name is both the row's key and its text.
        const platform::ListItem row = window->lvwUsers.AddRow(user.UserName, user.UserName);
        row.SetSubItem(1, user.FirstName);
        row.SetSubItem(2, user.LastName);
        row.SetSubItem(3, enciphered);
    });
}

void frmAdmin::EditUser() {
    loggedReport(ClassName(), "Private Sub EditUser", [this] {
        frmAdminWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        // A row that is no longer valid disables Edit and Delete instead of opening the editor.
        if (!itmX_.IsValid()) {
            window->tbarAdmin.SetButtonEnabled(kEditButton, false);
            window->tbarAdmin.SetButtonEnabled(kDeleteButton, false);
            return;
        }
        // EnableUser empties every line edit in framUser, so the fields must be filled after it,
        // never before.
        mlMode = kEditMode;
        EnableUser(true, QStringLiteral("Manage User(Edit)"));
        // The user name sits in a label, so it cannot be edited. SaveUser reads it back from this
        // label.
        window->lblUserName.setText(itmX_.Text());
        window->txtFirstName.setText(itmX_.SubItem(1));
        window->txtLastName.setText(itmX_.SubItem(2));
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        // A user stored without a password shows an empty box, not a cipher failure.
        const QString enciphered = itmX_.SubItem(3);
        window->txtPassword.setText(enciphered.isEmpty() ? QString() : goUtil->Decode(enciphered));
        itmX_.EnsureVisible();
    });
}

// Only the direct children of the two frames are toggled. The editor's line edits are emptied both
// when it opens and when it closes. Heights are 3975/3015 with the editor open and 5415/4455 with
// it closed, for the frame and the list.
void frmAdmin::EnableUser(bool pbEnable, const QString& psCaption) {
    loggedReport(ClassName(), "Private Sub EnableUser", [this, pbEnable, &psCaption] {
        frmAdminWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        window->framUser.setEnabled(pbEnable);
        window->framUser.setTitle(psCaption.isEmpty() ? QStringLiteral("Manage User") : psCaption);
        for (QWidget* control :
             window->framUser.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            control->setEnabled(pbEnable);
            if (auto* box = qobject_cast<QLineEdit*>(control)) {
                box->clear();
            }
        }
        for (QWidget* control :
             window->framPassUsers.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            control->setEnabled(!pbEnable);
        }
        // While the editor is open, Esc clicks Close; otherwise it clicks Cancel.
        mbEscapeCloses = pbEnable;
        QWidget& focus = pbEnable ? static_cast<QWidget&>(window->txtFirstName)
                                  : static_cast<QWidget&>(window->lvwUsers);
        // Set before the window shows, the focus is where it lands when it does.
        if (!focus.isHidden() && focus.isEnabled()) {
            focus.setFocus();
        }
        window->cmdOK.setEnabled(!pbEnable);
        window->cmdCancel.setEnabled(!pbEnable);
        window->framPassUsers.setGeometry(platform::TwipsRect(80, 0, 9375, pbEnable ? 3975 : 5415));
        window->lvwUsers.setGeometry(platform::TwipsRect(120, 840, 9135, pbEnable ? 3015 : 4455));
    });
}

void frmAdmin::Escape() {
    if (frmAdminWindow* window = ui()) {
        (mbEscapeCloses ? window->cmdClose : window->cmdCancel).click();
    }
}

void frmAdmin::SaveUser() {
    loggedReport(ClassName(), "Private Sub SaveUser", [this] {
        frmAdminWindow* window = ui();
        if (!goUtil || window == nullptr) {
            return;
        }
        // The user name comes from the label untrimmed. The other three fields are trimmed before
        // they are checked and saved.
        const UserInfo user{window->lblUserName.text(), TrimBlanks(window->txtFirstName.text()),
                            TrimBlanks(window->txtLastName.text()),
                            TrimBlanks(window->txtPassword.text())};
        QString message;
        if (!isValidUser(user, message, mlMode)) {
            platform::MsgBox(QStringLiteral("OOPS! ") + message, platform::MsgButtons::OK,
                             platform::MsgIcon::Exclamation, QStringLiteral("OOPS!"));
            return;
        }
        // Saving is possible only while editing a valid row. Any other state throws AppError -999
        // out of the lambda.
        if (mlMode != kEditMode || !itmX_.IsValid()) {
            throw AppError(-999, QStringLiteral("SaveUser"),
                           QStringLiteral("Undefined Mode! Can not save!"));
        }
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        const QString enciphered = goUtil->Encode(QString(user.Password));
        // Only the list row changes here. mbChanged marks that the list now differs from what was
        // loaded.
        itmX_.SetText(user.UserName);
        itmX_.SetSubItem(1, user.FirstName);
        itmX_.SetSubItem(2, user.LastName);
        itmX_.SetSubItem(3, enciphered);
        EnableUser(false);
        mlMode = 0;
        mbChanged = true;
        idle();
    });
}

// Each field that is blank after trimming adds a CR LF and its complaint to psMess. A blank first
// name and password give "\r\nInvalid First Name!\r\nInvalid Password!". valid starts false, so it
// stays false if the lambda throws.
bool frmAdmin::isValidUser(const UserInfo& user, QString& psMess, int /*plMode*/) {
    bool valid = false;
    loggedReport(ClassName(), "Private Function isValidUser", [&] {
        const std::array<std::pair<const QString*, const char*>, 3> fields = {
            {{&user.FirstName, "Invalid First Name!"},
             {&user.LastName, "Invalid Last Name!"},
             {&user.Password, "Invalid Password!"}}};
        bool failed = false;
        for (const auto& [value, complaint] : fields) {
            if (TrimBlanks(*value).isEmpty()) {
                psMess += kCrLf + QString::fromLatin1(complaint);
                failed = true;
            }
        }
        valid = !failed;
    });
    return valid;
}

// Closing the editor also clears the selection, which disables Edit and Delete, and ends the edit
// mode.
void frmAdmin::CloseUser() {
    EnableUser(false);
    SetitmXSelected(platform::ListItem());
    mlMode = 0;
    idle();
}

// Indexes 1 to 3, 5 and 6 have handlers. Any other index, including 4, shows "Action Undefined!"
// with that button's caption.
void frmAdmin::tbarAdmin_ButtonClick(int index) {
    loggedReport(ClassName(), "Private Sub tbarAdmin_ButtonClick", [this, index] {
        switch (index) {
            case 1:
                SelAll_Click();
                break;
            case 2:
                Find_Click();
                break;
            case 3:
                FindNext_Click();
                break;
            case kEditButton:
                EditUser();
                break;
            case kDeleteButton:
                DeleteUser();
                break;
            default: {
                frmAdminWindow* window = ui();
                const QString caption =
                    window != nullptr ? window->tbarAdmin.ButtonCaption(index) : QString();
                platform::MsgBox(QStringLiteral("Action Undefined! (") + caption + QLatin1Char(')'),
                                 platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                                 QStringLiteral("Oops!"));
            }
        }
    });
}

void frmAdmin::lvwUsers_Click() {
    loggedReport(ClassName(), "Private Sub lvwUsers_Click", [this] {
        if (frmAdminWindow* window = ui()) {
            SetitmXSelected(window->lvwUsers.SelectedItem());
        }
    });
}

void frmAdmin::lvwUsers_DblClick() {
    loggedReport(ClassName(), "Private Sub lvwUsers_DblClick", [this] {
        lvwUsers_Click();
        if (!itmX_.IsNull()) {
            EditUser();
        }
    });
}

// Return and Space open the editor, Delete deletes, and every other key is ignored.
void frmAdmin::lvwUsers_KeyDown(int keyCode) {
    loggedReport(ClassName(), "Private Sub lvwUsers_KeyDown", [this, keyCode] {
        if (keyCode != platform::KeyCode::Return && keyCode != platform::KeyCode::Space &&
            keyCode != platform::KeyCode::Delete) {
            return;
        }
        // The row the keyboard moved to is the current one, as a click would have made it.
        lvwUsers_Click();
        if (keyCode == platform::KeyCode::Delete) {
            DeleteUser();
        } else {
            EditUser();
        }
    });
}

void frmAdmin::lvwUsers_MouseUp(int button) {
    loggedReport(ClassName(), "Private Sub lvwUsers_MouseUp", [this, button] {
        // Button 2 opens the popup menu at the pointer's position.
        if (button == 2) {
            if (frmAdminWindow* window = ui()) {
                window->PopUpmnuUser.popup(QCursor::pos());
            }
        }
    });
}

void frmAdmin::lvwUsers_ColumnClick(int column) {
    loggedReport(ClassName(), "Private Sub lvwUsers_ColumnClick", [this, column] {
        frmAdminWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        platform::ReportList& list = window->lvwUsers;
        // Each click flips the order: a descending list becomes ascending, and any other order
        // becomes descending. The tooltip shows the new order, and the sort key is column minus 1,
        // so column 1 sorts on key 0.
        const bool ascending = list.SortOrder() == platform::SortOrder::Descending;
        list.SetSortOrder(ascending ? platform::SortOrder::Ascending
                                    : platform::SortOrder::Descending);
        list.setToolTip(QStringLiteral("Sort By ") + list.ColumnText(column) + QLatin1Char(' ') +
                        (ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending")));
        list.SetSortKey(column - 1);
        list.SetSorted(true);
    });
}

void frmAdmin::Find_Click() {
    loggedReport(ClassName(), "Private Sub Find_Click", [this] {
        idle();
        frmAdminWindow* window = ui();
        if (!goUtil || window == nullptr || window->lvwUsers.RowCount() == 0) {
            return;
        }
        // Find always starts again from index 0. FindNext passes on mlLastIndex from the previous
        // search.
        mlLastIndex = 0;
        goUtil->utFindListItem(this, &window->lvwUsers, msFindText, mlLastIndex, 1, window);
    });
}

void frmAdmin::FindNext_Click() {
    loggedReport(ClassName(), "Private Sub FindNext_Click", [this] {
        idle();
        frmAdminWindow* window = ui();
        // FindNext needs find text left by an earlier Find.
        if (!goUtil || window == nullptr || msFindText.isEmpty() ||
            window->lvwUsers.RowCount() == 0) {
            return;
        }
        goUtil->utFindListItem(this, &window->lvwUsers, msFindText, mlLastIndex, 1, window);
    });
}

void frmAdmin::SelAll_Click() {
    loggedReport(ClassName(), "Private Sub SelAll_Click", [this] {
        idle();
        mnuSelectAllUser_Click();
    });
}

// Every row is selected, but itmX_ is left as it was.
void frmAdmin::mnuSelectAllUser_Click() {
    loggedReport(ClassName(), "Private Sub mnuSelectAllUser_Click", [this] {
        if (frmAdminWindow* window = ui()) {
            for (const platform::ListItem& row : window->lvwUsers.Rows()) {
                row.SetSelected(true);
            }
        }
    });
}
