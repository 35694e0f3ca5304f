/*
 * Places plain text or a password on the clipboard, and retries while the clipboard refuses. A
 * password starts a clear timer and the warning. When the timer fires, the clipboard is emptied
 * only if it still holds the text placed here. A busy flag drops any call made while a placing is
 * under way, the timer's own included.
 */
#include "navigator/SensitiveClipboard.h"

#include "core/LoggedReport.h"
#include "navigator/NavigatorClassName.h"
#include "platform/ScopedValue.h"

namespace {

// Up to 20 tries with 50 ms between them: at most 19 pauses, about 950 ms of waiting before the
// call gives up.
constexpr int kClipAttempts = 20;
constexpr int kClipRetryPauseMs = 50;
// Until the user's setting is read.
constexpr int kDefaultClearMs = 10000;
// The interval's floor when the user's setting comes to zero or less.
constexpr int kLeastClearMs = 1000;
// Far beyond any sensible delay, and still a valid interval.
constexpr qint64 kMostClearSeconds = qint64{24} * 3600;

}  // namespace

SensitiveClipboard::SensitiveClipboard(Warning& warning, std::function<void()> userActed)
    : warning_(warning),
      userActed_(std::move(userActed)),
      timerClearClip_([this] { Timer_ClearClip_Timer(); }) {
    timerClearClip_.SetInterval(kDefaultClearMs);
}

bool SensitiveClipboard::SendTextToClipBoard(const QString& psText, bool pbSensitive) {
    // A dropped call returns false, just like a refusal; with no clipboard set, nothing can be
    // placed.
    if (mbClipBusy || !clipboard_) {
        return false;
    }
    bool placed = false;
    loggedReport(NavigatorClassName(), "Private Sub SendTextToClipBoard", [&] {
        const platform::ScopedValue busy(mbClipBusy, true);
        for (int attempt = 1; attempt <= kClipAttempts && !placed; ++attempt) {
            placed =
                psText.isEmpty() ? clipboard_->Clear() : clipboard_->SetText(psText, pbSensitive);
            if (!placed && attempt < kClipAttempts) {
                // Answers other programs meanwhile, but runs none of ours: the retry may sit
                // between the keys of a sequence.
                platform::PauseWithoutTicksOrInput(kClipRetryPauseMs);
            }
        }
        // A plain placing while the timer runs ends the sensitive state, because the password is
        // no longer what the clipboard holds.
        if (pbSensitive) {
            warning_.PasswordPlaced();
            timerClearClip_.SetEnabled(true);
        } else if (timerClearClip_.Enabled()) {
            EndSensitive();
        }
        userActed_();
    });
    return placed;
}

void SensitiveClipboard::EndSensitive() {
    timerClearClip_.SetEnabled(false);
    warning_.PasswordGone();
}

void SensitiveClipboard::Timer_ClearClip_Timer() {
    loggedReport(NavigatorClassName(), "Private Sub Timer_ClearClip_Timer", [&] {
        if (clipboard_ && clipboard_->HasTextWePut()) {
            // The clearing placing is plain, so it stops the timer and ends the warning itself.
            SendTextToClipBoard(QString(), false);
        } else {
            // Another program's text has taken the password's place: it stays.
            if (clipboard_) {
                clipboard_->Forget();
            }
            EndSensitive();
        }
    });
}

void SensitiveClipboard::ClearSensitiveClipboard() {
    if (!timerClearClip_.Enabled()) {
        return;
    }
    loggedReport(NavigatorClassName(), "Public Sub ClearSensitiveClipboard", [&] {
        if (clipboard_ && clipboard_->HasTextWePut()) {
            SendTextToClipBoard(QString(), false);
        } else if (clipboard_) {
            clipboard_->Forget();
        }
        EndSensitive();
    });
}

// Worked through: "2.7" gives 2000 ms; "0.5" and "-5" give 1000 ms; "100000" is capped at 86400
// seconds, which is 86400000 ms and still fits an int; "abc" changes nothing.
void SensitiveClipboard::SetClearClipSeconds(const QString& psSeconds) {
    bool numeric = false;
    const double value = psSeconds.trimmed().toDouble(&numeric);
    if (numeric) {
        const auto whole = static_cast<qint64>(value);
        const qint64 capped = qMin<qint64>(whole, kMostClearSeconds);
        timerClearClip_.SetInterval(whole <= 0 ? kLeastClearMs : static_cast<int>(capped * 1000));
    }
}
