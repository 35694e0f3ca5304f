/*
 * Stands in for the Navigator session the screens talk to. Each property setter stores its value
 * for the matching getter, and the action methods only log their arguments and return fixed
 * results, so tests can inspect what was asked afterwards. Window gives NavigatorForm a Form named
 * frmTovrinTray without the real Navigator. ScopedFakeTovrinTray makes a fresh fake the global
 * goTovrinTray and, when goUtil exists, its user session, and undoes both in reverse order on
 * scope exit.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

// A Navigator that records what the screens ask of it; ScopedFakeTovrinTray installs one.
class FakeTovrinTray final : public TovrinTraySession {
public:
    // Only the interval is set; the timer's action is empty, so firing it changes nothing.
    FakeTovrinTray() { clearClip.SetInterval(10000); }

    class Window final : public platform::Form {
    public:
        Window() : Form(QStringLiteral("frmTovrinTray")) {}

    protected:
        std::unique_ptr<QWidget> CreateWindow() override {
            auto widget = std::make_unique<QWidget>();
            widget->setWindowTitle(QStringLiteral("arkelo Navigator"));
            return widget;
        }
    };

    // The arguments of one RaiseError call, kept in the order received.
    struct RaisedError {
        qint32 number;
        QString source;
        QString description;
    };

    [[nodiscard]] QString UserName() const override { return userName; }
    void SetUserName(const QString& psUserName) override { userName = psUserName; }
    [[nodiscard]] QString Password() const override { return password; }
    void SetPassword(const QString& psPassword) override { password = psPassword; }
    // Besides storing the value, this logs each call, so tests see every value written, including
    // ones later overwritten.
    void SetMinInactive(int minutes) override {
        minInactive = minutes;
        minInactiveCalls.push_back(minutes);
    }
    [[nodiscard]] QString ActivateForm() const override { return activateForm; }
    void SetActivateForm(const QString& psFormCaption) override {
        activateForm = psFormCaption;
        activateFormCalls.push_back(psFormCaption);
    }
    [[nodiscard]] int MinInactive() const override { return minInactive; }
    [[nodiscard]] bool IsLocked() const override { return locked; }
    void SetIsLocked(bool pbLocked) override { locked = pbLocked; }
    [[nodiscard]] bool FlagShutDownApplication() const override { return shutDown; }
    void SetFlagShutDownApplication(bool pbFlag) override { shutDown = pbFlag; }
    [[nodiscard]] bool DeleteAllSettings() const override { return deleteAll; }
    void SetDeleteAllSettings(bool pbFlag) override { deleteAll = pbFlag; }
    // Only records the error; nothing is thrown or shown.
    void RaiseError(qint32 plErrNum, const QString& psErrSrc, const QString& psErrDesc) override {
        raised.push_back({plErrNum, psErrSrc, psErrDesc});
    }
    void ShowMe(bool pbShowAll, bool pbSpinMe) override {
        showMeCalls.push_back({pbShowAll, pbSpinMe});
    }
    void PosTovrinTray(bool pbFlagMaxHeight) override { posCalls.push_back(pbFlagMaxHeight); }
    // Counts calls and always reports success.
    bool LoadTree() override {
        ++loadTreeCalls;
        return true;
    }
    void SilentSearchSelectPA(const QString& psSearchText, bool pbUseTag) override {
        searches.push_back({psSearchText, pbUseTag});
    }
    [[nodiscard]] QString SelectedNodeTag() const override { return selectedNodeTag; }
    // Returns changedPassword, which is empty unless the test sets it beforehand.
    QString GetAndShowChangePassword(qint32 plMaxLenNewPass,
                                     const QString& psOldPassword) override {
        changePasswordCalls.push_back({plMaxLenNewPass, psOldPassword});
        return changedPassword;
    }
    // Records the command and show mode and reports success without running anything.
    bool ApplicationCommand(const QString& psCommand, int piShowMode) override {
        commands.push_back({psCommand, piShowMode});
        return true;
    }
    [[nodiscard]] platform::Form& NavigatorForm() override { return window; }
    [[nodiscard]] platform::Timer& Timer_ClearClip() override { return clearClip; }

    // These are public so a test can set the state the screens will read, and can read the call
    // logs below, each kept in call order.
    QString userName;
    QString password;
    QString activateForm;
    int minInactive = 0;
    bool locked = false;
    bool shutDown = false;
    bool deleteAll = false;
    std::vector<int> minInactiveCalls;
    std::vector<QString> activateFormCalls;
    std::vector<RaisedError> raised;
    std::vector<std::pair<bool, bool>> showMeCalls;
    std::vector<bool> posCalls;
    int loadTreeCalls = 0;
    std::vector<std::pair<QString, bool>> searches;
    QString selectedNodeTag;
    std::vector<std::pair<qint32, QString>> changePasswordCalls;
    QString changedPassword;
    std::vector<std::pair<QString, int>> commands;
    Window window;
    platform::Timer clearClip{[] {}};
};

// Installs a fresh fake as `goTovrinTray` and as the utility object's session (create it after
// the utility object) and takes it out again at the end of the scope.
class ScopedFakeTovrinTray {
public:
    // fake_ is taken before the move, so it still points at the fake once goTovrinTray owns it.
    // Without goUtil, the session is left unset.
    ScopedFakeTovrinTray() {
        auto fake = std::make_unique<FakeTovrinTray>();
        fake_ = fake.get();
        goTovrinTray = std::move(fake);
        if (goUtil) {
            goUtil->setUserSession(fake_);
        }
    }
    // The session is cleared before the fake is destroyed, so goUtil is not left pointing at a
    // deleted fake.
    ~ScopedFakeTovrinTray() {
        if (goUtil) {
            goUtil->setUserSession(nullptr);
        }
        goTovrinTray.reset();
    }
    // Copying is deleted because each copy would reset goTovrinTray at its end.
    ScopedFakeTovrinTray(const ScopedFakeTovrinTray&) = delete;
    ScopedFakeTovrinTray& operator=(const ScopedFakeTovrinTray&) = delete;

    // Valid only while this scope object lives.
    FakeTovrinTray& operator*() const { return *fake_; }
    FakeTovrinTray* operator->() const { return fake_; }

private:
    FakeTovrinTray* fake_ = nullptr;
};
