#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/ui/Clipboard.h"
#include "platform/ui/Timer.h"

// The clipboard as the Navigator fills it: plain text, or a password (sensitive text), which
// the clear timer empties again after the user's seconds unless another text has taken its
// place meanwhile. It knows what it put there; the warning it asks for lasts as long as the
// password does.
class SensitiveClipboard {
public:
    // What the program shows while a password is on the clipboard.
    class Warning {
    public:
        virtual ~Warning() = default;
        // A password was placed: the animation starts, or goes on.
        virtual void PasswordPlaced() = 0;
        // It has gone: the animation stops and the pictures come back.
        virtual void PasswordGone() = 0;
    };

    // `userActed` runs on every placing: it is a user's action.
    SensitiveClipboard(Warning& warning, std::function<void()> userActed);
    SensitiveClipboard(const SensitiveClipboard&) = delete;
    SensitiveClipboard& operator=(const SensitiveClipboard&) = delete;

    void SetClipboard(std::unique_ptr<platform::Clipboard> clipboard) {
        clipboard_ = std::move(clipboard);
    }
    [[nodiscard]] platform::Clipboard& Clipboard() const { return *clipboard_; }

    // Empties it (an empty text) or places `psText`; false when the call was dropped (the
    // routine was busy) or the clipboard did not take the text.
    bool SendTextToClipBoard(const QString& psText, bool pbSensitive);
    // Empties the clipboard of a password that it still holds; on lock and at the end.
    void ClearSensitiveClipboard();
    // Whether a password placed here is on the clipboard, as far as it knows.
    [[nodiscard]] bool Sensitive() const { return timerClearClip_.Enabled(); }

    [[nodiscard]] platform::Timer& Timer_ClearClip() { return timerClearClip_; }
    // The user's "CLEAR_CLIP_SEC": a number of whole seconds, at least one; any other text
    // leaves the interval as it is.
    void SetClearClipSeconds(const QString& psSeconds);

private:
    void Timer_ClearClip_Timer();
    // Leaves the sensitive state: the timer stops and the warning ends.
    void EndSensitive();

    Warning& warning_;
    std::function<void()> userActed_;
    std::unique_ptr<platform::Clipboard> clipboard_;
    bool mbClipBusy = false;
    platform::Timer timerClearClip_;
};
