#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

#include "core/TovrinTraySession.h"
#include "navigator/NavigatorDocking.h"
#include "navigator/NavigatorHeartbeat.h"
#include "navigator/NavigatorLock.h"
#include "navigator/NavigatorTray.h"
#include "navigator/NavigatorTree.h"
#include "navigator/PasteSequence.h"
#include "navigator/SensitiveClipboard.h"
#include "navigator/TovrinTrayIcon.h"
#include "platform/PreviousWindow.h"
#include "platform/error/AppError.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"

class AppError;
class QLabel;
class frmAdmin;
class frmLogOn;
struct NodeCommand;
class frmPreferences;
class frmPassAccounts;
class TempDataFileRemover;
class TovrinTrayWindow;

// The Navigator: the program's always-loaded main window, and the session every other window
// reads and writes. Its load runs the rest of the start: the log-on loop or the creation of the
// first user, then the program folder, the notification-area icon, the account tree and the
// first-use notice. Its heartbeat consumes the command channel and carries out the shutdown.
class frmTovrinTray final : public platform::Form,
                            public TovrinTraySession,
                            private PasteSequence::Host,
                            private NavigatorHeartbeat::Host,
                            private NavigatorTray::Host,
                            private NavigatorTree::Host,
                            private NavigatorDocking::Host {
public:
    // `endProgram` runs once the program has ended (it stops the event loop); nothing by default.
    explicit frmTovrinTray(std::function<void()> endProgram = {});
    ~frmTovrinTray() override;

    // ---- Session properties ----
    [[nodiscard]] const QString& sSelPANodXText() const { return tree_.sSelPANodXText(); }
    [[nodiscard]] QString ActivateForm() const override { return msActivateForm; }
    void SetActivateForm(const QString& psFormCaption) override { msActivateForm = psFormCaption; }
    [[nodiscard]] int MinInactive() const override { return mlMinInactive; }
    void SetMinInactive(int plMin) override { mlMinInactive = plMin; }
    [[nodiscard]] QString UserName() const override { return msUserName; }
    void SetUserName(const QString& psUserName) override { msUserName = psUserName; }
    [[nodiscard]] bool IsLocked() const override { return lock_.IsLocked(); }
    // Locking notes the windows shown and closes open message boxes as their close box would;
    // the caller then hides the windows. Unlocking shows the windows noted again.
    void SetIsLocked(bool pbLocked) override { lock_.SetIsLocked(pbLocked); }
    [[nodiscard]] QString Password() const override { return msPassword; }
    void SetPassword(const QString& psEncipheredPassword) override {
        msPassword = psEncipheredPassword;
    }
    [[nodiscard]] bool FlagShutDownApplication() const override { return mbShutDown; }
    void SetFlagShutDownApplication(bool pbFlag) override { mbShutDown = pbFlag; }
    [[nodiscard]] bool DeleteAllSettings() const override { return mbDeleteAllSettings; }
    void SetDeleteAllSettings(bool pbFlag) override { mbDeleteAllSettings = pbFlag; }
    [[nodiscard]] bool EndTovrinTray() const { return mbEndTovrinTray; }
    // Why the start ended the program, when no box has said so: for the program to tell on
    // ending. Nothing after a start that went through, was cancelled or showed its own alert.
    [[nodiscard]] const std::optional<AppError>& UntoldStartFailure() const {
        return mStartFailure;
    }
    void SetEndTovrinTray(bool pbFlag) { mbEndTovrinTray = pbFlag; }
    // An optional picture that follows the icon animation; not owned.
    [[nodiscard]] QLabel* Spinner() const { return tray_.Spinner(); }
    void SetSpinner(QLabel* poSpinner) { tray_.SetSpinner(poSpinner); }
    void SetSpinner(QLabel& poSpinner) { tray_.SetSpinner(&poSpinner); }

    // ---- Members ----
    void RaiseError(qint32 plErrNum, const QString& psErrSrc, const QString& psErrDesc) override;
    void ShutdownApplication() override;
    // The idle test of every heartbeat: counts the tick and answers whether the logged-on
    // user's idle limit is reached.
    bool InactiveLockApp() { return heartbeat_.InactiveLockApp(); }
    void HideAll(bool pbSkipHideME = false) override { docking_.HideAll(pbSkipHideME); }
    void HideMe() override { docking_.HideMe(); }
    void ShowAll() { docking_.ShowAll(); }
    void ShowMe(bool pbShowAll, bool pbSpinMe) override { docking_.ShowMe(pbShowAll, pbSpinMe); }
    void PosTovrinTray(bool pbFlagMaxHeight) override { docking_.PosTovrinTray(pbFlagMaxHeight); }
    bool LoadTree() override { return tree_.LoadTree(); }
    bool ApplicationCommand(const QString& psCommand, int piShowMode) override;
    bool LoadAppForm(platform::Form& poForm, int piShowMode);
    // The unlock dialog of a locked Navigator: true once the logged-on user has typed the name
    // and the password as they stand now; false after a cancel (the shutdown is then requested)
    // or an error. While one is open a second one is refused: it brings the open one forward
    // and answers false, so a caller asks UnlockDialogOpen first.
    bool VerifyLogin() override { return lock_.VerifyLogin(); }
    [[nodiscard]] bool UnlockDialogOpen() const override { return lock_.UnlockDialogOpen(); }
    // The tray menu's entries by index; the heartbeat locks through "&Locked" (11).
    void mPop_Click(int Index) { tray_.mPop_Click(Index); }
    // One heartbeat; TimerMsg runs it every 500 ms.
    void TimerMsg_Timer() { heartbeat_.TimerMsg_Timer(); }
    void LoadControls();
    // Generated passwords (frmTovrinTrayButtons.cpp).
    void GetRandomPassToClip(qint32 plMaxLen);
    QString GetAndShowChangePassword(qint32 plMaxLenNewPass, const QString& psOldPassword) override;
    void ShowTxtDataInTempFile(const QString& psData);

    // ---- Clipboard and keystrokes ----
    // Each keystroke sequence makes a fresh keystroke object from it.
    void SetKeyStrokesFactory(KeyStrokesFactory factory) {
        paste_.SetKeyStrokesFactory(std::move(factory));
    }
    void SetClipboard(std::unique_ptr<platform::Clipboard> clipboard) {
        clipboard_.SetClipboard(std::move(clipboard));
    }
    [[nodiscard]] platform::Clipboard& Clipboard() const { return clipboard_.Clipboard(); }
    // Whether one of the program's own windows has the keyboard focus; by default whether the
    // application has a focus window.
    void SetOwnWindowFocused(std::function<bool()> probe) {
        paste_.SetOwnWindowFocused(std::move(probe));
    }
    // The desktop's way back to the window the user came from, where Alt+Tab is none.
    void SetPreviousWindow(std::unique_ptr<platform::PreviousWindow> previous) {
        paste_.SetPreviousWindow(std::move(previous));
    }
    // Empties the clipboard of a password that the Navigator put there and that it still holds;
    // on lock and at the end of the program.
    void ClearSensitiveClipboard() { clipboard_.ClearSensitiveClipboard(); }

    [[nodiscard]] platform::Form& NavigatorForm() override { return *this; }
    [[nodiscard]] platform::Timer& Timer_ClearClip() override {
        return clipboard_.Timer_ClearClip();
    }
    [[nodiscard]] platform::Timer& TimerMsg() { return heartbeat_.TimerMsg(); }
    [[nodiscard]] platform::Timer& Timer_SpinMe() { return tray_.Timer_SpinMe(); }
    // The notification-area icon, once the start has added it.
    [[nodiscard]] TovrinTrayIcon* TrayIcon() const { return tray_.TrayIcon(); }
    // The "Preferences" screen's one instance.
    [[nodiscard]] frmPreferences& Preferences() const { return *preferences_; }
    // The "Password Accounts" screen's one instance.
    [[nodiscard]] frmPassAccounts& PassAccounts() const;
    // The "Administration Screen"'s one instance.
    [[nodiscard]] platform::Form& Admin() const;

    // Set once the program was ended, possibly before its event loop ran.
    [[nodiscard]] bool Ended() const { return mbEnded; }

    // ---- Account tree ----
    void SilentSearchSelectPA(const QString& psSearchText, bool pbUseTag = false) override {
        tree_.SilentSearchSelectPA(psSearchText, pbUseTag);
    }
    [[nodiscard]] QString SelectedNodeTag() const override { return tree_.SelectedNodeTag(); }
    // The Find button's search.
    void SearchForPA() { tree_.SearchForPA(); }
    // The account Key of the node that the tree's pop-up menu was last opened on, for its
    // entries; empty for the root.
    [[nodiscard]] const QString& PopPAAccountKey() const { return tree_.PopPAAccountKey(); }

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Paint() override;
    bool Form_QueryUnload(platform::UnloadMode mode) override;
    void Form_Unload() override;

private:
    static QString ClassName() { return QStringLiteral("frmTovrinTray"); }
    [[nodiscard]] TovrinTrayWindow* ui() const;

    // The start sequence; a start that ends early leaves it by an exception of its own.
    void StartSequence();
    // The log-on loop over a fresh log-on window; answers whether the new-user path follows.
    bool LogOnLoop();
    void NewUserPath(bool pbUsersExisted);
    void ProgramFolderSettings();
    void EnableAdminMenu();
    void ApplyClearClipSetting();
    void ShowIconMessage();
    void StartFailed(const AppError& error);
    // No users on the list, but users' own security data stored: the list was lost.
    void UsersListLost();
    // The window a command word of ApplicationCommand opens; nullptr for any other word.
    [[nodiscard]] platform::Form* SecondaryWindow(const QString& psCommand);
    void EndProgram();

    // False when the call was dropped (the clipboard routine was busy) or the clipboard did not
    // take the text.
    bool SendTextToClipBoard(const QString& psText, bool pbSensitive) {
        return clipboard_.SendTextToClipBoard(psText, pbSensitive);
    }
    bool ExecuteNode(QString& psNodeText, QString& psParentText) {
        return tree_.ExecuteNode(psNodeText, psParentText);
    }

    // ---- Buttons and menus (frmTovrinTrayButtons.cpp) ----
    void ConnectButtonsAndMenus(TovrinTrayWindow& window);
    void mnuAboutApplication_Click();
    // The pop-up's account entries; `pbChangePassword` goes on to a new password.
    void EditPopPAAccount(bool pbChangePassword, const char* psHeading);
    void mnuAddPAAccount_Click();
    [[nodiscard]] qint32 ChosenPassLen() const;

    // ---- What the jobs ask of the form (frmTovrinTrayJobs.cpp) ----
    // A node's command.
    bool PlaceText(const QString& psText, bool pbSensitive) override;
    platform::Clipboard& PlacedOn() override;
    void OpenAddress(const QString& psAddress) override;
    void ShowText(const QString& psText) override;
    void OpenScreen(const QString& psWord) override;
    // The heartbeat.
    void LockFromMenu() override;
    [[nodiscard]] bool ShownAndNotMinimized() const override;
    [[nodiscard]] bool BeingShown() const override { return docking_.BeingShown(); }
    [[nodiscard]] int NavigatorLeft() const override;
    void ReDock() override { docking_.ReDock(); }
    void FocusNavigator() override { docking_.FocusNavigator(); }
    // The icon and its menu.
    [[nodiscard]] bool Loading() const override { return mbLoading; }
    [[nodiscard]] bool Shown() const override { return Visible(); }
    [[nodiscard]] QString TrayTip() const override { return Caption(); }
    [[nodiscard]] TovrinTrayWindow* Pictures() const override { return ui(); }
    // The tree.
    [[nodiscard]] TovrinTrayWindow* TreeWindow() const override { return ui(); }
    void RunNodeCommand(const NodeCommand& command) override;
    // Showing and docking.
    void StartSpinning() override;
    void StopSpinning() override;
    bool ShowEdgeOnPreferences() override;
    void FocusTree() override;

    // ---- Session state ----
    QString msActivateForm;
    int mlMinInactive = 0;
    QString msUserName;
    QString msPassword;
    bool mbShutDown = false;
    bool mbDeleteAllSettings = false;
    bool mbEndTovrinTray = false;
    bool mbLoading = false;
    bool mbEnded = false;
    std::optional<AppError> mStartFailure;
    std::function<void()> endProgram_;

    // ---- The jobs, each with its own state and timers ----
    // The idle lock and the unlock dialog.
    NavigatorLock lock_{*this, [this] { ClearSensitiveClipboard(); }};
    // The heartbeat TimerMsg.
    NavigatorHeartbeat heartbeat_{*this, *this};
    // The notification-area icon, its animation and the tray menu.
    NavigatorTray tray_{*this, *this, [this] { return clipboard_.Sensitive(); }};
    // What the Navigator put on the clipboard, and its clear timer.
    SensitiveClipboard clipboard_;
    // The node commands and their keystroke sequences.
    PasteSequence paste_{*this};
    // The tree's events, its chosen node and its searches.
    NavigatorTree tree_{*this, *this};
    // Showing, hiding and docking.
    NavigatorDocking docking_{*this, *this, *this};

    // ---- The secondary windows, and the shown texts' files until they go ----
    std::unique_ptr<frmPreferences> preferences_;
    std::unique_ptr<frmPassAccounts> passAccounts_;
    std::unique_ptr<frmAdmin> admin_;
    std::unique_ptr<TempDataFileRemover> tempFiles_;
};
