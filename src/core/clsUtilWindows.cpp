/*
 * Helpers of clsUtil that find, activate, close and move desktop windows and the program's forms;
 * each body runs inside replacing under a heading that names the public function. Window walks
 * work on a snapshot of the window order, taken through windowOrder and CaptionWalk, and match
 * upper-cased captions as substrings. utCloseApplication asks before each close and answers any
 * save question with simulated keys. utWindowFound polls utAppActivatePartial every tenth of a
 * second, and utLookForWindow and utCloseApplication wait through it; all three hold a WaitHold,
 * and the two polling loops give up once it reports Released.
 */
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "core/VirtualKeyPresser.h"
#include "core/clsUtilReraise.h"
#include "core/modUtilWindows.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"
#include "platform/x11/WindowSystem.h"

namespace {

// Tab then Return answers a save question with the button after the focused one, while Return
// alone presses the focused one.
constexpr qint32 kVkTab = 9;
constexpr qint32 kVkReturn = 13;
// utShowFormIgnoreModality moves a window this far off the screen and back.
constexpr int kOffScreenTwips = 20000;
// A save question that keeps coming back (keys that do not reach it) must not hold the
// program forever.
constexpr int kMaxSaveAnswers = 20;

// An empty caption contains nothing, not even the empty text.
bool containsText(const QString& caption, const QString& text) {
    // Callers pass both texts upper-cased, which makes the match case-blind; an empty text matches
    // every non-empty caption.
    return !caption.isEmpty() && caption.contains(text);
}

// The windows in the platform's order, taken once: a walk moves on from a window even after it
// has closed, and never comes round twice.
std::vector<platform::WindowHandle> windowOrder(platform::WindowSystem& windows) {
    std::vector<platform::WindowHandle> order;
    windows.EnumWindows([&](platform::WindowHandle hwnd) {
        order.push_back(hwnd);
        return true;
    });
    return order;
}

// Walks the order from a start window to the later ones whose caption contains a text.
class CaptionWalk {
public:
    // The text is upper-cased once here, and the window order is fixed at construction, so windows
    // opened later are never visited.
    CaptionWalk(platform::WindowSystem& windows, const QString& text, platform::WindowHandle start)
        : windows_(windows), text_(text.toUpper()), order_(windowOrder(windows)) {
        const auto it = std::find(order_.begin(), order_.end(), start);
        // A start window missing from the snapshot, 0 included, puts the position past the end,
        // and next then answers 0 at once. Example: with order {a,b,c} and start b the position is
        // 1, so the first call looks only at c.
        position_ = it == order_.end() ? order_.size() : static_cast<size_t>(it - order_.begin());
    }

    // The next window whose caption contains the text and passes `accept`, 0 at the end.
    template <class Accept>
    platform::WindowHandle next(Accept&& accept) {
        // The test is written as position_ + 1 < size so that an empty order or a position already
        // at size ends the loop without unsigned wrap-around.
        while (position_ + 1 < order_.size()) {
            ++position_;
            const platform::WindowHandle hwnd = order_[position_];
            const QString caption = windows_.Caption(hwnd).toUpper();
            // accept receives the upper-cased caption.
            if (containsText(caption, text_) && accept(caption)) {
                return hwnd;
            }
        }
        return 0;
    }

private:
    platform::WindowSystem& windows_;
    QString text_;
    std::vector<platform::WindowHandle> order_;
    // This is the index of the last window examined; the start window itself is never returned.
    size_t position_;
};

}  // namespace

// The first form whose Name equals psFormName, ignoring case, wins, and null entries are skipped.
// poForm is left untouched when nothing matches.
bool clsUtil::utFindSetForm(const std::vector<platform::Form*>& goForms, const QString& psFormName,
                            platform::Form*& poForm) const {
    return replacing("Error in Public Function utFindSetForm: ", [&] {
        const QString wanted = psFormName.toUpper();
        const auto it =
            std::find_if(goForms.begin(), goForms.end(), [&](const platform::Form* form) {
                return form != nullptr && form->Name().toUpper() == wanted;
            });
        if (it == goForms.end()) {
            return false;
        }
        poForm = *it;
        return true;
    });
}

// The match is the same as in utFindSetForm, but only its existence is reported.
bool clsUtil::utFormExists(const std::vector<platform::Form*>& goForms,
                           const QString& psFormName) const {
    return replacing("Error in Public Function utFormExists: ", [&] {
        const QString wanted = psFormName.toUpper();
        return std::any_of(goForms.begin(), goForms.end(), [&](const platform::Form* form) {
            return form != nullptr && form->Name().toUpper() == wanted;
        });
    });
}

bool clsUtil::utCloseApplication(const QString& psAppCaption, qint64 plStartHwnd,
                                 bool pbCloseStartHwndOnly, VirtualKeyPresser* poKB,
                                 const QString& psSaveWindowOnClose, bool pbSaveYes) const {
    const WaitHold hold(*this);
    return replacing("Error in Public Function utCloseApplication: ", [&] {
        platform::WindowSystem& windows = platform::DesktopWindows();
        CaptionWalk walk(windows, psAppCaption, plStartHwnd);
        QStringList declined;
        // A window is skipped when its upper-cased caption is a substring of a declined caption.
        // Example: after "EDITOR - A.TXT" is declined, a window captioned "EDITOR" is skipped too,
        // but "EDITOR - A.TXT (2)" is still asked about.
        const auto notDeclined = [&declined](const QString& caption) {
            return std::none_of(declined.begin(), declined.end(),
                                [&](const QString& each) { return each.contains(caption); });
        };
        // With pbCloseStartHwndOnly the start window is the first one closed, and no question is
        // asked; otherwise the walk begins after the start window.
        platform::WindowHandle hwnd = pbCloseStartHwndOnly ? plStartHwnd : walk.next(notDeclined);
        bool posted = false;
        while (hwnd != 0) {
            if (!pbCloseStartHwndOnly) {
                const QString caption = windows.Caption(hwnd);
                const platform::MsgAnswer answer = platform::MsgBox(
                    QStringLiteral("Do you want to close \"") + caption + QStringLiteral("\" ? "),
                    platform::MsgButtons::YesNo, platform::MsgIcon::Question);
                if (answer == platform::MsgAnswer::No) {
                    declined.push_back(caption.toUpper());
                    hwnd = walk.next(notDeclined);
                    continue;
                }
            }
            // posted is overwritten on each close, so the answer reflects the last window closed.
            // Example: if the first close posts and the second fails, the call answers false.
            posted = windows.Close(hwnd);
            if (posted) {
                // Pumping events, pausing 500 ms and pumping again gives a save question raised by
                // the close time to appear before the search below.
                QCoreApplication::processEvents();
                platform::PauseBlocking(500);
                QCoreApplication::processEvents();
            }
            if (poKB != nullptr && !psSaveWindowOnClose.isEmpty()) {
                // Each round's utWindowFound waits up to one second (10 tries of 100 ms) and
                // activates the question window. Keys are pressed only while it keeps being found,
                // and at most 20 rounds run.
                for (int round = 0;
                     round < kMaxSaveAnswers && utWindowFound(psSaveWindowOnClose, 1) != 0;
                     ++round) {
                    if (!pbSaveYes) {
                        poKB->PressKeyVK(kVkTab);
                    }
                    poKB->PressKeyVK(kVkReturn);
                }
            }
            hwnd = walk.next(notDeclined);
        }
        // When no window matched, nothing is closed and the answer is false.
        return posted;
    });
}

QString clsUtil::utGetCaption(qint64 lHwnd) const {
    return replacing("Error in Public Function utGetCaption: ",
                     [&] { return platform::DesktopWindows().Caption(lHwnd); });
}

qint64 clsUtil::utFindWindow(const QString& lpClassName, const QString& lpWindowName) const {
    return replacing("Error in Public Function utFindWindow: ", [&] {
        return platform::DesktopWindows().FindWindow(lpClassName, lpWindowName);
    });
}

// Only a window after the start in the snapshot order can be found; plhWndFound is left untouched
// when none is.
bool clsUtil::utFindNextWindow(const QString& psAppCaption, qint64 plhWndStart,
                               qint64& plhWndFound) const {
    return replacing("Error in Public Function utFindNextWindow: ", [&] {
        CaptionWalk walk(platform::DesktopWindows(), psAppCaption, plhWndStart);
        const platform::WindowHandle found = walk.next([](const QString&) { return true; });
        if (found == 0) {
            return false;
        }
        plhWndFound = found;
        return true;
    });
}

qint64 clsUtil::utFindWindowPartial(const QString& AppTitle, qint32 Method, bool CaseSensitive,
                                    bool MustBeVisible) const {
    return replacing("Error in Public Function utFindWindowPartial: ", [&] {
        return modUtil::FindWindowPartial(AppTitle, Method, CaseSensitive, MustBeVisible);
    });
}

// Each utWindowFound call waits up to one second, so the timeout counts about one second per try.
// Example: a timeout of 2 allows up to 3 calls, about 3 s, and a timeout of 0 allows one call.
bool clsUtil::utLookForWindow(const QString& psWindowCaption, qint32 plTimeOutSeconds) const {
    const WaitHold hold(*this);
    return replacing("Error in Public Function utLookForWindow: ", [&] {
        qint64 attempts = 0;
        while (utWindowFound(psWindowCaption, 1) == 0) {
            ++attempts;
            if (attempts > plTimeOutSeconds || hold.Released()) {
                return false;
            }
        }
        return true;
    });
}

qint64 clsUtil::utAppActivatePartial(const QString& AppTitle, qint32 Method,
                                     bool CaseSensitive) const {
    return replacing("Error in Public Function utAppActivatePartial: ", [&] {
        platform::WindowSystem& windows = platform::DesktopWindows();
        const qint64 hwnd =
            modUtil::FindWindowPartialIn(windows, AppTitle, Method, CaseSensitive, true);
        if (hwnd != 0) {
            // A window gone since the search is simply not brought forward.
            if (windows.IsMinimized(hwnd)) {
                // A minimised window is restored before activation so that it comes forward at its
                // normal size.
                windows.Restore(hwnd);
            }
            windows.Activate(hwnd);
        }
        // The answer is the handle found, or 0 when no window matched.
        return hwnd;
    });
}

// Hiding subtracts 20000 twips from a positive Left, and showing adds them back to a negative one.
// Example: a Left of 1200 is hidden to -18800 and shown again at 1200. A form already on the
// requested side, or at exactly 0, is not moved, so repeated calls do not pile up offsets. The
// answer is true on each path, a null form included.
bool clsUtil::utShowFormIgnoreModality(platform::Form* poForm, bool pbShow) const {
    return replacing("Error in Public Function utShowFormIgnoreModality: ", [&] {
        if (poForm == nullptr) {
            return true;
        }
        const int left = poForm->Left();
        const bool move = pbShow ? left < 0 : left > 0;
        if (move) {
            poForm->SetLeft(pbShow ? left + kOffScreenTwips : left - kOffScreenTwips);
            if (QWidget* window = poForm->Window()) {
                // The repaint is forced at once so that the moved form is redrawn without waiting
                // for the event loop.
                window->repaint();
            }
        }
        return true;
    });
}

qint64 clsUtil::utWindowFound(const QString& psName, qint32 plSleepSeconds) const {
    const WaitHold hold(*this);
    return replacing("Error in Public Function utWindowFound: ", [&] {
        // Widening to qint64 before multiplying keeps a large second count from overflowing. A
        // second count of zero or less makes no tries and answers 0.
        const qint64 attempts = static_cast<qint64>(plSleepSeconds) * 10;
        for (qint64 attempt = 0; attempt < attempts; ++attempt) {
            // Pending events are handled before each check, so the program keeps responding while
            // it waits.
            QCoreApplication::processEvents();
            // Once the shutdown is under way there is nothing left to bring forward.
            if (hold.Released()) {
                return qint64{0};
            }
            platform::PauseBlocking(100);
            // The first window whose caption begins with psName, with case ignored, is activated
            // and returned.
            if (const qint64 hwnd = utAppActivatePartial(psName, modUtil::kCaptionBegins, false)) {
                return hwnd;
            }
        }
        return qint64{0};
    });
}
