#include "navigator/PasteSequence.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/NavigatorClassName.h"
#include "navigator/NodeKey.h"
#include "navigator/PasteStopped.h"
#include "platform/PreviousWindow.h"
#include "platform/posix/SecureClear.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Timer.h"

namespace {

constexpr int kStepPauseMs = 50;
// How long the target may take to take the text from the clipboard before the sequence stops;
// a window that does not paste with Ctrl+V (a terminal) never does.
constexpr int kHandOverTimeOutMs = 3000;
constexpr int kPollMs = 5;

constexpr qint32 kVkTab = 9;
constexpr qint32 kVkEnter = 13;
constexpr qint32 kVkControl = 17;
constexpr qint32 kVkAlt = 18;
// The run-time error of a field that the node's key does not have.
constexpr qint32 kSubscriptOutOfRange = 9;

void stepPause() {
    platform::PauseWithoutTicksOrInput(kStepPauseMs);
}

// Qt has a focus window only while one of ours has the keyboard focus.
bool applicationFocused() {
    return QGuiApplication::focusWindow() != nullptr;
}

// After Alt+Tab a key sent before the window manager has moved the focus would reach our own
// window; waits until none of ours has it, at most a second. False when one still has it.
bool waitUntilFocusLeft(const std::function<bool()>& ownWindowFocused) {
    constexpr int kFocusTimeOutMs = 1000;
    QElapsedTimer waited;
    waited.start();
    while (ownWindowFocused()) {
        if (waited.elapsed() >= kFocusTimeOutMs) {
            return false;
        }
        platform::PauseWithoutTicksOrInput(kPollMs);
    }
    return true;
}

bool isWord(const QString& word, const char* name) {
    return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Field n of the node's key, counted from 0 with the root and the command word first.
const QString& field(const NodeCommand& command, int n) {
    const int index = n - 2;
    if (index < 0 || index >= command.values.size()) {
        throw AppError(kSubscriptOutOfRange, QString(), QStringLiteral("Subscript out of range"));
    }
    return command.values.at(index);
}

QString decipher(const QString& encipheredText) {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    return goUtil->Decode(encipheredText);
}

// Lets go of the modifiers still held when a sequence ends early.
class HeldKeys {
public:
    explicit HeldKeys(KeyStrokes& keys) : keys_(keys) {}
    ~HeldKeys() {
        for (const qint32 key : held_) {
            try {
                keys_.PressKeyVK(key, false, true, false);
            } catch (const std::exception&) {
                // Nothing more can be done for a key that cannot be let go.
            }
        }
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    void hold(qint32 key) {
        keys_.PressKeyVK(key, true, false, false);
        held_.push_back(key);
    }
    void release(qint32 key) {
        held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
        keys_.PressKeyVK(key, false, true, false);
    }

private:
    KeyStrokes& keys_;
    std::vector<qint32> held_;
};

}  // namespace

std::unique_ptr<KeyStrokes> PasteSequence::NewKeyStrokes() const {
    std::unique_ptr<KeyStrokes> keys = keyStrokes_ ? keyStrokes_() : nullptr;
    if (!keys) {
        throw AppError(kSubscriptOutOfRange, QString(), QStringLiteral("No keystroke object."));
    }
    return keys;
}

PasteSequence::PasteSequence(Host& host) : host_(host) {}

PasteSequence::~PasteSequence() = default;

void PasteSequence::SetPreviousWindow(std::unique_ptr<platform::PreviousWindow> previous) {
    previousWindow_ = std::move(previous);
}

void PasteSequence::ReturnToPreviousWindow() {
    if (!previousWindow_) {
        if (!SelectAppAndPaste(false, false)) {
            throw PasteStopped(PasteStopped::Why::KeysFailed);
        }
        return;
    }
    switch (previousWindow_->Activate()) {
        case platform::PreviousWindow::Outcome::Activated:
            return;
        case platform::PreviousWindow::Outcome::NoneKnown:
            throw PasteStopped(PasteStopped::Why::PreviousWindowUnknown);
        case platform::PreviousWindow::Outcome::NoWay:
            throw PasteStopped(PasteStopped::Why::NoWayToPreviousWindow);
    }
}

void PasteSequence::RunNodeCommand(const NodeCommand& command) {
    const QString& word = command.word;
    const auto place = [this](const QString& text, bool sensitive) {
        if (!host_.PlaceText(text, sensitive)) {
            throw PasteStopped(PasteStopped::Why::ClipboardRefused);
        }
    };
    const auto keys = [](bool sent) {
        if (!sent) {
            throw PasteStopped(PasteStopped::Why::KeysFailed);
        }
    };
    const auto taken = [this](PasteStopped::Why why) {
        if (!WaitUntilTaken()) {
            throw PasteStopped(why);
        }
    };
    const auto focusLeft = [this] {
        return waitUntilFocusLeft(ownWindowFocused_ ? ownWindowFocused_ : applicationFocused);
    };
    // Ctrl+V into one of our own windows would paste a password there (a Preferences box, say).
    const auto pasteIntoPrevious = [&] {
        ReturnToPreviousWindow();
        if (!focusLeft()) {
            throw PasteStopped(PasteStopped::Why::FocusStayedBeforePaste);
        }
        keys(SelectAppAndPaste(true, true));
    };
    if (isWord(word, "PA_URL")) {
        host_.OpenAddress(field(command, 3));
    } else if (isWord(word, "PA_UserName")) {
        const platform::AllTimersHeld hold;
        place(field(command, 3), false);
        stepPause();
        pasteIntoPrevious();
        // A password clicked next must not take the user name's place before the target has it.
        taken(PasteStopped::Why::UserNameNotTaken);
    } else if (isWord(word, "PA_Password")) {
        QString password = decipher(field(command, 3));
        const platform::SecureClearOnExit wipePassword(password);
        const platform::AllTimersHeld hold;
        place(QString(), false);
        place(password, true);
        stepPause();
        pasteIntoPrevious();
        // Nor an Enter clicked next press before it has the password.
        taken(PasteStopped::Why::PasswordNotTaken);
    } else if (isWord(word, "PA_LOGON")) {
        const platform::AllTimersHeld hold;
        stepPause();
        ReturnToPreviousWindow();
        // Enter would press the default button of our own window (Preferences' OK, say).
        if (!focusLeft()) {
            throw PasteStopped(PasteStopped::Why::FocusStayed);
        }
        keys(PressKey(kVkEnter, false, false, false, QString(), false));
    } else if (isWord(word, "PA_LOGON123")) {
        const QString userName = field(command, 4);
        QString password = decipher(field(command, 5));
        const platform::SecureClearOnExit wipePassword(password);
        const platform::AllTimersHeld hold;
        place(userName, false);
        stepPause();
        pasteIntoPrevious();
        // The password must not take the user name's place before the target has it.
        taken(PasteStopped::Why::UserNameNotTaken);
        place(QString(), false);
        place(password, true);
        stepPause();
        keys(SelectAppAndPaste(true, true));
        // Enter would log on with the password field still empty.
        taken(PasteStopped::Why::PasswordNotTaken);
        stepPause();
        keys(PressKey(kVkEnter, false, false, false, QString(), false));
    } else if (isWord(word, "PA_Notes")) {
        stepPause();
        host_.ShowText(field(command, 3));
    } else {
        host_.OpenScreen(word);
    }
}

bool PasteSequence::WaitUntilTaken() {
    QElapsedTimer waited;
    waited.start();
    while (!host_.PlacedOn().PasteTaken()) {
        if (waited.elapsed() >= kHandOverTimeOutMs) {
            return false;
        }
        platform::PauseWithoutTicksOrInput(kPollMs);
    }
    return true;
}

bool PasteSequence::SelectAppAndPaste(bool pbPaste, bool pbSkipAltTab) {
    bool sent = false;
    loggedReport(NavigatorClassName(), "Private Sub SelectAppAndPaste", [&] {
        const std::unique_ptr<KeyStrokes> keyStrokes = NewKeyStrokes();
        HeldKeys keys(*keyStrokes);
        if (!pbSkipAltTab) {
            keys.hold(kVkAlt);
            keyStrokes->PressKeyVK(kVkTab, false, false, false);
            keys.release(kVkAlt);
        }
        if (pbPaste) {
            stepPause();
            keys.hold(kVkControl);
            // Between the keys: what the target read before the Ctrl+V (at the clipboard's
            // change, at the focus) must not count, and it reads at the V's press.
            host_.PlacedOn().BeginPasteWatch();
            keyStrokes->PressKey(QStringLiteral("v"), false, false);
            keys.release(kVkControl);
            stepPause();
            keyStrokes->PressKeyVK(kVkTab, false, false, false);
        }
        sent = true;
    });
    return sent;
}

bool PasteSequence::PressKey(qint32 plKeyCode, bool pbHold, bool pbRelease, bool pbCompatible,
                             const QString& psText, bool pbDoEvents) {
    bool sent = false;
    loggedReport(NavigatorClassName(), "Private Sub PressKey", [&] {
        const std::unique_ptr<KeyStrokes> keyStrokes = NewKeyStrokes();
        if (plKeyCode != 0) {
            keyStrokes->PressKeyVK(plKeyCode, pbHold, pbRelease, pbCompatible);
        }
        if (!psText.isEmpty()) {
            keyStrokes->PressString(psText, pbDoEvents);
        }
        sent = true;
    });
    return sent;
}
