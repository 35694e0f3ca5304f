#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/ui/Form.h"

// "Preferences": the user's own identity, security preferences and the Navigator's placement.
// During the first-run and "&Add New User" set-up the same screen creates the user (opened
// modally, with IAmModal set). The Navigator owns its one instance.
class frmPreferences final : public platform::Form {
public:
    frmPreferences();
    ~frmPreferences() override;

    [[nodiscard]] bool IAmModal() const { return mbIAmModal; }
    void SetIAmModal(bool pbFlag) { mbIAmModal = pbFlag; }

    void LoadControls();
    void LoadPref();
    // Also called by the Navigator's heartbeat while the screen is loaded.
    void LoadNavPref();
    // Without `pbFlagCancel`: the user-name decision, then the password dialogs. With it: only
    // the decision; `*pbFlagCancel` becomes true when the change was cancelled or refused.
    void EnterPass(bool* pbFlagCancel = nullptr);

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    bool mbIAmModal = false;
    bool mbLoading = false;
    QString msOldUserName;
};
