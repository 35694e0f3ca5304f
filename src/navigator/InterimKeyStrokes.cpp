/*
 * Sends the Navigator's keystrokes through an XTest sender, which is opened only when the program
 * runs on X11. The factory makes one InterimKeyStrokes for each sequence. PressKeyVK and PressKey
 * both end in press, which sends a down event, an up event or both for one keysym, while
 * PressString taps each character in turn. With no sender, every call sends nothing.
 */
#include "navigator/InterimKeyStrokes.h"

#include <QGuiApplication>

#include <X11/X.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "platform/error/AppError.h"
#include "platform/x11/InterimXTestKeys.h"

namespace {

// Window managers miss an Alt+Tab that is let go at once.
constexpr std::chrono::milliseconds kChordHold{30};

// Maps a few named virtual-key codes, then digits and capital letters. For those the keysym is the
// code of the lower-case character, so 'A' (65) gives 'a' (0x61); any other code yields NoSymbol.
unsigned long keysymOf(qint32 virtualKey) {
    switch (virtualKey) {
        case 9:
            return XK_Tab;
        case 13:
            return XK_Return;
        case 16:
            return XK_Shift_L;
        case 17:
            return XK_Control_L;
        case 18:
            return XK_Alt_L;
        case 27:
            return XK_Escape;
        default:
            break;
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return QChar(virtualKey).toLower().unicode();
    }
    return NoSymbol;
}

class InterimKeyStrokes final : public KeyStrokes {
public:
    explicit InterimKeyStrokes(std::unique_ptr<platform::InterimXTestKeys> keys)
        : keys_(std::move(keys)) {}

    void PressKeyVK(qint32 keyPress, bool bHold, bool bRelease, bool /*bCompatible*/) override {
        press(keysymOf(keyPress), bHold, bRelease);
    }

    void PressKey(const QString& sKey, bool bHold, bool bRelease) override {
        if (sKey.isEmpty()) {
            return;
        }
        // Only the first character counts, and its UTF-16 code is used directly as the keysym.
        press(sKey.at(0).unicode(), bHold, bRelease);
    }

    void PressString(const QString& sString, bool /*bDoEvents*/) override {
        for (const QChar character : sString) {
            // Stops at the first character that Tap cannot type; the characters before it have
            // already been sent.
            if (keys_ && !keys_->Tap(character)) {
                throw AppError(5, QString(), QStringLiteral("No key types this character."));
            }
        }
    }

private:
    void press(unsigned long keysym, bool hold, bool release) {
        if (!keys_) {
            return;
        }
        if (keysym == NoSymbol) {
            throw AppError(5, QString(), QStringLiteral("No key carries this code."));
        }
        // Without release the key goes down, and comes up again unless it is held; with release
        // only the up event is sent.
        if (!release) {
            keys_->Key(keysym, true);
            if (!hold) {
                if (altHeld_) {
                    // While Alt is held, the key stays down for kChordHold before it is let go, so
                    // the chord registers.
                    std::this_thread::sleep_for(kChordHold);
                }
                keys_->Key(keysym, false);
            } else if (keysym == XK_Alt_L) {
                // The held Alt is remembered until a release of that same keysym clears it.
                altHeld_ = true;
            }
        } else {
            keys_->Key(keysym, false);
            if (keysym == XK_Alt_L) {
                altHeld_ = false;
            }
        }
    }

    std::unique_ptr<platform::InterimXTestKeys> keys_;
    bool altHeld_ = false;
};

}  // namespace

KeyStrokesFactory InterimKeyStrokesFactory() {
    return [] {
        // Only the display the program's windows are on.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        return std::make_unique<InterimKeyStrokes>(x11 ? platform::InterimXTestKeys::Open()
                                                       : nullptr);
    };
}
