#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "core/TovrinTraySession.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TreeView.h"

class AppError;
struct NodeCommand;
class frmPreferences;
class TovrinTrayIcon;
class TovrinTrayWindow;

// The Navigator: the program's always-loaded main window, and the session every other window
// reads and writes. Its load runs the rest of the start: the log-on loop or the creation of the
// first user, then the program folder, the notification-area icon, the account tree and the
// first-use notice. Its heartbeat consumes the command channel and carries out the shutdown.
class frmTovrinTray final : public platform::Form, public TovrinTraySession {
public:
    // `endProgram` runs once the program has ended (it stops the event loop); nothing by default.
    explicit frmTovrinTray(std::function<void()> endProgram = {});
    ~frmTovrinTray() override;

    // ---- Session properties ----
    [[nodiscard]] const QString& sSelPANodXText() const { return msSelPANodXText; }
    [[nodiscard]] QString ActivateForm() const override { return msActivateForm; }
    void SetActivateForm(const QString& psFormCaption) override { msActivateForm = psFormCaption; }
    [[nodiscard]] int MinInactive() const override { return mlMinInactive; }
    void SetMinInactive(int plMin) override { mlMinInactive = plMin; }
    [[nodiscard]] QString UserName() const override { return msUserName; }
    void SetUserName(const QString& psUserName) override { msUserName = psUserName; }
    [[nodiscard]] bool IsLocked() const override { return mbIsLocked; }
    void SetIsLocked(bool pbLocked) override { mbIsLocked = pbLocked; }
    [[nodiscard]] QString Password() const override { return msPassword; }
    void SetPassword(const QString& psEncipheredPassword) override {
        msPassword = psEncipheredPassword;
    }
    [[nodiscard]] bool FlagShutDownApplication() const override { return mbShutDown; }
    void SetFlagShutDownApplication(bool pbFlag) override { mbShutDown = pbFlag; }
    [[nodiscard]] bool DeleteAllSettings() const override { return mbDeleteAllSettings; }
    void SetDeleteAllSettings(bool pbFlag) override { mbDeleteAllSettings = pbFlag; }
    [[nodiscard]] bool EndTovrinTray() const { return mbEndTovrinTray; }
    void SetEndTovrinTray(bool pbFlag) { mbEndTovrinTray = pbFlag; }
    // An optional picture that follows the icon animation; not owned.
    [[nodiscard]] QLabel* Spinner() const { return mSpinner; }
    void SetSpinner(QLabel* poSpinner) { mSpinner = poSpinner; }
    void SetSpinner(QLabel& poSpinner) { mSpinner = &poSpinner; }

    // ---- Members ----
    void RaiseError(qint32 plErrNum, const QString& psErrSrc, const QString& psErrDesc) override;
    void ShutdownApplication();
    void HideAll(bool pbSkipHideME = false);
    void HideMe();
    void ShowAll();
    void ShowMe(bool pbShowAll, bool pbSpinMe) override;
    void PosTovrinTray(bool pbFlagMaxHeight) override;
    bool LoadTree() override;
    bool ApplicationCommand(const QString& psCommand, int piShowMode) override;
    bool LoadAppForm(platform::Form& poForm, int piShowMode);
    void LoadControls();

    [[nodiscard]] platform::Form& NavigatorForm() override { return *this; }
    [[nodiscard]] platform::Timer& Timer_ClearClip() override { return timerClearClip_; }
    [[nodiscard]] platform::Timer& TimerMsg() { return timerMsg_; }
    [[nodiscard]] platform::Timer& Timer_SpinMe() { return timerSpinMe_; }
    // The notification-area icon, once the start has added it.
    [[nodiscard]] TovrinTrayIcon* TrayIcon() const { return trayIcon_.get(); }
    // The "Preferences" screen's one instance.
    [[nodiscard]] frmPreferences& Preferences() const { return *preferences_; }

    // Set once the program was ended, possibly before its event loop ran.
    [[nodiscard]] bool Ended() const { return mbEnded; }

    // ---- Account tree (frmTovrinTrayTree.cpp) ----
    void SilentSearchSelectPA(const QString& psSearchText, bool pbUseTag = false);
    // The Find button's search.
    void SearchForPA();
    // The account Key of the node that the tree's pop-up menu was last opened on, for its
    // entries; empty for the root.
    [[nodiscard]] const QString& PopPAAccountKey() const { return msPopPAAccountKey; }

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Activate() override;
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
    void AddTrayIcon();
    void mPop_Click(int Index);
    void Timer_SpinMe_Timer();
    void StartFailed(const AppError& error);

    void TimerMsg_Timer();
    void ActOnCommand(const QString& psWord);
    [[nodiscard]] QString NavScreenPos() const;
    void EndProgram();

    QString msSelPANodXText;
    QString msActivateForm;
    int mlMinInactive = 0;
    QString msUserName;
    bool mbIsLocked = false;
    QString msPassword;
    bool mbShutDown = false;
    bool mbDeleteAllSettings = false;
    bool mbEndTovrinTray = false;
    QPointer<QLabel> mSpinner;
    // The animation frame last drawn, 1 to 4; 0 before the first.
    int mlSpinFrame = 0;
    bool mbLoading = false;
    bool mbEnded = false;
    std::function<void()> endProgram_;

    platform::Timer timerMsg_;
    platform::Timer timerSpinMe_;
    platform::Timer timerClearClip_;
    std::unique_ptr<TovrinTrayIcon> trayIcon_;
    std::unique_ptr<frmPreferences> preferences_;

    // ---- Account tree (frmTovrinTrayTree.cpp) ----
    void ConnectCommandTree(TovrinTrayWindow& window);
    bool ExecuteNode(QString& psNodeText, QString& psParentText);
    void RunNodeCommand(const NodeCommand& command);
    // Selects the first node, in the order added, that `matches`; false when none does.
    bool SelectFirstNode(const std::function<bool(const platform::TreeNode&)>& matches);
    void CommandTree_NodeClick(const platform::TreeNode& Node);
    void CommandTree_MouseUp(int Button);
    void CommandTree_Click();
    void CommandTree_KeyDown(int KeyCode, int Shift);
    void CommandTree_Expand(const platform::TreeNode& Node);
    void CommandTree_Collapse(const platform::TreeNode& Node);
    // The node that ExecuteNode runs, from a click or a search.
    platform::TreeNode moSelNode;
    // The node that the click under way hit, if any.
    platform::TreeNode moClickedNode;
    int miLastButton = 0;
    QString msPopPAAccountKey;
};
