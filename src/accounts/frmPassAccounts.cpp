/*
 * Runs the password accounts window. It builds the window, wires its buttons, toolbar, list and
 * pop-up menu to handlers, and keeps the current row, the changed flag and the editor's old
 * password as form state. Most handlers run inside loggedReport under their own name. A row
 * becomes current through SetItmXSelected, which also enables the toolbar's Edit and Delete.
 * Deleting rows marks the list changed, and OK saves all accounts only then, keeping the window
 * open when the save fails. A close waits for the clipboard timer unless the application is
 * shutting down.
 */
#include "accounts/frmPassAccounts.h"

#include <QCursor>
#include <QFocusEvent>

#include "accounts/frmPassAccountsWindow.h"
#include "core/LoggedReport.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "platform/posix/SecureClear.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/WaitCursor.h"

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// Toolbar button indices as tbarPassAcc reports them; an index with no constant here, such as 4,
// reaches the switch's default message.
constexpr int kSelectAll = 1;
constexpr int kFind = 2;
constexpr int kFindNext = 3;
constexpr int kAdd = 5;
constexpr int kEdit = 6;
constexpr int kDelete = 7;
// The MouseUp button code for the right button, the only one that opens the pop-up menu.
constexpr int kRightButton = 2;
// The text comparison of the list search: letter case does not count.
constexpr qint32 kTextCompare = 1;

}  // namespace

// The text boxes' focus handlers.
class frmPassAccounts::TextBoxEvents final : public QObject {
public:
    explicit TextBoxEvents(frmPassAccounts& form) : form_(form) {}

protected:
    // Always answers false, so every event still reaches the box after the form's handler has seen
    // it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QWidget*>(watched);
        // Events that come while the form has no window are passed on without calling the form.
        if (box == nullptr || form_.ui() == nullptr) {
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            form_.TextBox_GotFocus(*box);
        } else if (event->type() == QEvent::FocusOut) {
            // Only a move inside the screen: another window taking over is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                form_.TextBox_LostFocus(*box);
            }
        }
        return false;
    }

private:
    frmPassAccounts& form_;
};

// The timer's callback and the filter are bound to this form here; the filter is installed on the
// boxes only later, in connectControls.
frmPassAccounts::frmPassAccounts()
    : Form(QStringLiteral("frmPassAccounts")),
      timerClearClip_([this] { Timer_ClearClip_Timer(); }),
      textBoxEvents_(std::make_unique<TextBoxEvents>(*this)) {
    SetBorder(platform::BorderStyle::FixedSingle);
    timerClearClip_.SetInterval(10000);
}

frmPassAccounts::~frmPassAccounts() = default;

// The form's window as its own type; callers treat null as having no window and do nothing.
frmPassAccountsWindow* frmPassAccounts::ui() const {
    return static_cast<frmPassAccountsWindow*>(Window());
}

// Calls SetMinInactive(0) on the tray session after user actions; without a session it does
// nothing.
void frmPassAccounts::resetIdle() const {
    if (goTovrinTray) {
        goTovrinTray->SetMinInactive(0);
    }
}

// Wires the controls before handing the window over, so the handlers are connected from the
// window's first event.
std::unique_ptr<QWidget> frmPassAccounts::CreateWindow() {
    auto window = std::make_unique<frmPassAccountsWindow>();
    connectControls(*window);
    return window;
}

void frmPassAccounts::connectControls(frmPassAccountsWindow& window) {
    // Each connection has handlers_ as its context, so Qt drops the connections when handlers_
    // goes.
    const auto onClick = [this](QPushButton& button, auto handler) {
        QObject::connect(&button, &QPushButton::clicked, &handlers_,
                         [this, handler] { (this->*handler)(); });
    };
    onClick(window.cmdOK, &frmPassAccounts::cmdOK_Click);
    onClick(window.cmdCancel, &frmPassAccounts::cmdCancel_Click);
    onClick(window.cmdSaveAccount, &frmPassAccounts::SaveAccount);
    onClick(window.cmdCloseAcount, &frmPassAccounts::CloseAccount);
    onClick(window.cmdShellExecURL, &frmPassAccounts::cmdShellExecURL_Click);
    // The two clipboard buttons differ only in the box, the tooltip and the last flag: false for
    // the user name, true for the password.
    QObject::connect(&window.cmdClipBoardUserName, &QPushButton::clicked, &handlers_, [this] {
        frmPassAccountsWindow* w = ui();
        SendTextToClipBoard(w->txtUserName.text(), w->cmdClipBoardUserName.toolTip(), false);
    });
    QObject::connect(&window.cmdClipBoardPassword, &QPushButton::clicked, &handlers_, [this] {
        frmPassAccountsWindow* w = ui();
        SendTextToClipBoard(w->txtPassword.text(), w->cmdClipBoardPassword.toolTip(), true);
    });
    QObject::connect(&window.tbarPassAcc, &platform::Toolbar::ButtonClick, &handlers_,
                     [this](int index) { tbarPassAcc_ButtonClick(index); });
    platform::ReportList& list = window.lvwPassAccouts;
    QObject::connect(&list, &platform::ReportList::Click, &handlers_,
                     [this] { lvwPassAccouts_Click(); });
    QObject::connect(&list, &platform::ReportList::ItemClick, &handlers_,
                     [this] { lvwPassAccouts_ItemClick(); });
    QObject::connect(&list, &platform::ReportList::DblClick, &handlers_,
                     [this] { lvwPassAccouts_DblClick(); });
    QObject::connect(&list, &platform::ReportList::KeyDown, &handlers_,
                     [this](int keyCode, int) { lvwPassAccouts_KeyDown(keyCode); });
    QObject::connect(&list, &platform::ReportList::MouseUp, &handlers_,
                     [this](int button, int) { lvwPassAccouts_MouseUp(button); });
    QObject::connect(&list, &platform::ReportList::ColumnClick, &handlers_,
                     [this](int column) { lvwPassAccouts_ColumnClick(column); });
    QObject::connect(window.mnuEditPA, &QAction::triggered, &handlers_,
                     [this] { mnuEditPA_Click(); });
    QObject::connect(window.mnuDeletePA, &QAction::triggered, &handlers_,
                     [this] { mnuDeletePA_Click(); });
    QObject::connect(window.mnuSelectAllPA, &QAction::triggered, &handlers_,
                     [this] { mnuSelectAllPA_Click(); });
    // Only these five boxes get the focus filter, so only they call TextBox_GotFocus and
    // TextBox_LostFocus.
    for (QWidget* box :
         std::initializer_list<QWidget*>{&window.txtName, &window.txtURL, &window.txtNotes,
                                         &window.txtUserName, &window.txtPassword}) {
        box->installEventFilter(textBoxEvents_.get());
    }
}

void frmPassAccounts::SetItmXSelected(const platform::ListItem& pitmX) {
    // Edit and Delete are enabled exactly when the row is not null; without a window only itmX_
    // changes.
    loggedReport(ClassName(), "Public Property Set itmXSelected", [&] {
        itmX_ = pitmX;
        if (frmPassAccountsWindow* window = ui()) {
            window->tbarPassAcc.SetButtonEnabled(kEdit, !pitmX.IsNull());
            window->tbarPassAcc.SetButtonEnabled(kDelete, !pitmX.IsNull());
        }
    });
}

platform::ListItem frmPassAccounts::currentRow() const {
    frmPassAccountsWindow* window = ui();
    return window == nullptr ? platform::ListItem() : window->lvwPassAccouts.SelectedItem();
}

void frmPassAccounts::Form_Load() {
    // Each load starts from a closed editor, an unchanged list and nothing held back.
    mbChanged = false;
    mbLoadedWhole = false;
    mbUnloadPending = false;
    mlMode = 0;
    platform::SecureClear(msOldPassword);
    itmX_ = {};
    unshown_.clear();
    loggedReport(ClassName(), "Private Sub Form_Load", [this] {
        frmPassAccountsWindow* window = ui();
        // Without the utility object or a window nothing more happens, and the state reset above
        // is all the load does.
        if (!goUtil || window == nullptr) {
            return;
        }
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, false, nullptr, nullptr, true,
                                false);
        EnablePassAcct(false);
        LoadListView();
        // Each label shows its box's tooltip, so hovering over either gives the same hint.
        window->lblName.setToolTip(window->txtName.toolTip());
        window->lblURL.setToolTip(window->txtURL.toolTip());
        window->framNotes.setToolTip(window->txtNotes.toolTip());
        window->lblUserName.setToolTip(window->txtUserName.toolTip());
        window->lblPassword.setToolTip(window->txtPassword.toolTip());
        // Cleared again after the list loads, so whatever the load set, the window opens unchanged
        // and with no current row.
        mbChanged = false;
        mbUnloadPending = false;
        SetItmXSelected({});
        if (goTovrinTray) {
            goTovrinTray->SetActivateForm(Caption());
            goTovrinTray->SetMinInactive(0);
        }
    });
}

void frmPassAccounts::LoadListView() {
    loggedReport(ClassName(), "Private Sub LoadListView", [this] {
        // The hourglass lasts while GetAllAccounts runs and is restored however the lambda ends.
        const platform::WaitCursor hourglass;
        GetAllAccounts();
    });
}

bool frmPassAccounts::Form_QueryUnload(platform::UnloadMode /*mode*/) {
    // With the timer off there is no copied text to wait for, and the window closes at once.
    if (!timerClearClip_.Enabled()) {
        return true;
    }
    // The shutdown does not wait for the timer: the copied password goes now, with the window,
    // rather than outlive the program on the clipboard.
    if (goTovrinTray && goTovrinTray->FlagShutDownApplication()) {
        timerClearClip_.SetEnabled(false);
        if (clipboard_) {
            clipboard_->ClearIfTextWePut();
        }
        return true;
    }
    // A copied password is cleared first; the timer then closes the window.
    mbUnloadPending = true;
    return false;
}

void frmPassAccounts::Form_Unload() {
    // Without the utility object it returns at once, before the window position is saved or
    // anything is wiped.
    if (!goUtil) {
        return;
    }
    loggedReport(ClassName(), "Private Sub Form_Unload", [this] {
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true, nullptr, nullptr, true,
                                false);
        // What the list held goes with the window; a password still in the editor is wiped.
        itmX_ = {};
        unshown_.clear();
        platform::SecureClear(msOldPassword);
        if (frmPassAccountsWindow* window = ui()) {
            QString was = window->txtPassword.text();
            window->txtPassword.clear();
            platform::SecureClear(was);
        }
        // The tray is shown again and its inactivity reset only when NavigatorComesBack answers
        // true for this form's modal flag.
        if (NavigatorComesBack(mbIAmModal)) {
            goTovrinTray->SetMinInactive(0);
            goTovrinTray->ShowMe(false, true);
        }
    });
}

platform::MsgAnswer frmPassAccounts::MyMsgBox(const QString& psPrompt, MsgButtons piButtons,
                                              MsgIcon piIcon, const QString& psTitle) {
    // Stays 0 unless the box answers; callers compare it with Yes, so 0 counts as no.
    auto answer = static_cast<MsgAnswer>(0);
    loggedReport(ClassName(), "Private Function MyMsgBox", [&] {
        if (goTovrinTray) {
            // Marks this form as the tray's active one before the box, as Form_Load does.
            goTovrinTray->SetActivateForm(Caption());
        }
        answer = platform::MsgBox(psPrompt, piButtons, piIcon, psTitle);
    });
    return answer;
}

void frmPassAccounts::tbarPassAcc_ButtonClick(int index) {
    loggedReport(ClassName(), "Private Sub tbarPassAcc_ButtonClick", [&] {
        switch (index) {
            case kSelectAll:
                SelAll_Click();
                break;
            case kFind:
                Find_Click();
                break;
            case kFindNext:
                FindNext_Click();
                break;
            case kAdd:
                AddPassAcct();
                break;
            case kEdit:
                EditPassAcct();
                break;
            case kDelete:
                DeletePassAcct();
                break;
            default:
                // Any index without a case above shows the button's caption in the message.
                MyMsgBox(QStringLiteral("Action Undefined! (") +
                             ui()->tbarPassAcc.ButtonCaption(index) + QLatin1Char(')'),
                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Oops!"));
                break;
        }
    });
}

void frmPassAccounts::Find_Click() {
    loggedReport(ClassName(), "Private Sub Find_Click", [this] {
        frmPassAccountsWindow* window = ui();
        if (goUtil && window != nullptr && window->lvwPassAccouts.RowCount() > 0) {
            // Find starts over from index 0, while FindNext passes mlLastIndex as the last search
            // left it.
            mlLastIndex = 0;
            goUtil->utFindListItem(this, &window->lvwPassAccouts, msFindText, mlLastIndex,
                                   kTextCompare, window);
        }
        resetIdle();
    });
}

void frmPassAccounts::FindNext_Click() {
    loggedReport(ClassName(), "Private Sub FindNext_Click", [this] {
        frmPassAccountsWindow* window = ui();
        // FindNext needs the text of an earlier search; without one it only resets idle.
        if (goUtil && window != nullptr && !msFindText.isEmpty() &&
            window->lvwPassAccouts.RowCount() > 0) {
            goUtil->utFindListItem(this, &window->lvwPassAccouts, msFindText, mlLastIndex,
                                   kTextCompare, window);
        }
        resetIdle();
    });
}

void frmPassAccounts::SelectThisAccount(const QString& psAccountName) {
    loggedReport(ClassName(), "Public Sub SelectThisAccount", [&] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        platform::ReportList& list = window->lvwPassAccouts;
        // An empty list shows no message; the current row, null then, is still recorded below.
        if (list.RowCount() > 0) {
            // The row of exactly that Key: a Key is no part of another column's text.
            const platform::ListItem row = list.FindRow(psAccountName);
            if (row.IsNull()) {
                // Clears the selection, so nothing stays selected beside the "Not found" message.
                list.SetSelectedItem({});
                MyMsgBox(QLatin1Char('"') + psAccountName + QStringLiteral("\" Not found."),
                         MsgButtons::OK, MsgIcon::Information, QStringLiteral("Find"));
            } else {
                row.SetSelected(true);
                row.EnsureVisible();
            }
        }
        // The current row is read back from the list rather than taken from `row`, so itmX_
        // matches what the list shows.
        SetItmXSelected(currentRow());
        resetIdle();
    });
}

void frmPassAccounts::UnSelectAll() {
    loggedReport(ClassName(), "Public Sub UnSelectAll", [this] {
        if (frmPassAccountsWindow* window = ui()) {
            window->lvwPassAccouts.SetAllSelected(false);
        }
    });
}

void frmPassAccounts::SelAll_Click() {
    loggedReport(ClassName(), "Private Sub SelAll_Click", [this] {
        if (frmPassAccountsWindow* window = ui()) {
            window->lvwPassAccouts.SetAllSelected(true);
        }
        resetIdle();
    });
}

// The same as SelAll_Click, except that it does not call resetIdle.
void frmPassAccounts::mnuSelectAllPA_Click() {
    loggedReport(ClassName(), "Private Sub mnuSelectAllPA_Click", [this] {
        if (frmPassAccountsWindow* window = ui()) {
            window->lvwPassAccouts.SetAllSelected(true);
        }
    });
}

void frmPassAccounts::DeletePassAcct() {
    loggedReport(ClassName(), "Private Sub DeletePassAcct", [this] {
        frmPassAccountsWindow* window = ui();
        // A current row is required, although every selected row is then deleted.
        if (window == nullptr || itmX_.IsNull()) {
            return;
        }
        platform::ReportList& list = window->lvwPassAccouts;
        if (list.RowCount() > 0 &&
            MyMsgBox(QStringLiteral("Are you sure ?"), MsgButtons::YesNo, MsgIcon::None,
                     QStringLiteral("DELETE SELECTED ITEMS")) == MsgAnswer::Yes) {
            // All keys are gathered first and the rows removed after, so the removals do not
            // change the selection that is being walked.
            QStringList keys;
            for (const platform::ListItem& row : list.SelectedRows()) {
                keys << row.Key();
            }
            for (const QString& key : keys) {
                list.RemoveRow(key);
            }
            SetItmXSelected({});
            // Deleting changes only the list; the store is written only when OK saves.
            mbChanged = true;
        }
        resetIdle();
    });
}

void frmPassAccounts::mnuDeletePA_Click() {
    loggedReport(ClassName(), "Private Sub mnuDeletePA_Click", [this] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        platform::ReportList& list = window->lvwPassAccouts;
        // The menu removes only the list's current item, where the toolbar's Delete removes every
        // selected row.
        const platform::ListItem row = list.SelectedItem();
        if (!row.IsNull() && MyMsgBox(QStringLiteral("Are you sure you want to delete this Item?"),
                                      MsgButtons::YesNo, MsgIcon::None,
                                      QStringLiteral("DELETE SELECTED ITEM")) == MsgAnswer::Yes) {
            list.RemoveRow(row.Key());
            SetItmXSelected({});
            mbChanged = true;
        }
        if (ui() != nullptr) {
            list.setFocus();
        }
    });
}

void frmPassAccounts::mnuEditPA_Click() {
    loggedReport(ClassName(), "Private Sub mnuEditPA_Click", [this] { EditPassAcct(); });
}

void frmPassAccounts::lvwPassAccouts_Click() {
    loggedReport(ClassName(), "Private Sub lvwPassAccouts_Click", [this] {
        SetItmXSelected(currentRow());
        resetIdle();
    });
}

void frmPassAccounts::lvwPassAccouts_ItemClick() {
    loggedReport(ClassName(), "Private Sub lvwPassAccouts_ItemClick",
                 [this] { SetItmXSelected(currentRow()); });
}

void frmPassAccounts::lvwPassAccouts_DblClick() {
    loggedReport(ClassName(), "Private Sub lvwPassAccouts_DblClick", [this] {
        SetItmXSelected(currentRow());
        if (!itmX_.IsNull()) {
            EditPassAcct();
        }
    });
}

void frmPassAccounts::lvwPassAccouts_KeyDown(int KeyCode) {
    loggedReport(ClassName(), "Private Sub lvwPassAccouts_KeyDown", [&] {
        // Only Return, Space and Delete do anything here.
        if (KeyCode != platform::KeyCode::Return && KeyCode != platform::KeyCode::Space &&
            KeyCode != platform::KeyCode::Delete) {
            return;
        }
        // The keys act on the row the keyboard moved to, as a click would have made it current.
        if (const platform::ListItem row = currentRow(); !row.IsNull()) {
            SetItmXSelected(row);
        }
        // Return and Space both open the editor on the current row.
        if (KeyCode == platform::KeyCode::Delete) {
            DeletePassAcct();
        } else {
            EditPassAcct();
        }
    });
}

void frmPassAccounts::lvwPassAccouts_MouseUp(int Button) {
    loggedReport(ClassName(), "Private Sub lvwPassAccouts_MouseUp", [&] {
        if (Button == kRightButton && ui() != nullptr) {
            ui()->PopUpmnuPA.popup(QCursor::pos());
        }
    });
}

void frmPassAccounts::lvwPassAccouts_ColumnClick(int column) {
    loggedReport(ClassName(), "Private Sub lvwPassAccouts_ColumnClick", [&] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        platform::ReportList& list = window->lvwPassAccouts;
        // Each click flips the order: a list sorted descending is sorted ascending next, and the
        // tooltip names the order it is about to use.
        const bool ascending = list.SortOrder() == platform::SortOrder::Descending;
        const QString word = ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending");
        list.setToolTip(QStringLiteral("Sort By ") + list.ColumnText(column) + QLatin1Char(' ') +
                        word);
        // SortBy gets the clicked column less one, so 1 gives 0, while ColumnText takes the column
        // as given.
        list.SortBy(column - 1,
                    ascending ? platform::SortOrder::Ascending : platform::SortOrder::Descending);
    });
}

void frmPassAccounts::cmdOK_Click() {
    loggedReport(ClassName(), "Private Sub cmdOK_Click", [this] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        // Nothing changed: the window closes without writing.
        if (!mbChanged) {
            Unload();
            return;
        }
        {
            const platform::WaitCursor hourglass;
            // The repaint draws the window before the save keeps the thread busy under the
            // hourglass.
            window->repaint();
            // A save that did not land keeps the window open with every change.
            if (!SaveAllAccounts()) {
                return;
            }
            if (goTovrinTray) {
                // The tree's selected tag is read before LoadTree rebuilds the tree, and then
                // selected again by that tag.
                const QString tag = goTovrinTray->SelectedNodeTag();
                goTovrinTray->LoadTree();
                goTovrinTray->SilentSearchSelectPA(tag, true);
            }
            // Written: a close now drops nothing.
            mbChanged = false;
        }
        // Unload runs after the hourglass's block has ended, so the cursor is restored before the
        // window closes.
        Unload();
    });
}

void frmPassAccounts::cmdCancel_Click() {
    loggedReport(ClassName(), "Private Sub cmdCancel_Click", [this] {
        frmPassAccountsWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        // With changes, only Yes goes on to close; with no changes the window closes without
        // asking.
        if (mbChanged &&
            MyMsgBox(window->cmdCancel.toolTip() +
                         QStringLiteral("\r\n\r\nAre you sure you want to ABORT ALL CHANGES and "
                                        "exit this screen?"),
                     MsgButtons::YesNo, MsgIcon::Question,
                     QStringLiteral("ABORT ALL CHANGES")) != MsgAnswer::Yes) {
            return;
        }
        Unload();
    });
}
