// The clipboard: plain and sensitive text, the clear timer and the pictures that warn of a
// password on the clipboard.
#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/ui/Timer.h"

namespace {

constexpr int kClipAttempts = 20;
constexpr int kClipRetryPauseMs = 50;

// Set while the clipboard routine runs; a call that meets it is dropped.
class ClipBusy {
public:
    explicit ClipBusy(bool& flag) : flag_(flag) { flag_ = true; }
    ~ClipBusy() { flag_ = false; }
    ClipBusy(const ClipBusy&) = delete;
    ClipBusy& operator=(const ClipBusy&) = delete;

private:
    bool& flag_;
};

}  // namespace

bool frmTovrinTray::SendTextToClipBoard(const QString& psText, bool pbSensitive) {
    if (mbClipBusy || !clipboard_) {
        return false;
    }
    bool placed = false;
    loggedReport(ClassName(), "Private Sub SendTextToClipBoard", [&] {
        const ClipBusy busy(mbClipBusy);
        for (int attempt = 1; attempt <= kClipAttempts && !placed; ++attempt) {
            placed =
                psText.isEmpty() ? clipboard_->Clear() : clipboard_->SetText(psText, pbSensitive);
            if (!placed && attempt < kClipAttempts) {
                // Answers other programs meanwhile, but runs none of ours: the retry may sit
                // between the keys of a sequence.
                platform::PauseAnsweringOthers(kClipRetryPauseMs);
            }
        }
        if (pbSensitive) {
            timerSpinMe_.SetEnabled(true);
            timerClearClip_.SetEnabled(true);
        } else if (timerClearClip_.Enabled()) {
            EndSensitiveClipboard();
        }
        mlMinInactive = 0;
    });
    return placed;
}

void frmTovrinTray::EndSensitiveClipboard() {
    timerSpinMe_.SetEnabled(false);
    timerClearClip_.SetEnabled(false);
    if (TovrinTrayWindow* window = ui()) {
        window->cmdClearClip.setIcon(window->cmdClearClipIcon.icon());
        if (trayIcon_) {
            trayIcon_->Modify(window->imgList.Icon(1));
        }
    }
}

void frmTovrinTray::Timer_ClearClip_Timer() {
    loggedReport(ClassName(), "Private Sub Timer_ClearClip_Timer", [&] {
        if (clipboard_ && clipboard_->HoldsOwnText()) {
            SendTextToClipBoard(QString(), false);
        } else {
            // Another program's text has taken the password's place: it stays.
            if (clipboard_) {
                clipboard_->Forget();
            }
            EndSensitiveClipboard();
        }
    });
}

void frmTovrinTray::ClearSensitiveClipboard() {
    if (!timerClearClip_.Enabled()) {
        return;
    }
    loggedReport(ClassName(), "Public Sub ClearSensitiveClipboard", [&] {
        if (clipboard_ && clipboard_->HoldsOwnText()) {
            SendTextToClipBoard(QString(), false);
        } else if (clipboard_) {
            clipboard_->Forget();
        }
        EndSensitiveClipboard();
    });
}
