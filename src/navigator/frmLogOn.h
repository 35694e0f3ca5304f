#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

class QLineEdit;
class QPushButton;

// The small modal window in which a user types a user name and password, asks for a new user or
// answers the log-on hint question. It never decides whether a log-on is valid: the owner shows
// it modally, and once it has hidden itself reads the two boxes and AddNewUser. Its close box
// empties both boxes and hides it, which the owner reads as a cancel.
class frmLogOn final : public platform::Form {
public:
    frmLogOn();
    ~frmLogOn() override;

    // Set when the window was left through "&Add New User"; OK clears it.
    [[nodiscard]] bool AddNewUser() const { return mbAddNewUser; }
    void SetAddNewUser(bool pbFlag) { mbAddNewUser = pbFlag; }
    // Set by the unlock before the load: the first timer tick hides every other window.
    [[nodiscard]] bool DoPostMessage() const { return mbDoPostMessage; }
    void SetDoPostMessage(bool pbFlag) { mbDoPostMessage = pbFlag; }

    // The controls the owner reads or changes; valid while the window is loaded.
    [[nodiscard]] QLineEdit* txtUserName() const;
    [[nodiscard]] QLineEdit* txtPass() const;
    [[nodiscard]] QPushButton* cmdAddNewUser() const;

    // The owner's last word to the window once its answer is settled; the shutdown may have
    // unloaded it already.
    void UnloadIfLoaded();
    // The owner's answer to a user name and password other than the ones it checks against.
    static void ShowInvalidLogOn();

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    bool Form_QueryUnload(platform::UnloadMode mode) override;
    void Form_Unload() override;

private:
    class LogOnWindow;
    static QString ClassName();
    [[nodiscard]] LogOnWindow* ui() const;

    void TimerShow_Timer();
    void cmdOK_Click();
    void cmdAddNewUser_Click();
    void cmdEnterPass_Click();
    void txtUserName_GotFocus();
    void txtPass_GotFocus();
    void FocusUserName();

    bool mbAddNewUser = false;
    bool mbDoPostMessage = false;
    // Receives the controls' signals; its end with the object cuts them off.
    QObject handlers_;
    platform::Timer TimerShow{[this] { TimerShow_Timer(); }};
};
