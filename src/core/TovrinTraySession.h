#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

#include "core/UserSession.h"

namespace platform {
class Form;
class Timer;
}  // namespace platform

// The Navigator as the other windows see it: its session properties and the members they call.
// The Navigator itself lives in its own subsystem; the screens reach it through `goTovrinTray`.
class TovrinTraySession : public UserSession {
public:
    // The window a later heartbeat brings to the front; cleared once done.
    [[nodiscard]] virtual QString ActivateForm() const = 0;
    virtual void SetActivateForm(const QString& psFormCaption) = 0;
    [[nodiscard]] virtual int MinInactive() const = 0;
    [[nodiscard]] virtual bool IsLocked() const = 0;
    virtual void SetIsLocked(bool pbLocked) = 0;
    // Carried out by the next heartbeat tick.
    [[nodiscard]] virtual bool FlagShutDownApplication() const = 0;
    virtual void SetFlagShutDownApplication(bool pbFlag) = 0;
    [[nodiscard]] virtual bool DeleteAllSettings() const = 0;
    virtual void SetDeleteAllSettings(bool pbFlag) = 0;

    // Logs an error that the caller has already handled; never raises.
    virtual void RaiseError(qint32 plErrNum, const QString& psErrSrc, const QString& psErrDesc) = 0;
    virtual void ShowMe(bool pbShowAll, bool pbSpinMe) = 0;
    virtual void PosTovrinTray(bool pbFlagMaxHeight) = 0;
    // Rebuilds the account tree; false when an account or the whole load failed.
    virtual bool LoadTree() = 0;
    // Selects the first tree node whose Tag equals the text (`pbUseTag`) or whose text holds it,
    // ignoring case; nothing when none does.
    virtual void SilentSearchSelectPA(const QString& psSearchText, bool pbUseTag) = 0;
    // The Tag of the tree's selected node: an account Key, or empty.
    [[nodiscard]] virtual QString SelectedNodeTag() const = 0;
    // A new random password of that length, once the old and the new one were shown; empty
    // after a failure.
    virtual QString GetAndShowChangePassword(qint32 plMaxLenNewPass,
                                             const QString& psOldPassword) = 0;
    // Opens a secondary window by its command word; 0 modeless, 1 modal.
    virtual bool ApplicationCommand(const QString& psCommand, int piShowMode) = 0;

    // The Navigator's own window and its clipboard clearing timer.
    [[nodiscard]] virtual platform::Form& NavigatorForm() = 0;
    [[nodiscard]] virtual platform::Timer& Timer_ClearClip() = 0;
};

// The program's one Navigator; empty until the start creates it.
extern std::unique_ptr<TovrinTraySession> goTovrinTray;

// Whether a secondary window that closes brings the Navigator back: not after a modal opening,
// and never once the shutdown has been asked for, since the Navigator is not coming back then.
[[nodiscard]] bool NavigatorComesBack(bool pbIAmModal);
