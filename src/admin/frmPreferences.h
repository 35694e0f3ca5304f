#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "core/NavPrefScreen.h"
#include "core/SecondaryScreen.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"

class frmPreferencesWindow;
class QLineEdit;

// "Preferences": the user's own identity, security preferences and the Navigator's placement.
// During the first-run and "&Add New User" set-up the same screen creates the user (opened
// modally, with IAmModal set). The Navigator owns its one instance.
class frmPreferences final : public platform::Form, public SecondaryScreen, public NavPrefScreen {
public:
    frmPreferences();
    ~frmPreferences() override;

    [[nodiscard]] bool IAmModal() const override { return mbIAmModal; }
    void SetIAmModal(bool pbFlag) override { mbIAmModal = pbFlag; }

    void LoadControls();
    void LoadPref();
    // Also called by the Navigator's heartbeat while the screen is loaded.
    void LoadNavPref() override;
    // Without `pbFlagCancel`: the user-name decision, then the password dialogs. With it: only
    // the decision; `*pbFlagCancel` becomes true when the change was cancelled or refused.
    void EnterPass(bool* pbFlagCancel = nullptr);

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    class TextBoxEvents;

    static QString ClassName();
    [[nodiscard]] frmPreferencesWindow* ui() const;
    void connectControls(frmPreferencesWindow& window);

    // The load's steps (frmPreferences.cpp).
    void LoadUserPref(const QString& psUserName);
    void LoadNewUserPref();
    void EnableLogonHint(bool pbFlag);
    void chkEnableLogonHint_Click();
    void TextBox_GotFocus(QLineEdit& box);
    void TextBox_LostFocus(QLineEdit& box);
    void txtPass_Click();
    void txtPass_KeyDown();
    void cmdCancel_Click();

    // The Navigator frame, which acts at once (frmPreferencesNavigator.cpp).
    void chkAlwaysOnTop_Click();
    void optAlignLeft_Click();
    void optAlignRight_Click();
    void AlignNavigator(bool pbLeft, const char* heading);

    // The user-name decision and the save (frmPreferencesSave.cpp).
    void cmdEnterPass_Click();
    void DecideUserName(bool* pbFlagCancel);
    void cmdOK_Click();
    void SaveUser(const QString& psOldUserName);
    // Sets ActivateForm first, so the heartbeat keeps this window in front; 0 after an error.
    int MyMsgBox(const QString& psPrompt, platform::MsgButtons piButtons, platform::MsgIcon piIcon,
                 const QString& psTitle);

    bool mbIAmModal = false;
    bool mbLoading = false;
    QString msOldUserName;
    // Receives the controls' signals; its end with the screen cuts them off.
    QObject handlers_;
    std::unique_ptr<TextBoxEvents> textBoxEvents_;
};
