#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "navigator/KeyBoardPauses.h"
#include "navigator/KeyStrokes.h"
#include "platform/x11/KeyboardDevice.h"

// One row of a script's variable list: a name and its value.
using ScriptVariable = std::pair<QString, QString>;
// The variable list; none until a row is added or a list is set.
using ScriptVariables = std::optional<std::vector<ScriptVariable>>;

// Types into whatever window has the keyboard focus, one keystroke sequence per object, and
// plays keystroke scripts. A key the object still holds down when it goes is let go then, and
// so are keys that a failed call pressed; keys lent to characters the keyboard lacks are given
// back.
class clsKeyBoard final : public KeyStrokes {
public:
    explicit clsKeyBoard(std::shared_ptr<platform::KeyboardDevice> device,
                         std::shared_ptr<KeyBoardPauses> pauses = nullptr);
    ~clsKeyBoard() override;
    clsKeyBoard(const clsKeyBoard&) = delete;
    clsKeyBoard& operator=(const clsKeyBoard&) = delete;

    void Cancel(bool pbFlag) { cancel_ = pbFlag; }
    [[nodiscard]] ScriptVariables Variables() const { return variables_; }
    void setVariables(ScriptVariables pvVariables) { variables_ = std::move(pvVariables); }
    bool AddVariable(const QString& psName, const QString& psValue);
    bool RemoveVariable(const QString& psName, bool pbRemoveAll = false);

    void PressKey(const QString& sKey, bool bHold = false, bool bRelease = false) override;
    void PressString(const QString& sString, bool bDoEvents = true) override;
    void PressKeyVK(qint32 keyPress, bool bHold = false, bool bRelease = false,
                    bool bCompatible = false) override;
    // Each flag is whether its lock is on; a lock key held down does not make it so.
    void GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock);
    // Plays the script `psScriptName` of the folder `psPath`; true when every line ran. The
    // lock keys are put back as they were before it.
    bool ProcessScript(const QString& psScriptName, const QString& psPath);
    bool CLEANUP();

private:
    class CallGuard;
    struct LockStates {
        bool caps = false;
        bool num = false;
        bool scroll = false;
    };

    QString GetVariable(const QString& psName);
    qint32 GetKeyStroke(const QString& psKeyName);
    bool runScript(const QString& psScriptName, const QString& psFullPath, const QString& psText);
    void runLine(const QString& psLine, const QString& psScriptName, const QString& psFullPath);
    void waitRounds(qint64 plRounds);
    LockStates lockStates();
    // Presses each lock key whose state differs from `wanted`.
    void setLocks(const LockStates& wanted);
    void send(const platform::KeyEvent& event);
    void releaseHeldSince(std::size_t count);
    [[nodiscard]] QString ClassName() const;

    std::shared_ptr<platform::KeyboardDevice> device_;
    std::shared_ptr<KeyBoardPauses> pauses_;
    bool cancel_ = false;
    ScriptVariables variables_;
    // The down events sent and not yet let go, oldest first.
    std::vector<platform::KeyEvent> held_;
};
