#include "navigator/clsKeyBoard.h"

#include <algorithm>
#include <exception>

#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "navigator/AnsiCodePage.h"
#include "platform/error/AppError.h"
#include "platform/store/SettingsStore.h"

using platform::KeyEvent;
using platform::kKeyExtended;
using platform::kKeyUp;

namespace {

// The pause after each character that PressString types, by "KEYBOARD"\"SPEED".
int CharacterPause(const QString& psSpeed) {
    if (psSpeed.compare(QStringLiteral("Entry Speed - MEDIUM"), Qt::CaseInsensitive) == 0) {
        return 40;
    }
    if (psSpeed.compare(QStringLiteral("Entry Speed - SLOW"), Qt::CaseInsensitive) == 0) {
        return 90;
    }
    return 0;
}

}  // namespace

// When a keystroke member leaves by an error, the keys it pressed are let go and every event
// sent is flushed; a member that succeeds flushes through finish().
class clsKeyBoard::CallGuard {
public:
    explicit CallGuard(clsKeyBoard& keyboard)
        : keyboard_(keyboard), heldBefore_(keyboard.held_.size()) {}
    ~CallGuard() {
        if (finished_) {
            return;
        }
        try {
            keyboard_.releaseHeldSince(heldBefore_);
            keyboard_.device_->Flush();
        } catch (const std::exception&) {
            // The caller receives the first error instead.
        }
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

    void finish() {
        finished_ = true;
        keyboard_.device_->Flush();
    }

private:
    clsKeyBoard& keyboard_;
    std::size_t heldBefore_;
    bool finished_ = false;
};

clsKeyBoard::clsKeyBoard(std::shared_ptr<platform::KeyboardDevice> device,
                         std::shared_ptr<KeyBoardPauses> pauses)
    : device_(std::move(device)),
      pauses_(pauses ? std::move(pauses) : std::make_shared<KeyBoardPauses>()) {}

clsKeyBoard::~clsKeyBoard() {
    try {
        releaseHeldSince(0);
        device_->Flush();
    } catch (const std::exception&) {
        // Nothing more can be let go; the borrowed keys still go back below.
    }
    try {
        device_->ReturnBorrowedKeys();
        device_->Flush();
    } catch (const std::exception&) {
        // The display is gone.
    }
}

void clsKeyBoard::send(const KeyEvent& event) {
    device_->SendKeyEvent(event);
    const auto same = [&](const KeyEvent& held) { return held.vk == event.vk; };
    if (event.up()) {
        std::erase_if(held_, same);
    } else if (std::none_of(held_.begin(), held_.end(), same)) {
        held_.push_back(event);
    }
}

void clsKeyBoard::releaseHeldSince(std::size_t count) {
    while (held_.size() > count) {
        KeyEvent up = held_.back();
        held_.pop_back();
        up.flags |= kKeyUp;
        device_->SendKeyEvent(up);
    }
}

void clsKeyBoard::PressKey(const QString& sKey, bool bHold, bool bRelease) {
    if (sKey.isEmpty()) {
        throw AppError(ErrNum::InvalidProcedureCall, QString(),
                       QStringLiteral("Invalid procedure call or argument"));
    }
    const std::optional<quint8> code = AnsiCodePage::ByteOf(sKey.at(0));
    if (!code) {
        throw AppError(ErrNum::Overflow, QString(), QStringLiteral("Overflow"));
    }
    const char32_t character = AnsiCodePage::CharacterOf(*code);
    qint32 scan = device_->VkKeyScan(character);
    if (scan == -1) {
        // No key of the map types it: a spare key is given the character for this sequence.
        scan = device_->BorrowKey(character);
        if (scan == 0) {
            throw AppError(ErrNum::InvalidProcedureCall, QString(),
                           QStringLiteral("No key of the keyboard can type the character \"") +
                               sKey.at(0) + QStringLiteral("\""));
        }
    }
    const auto keyCode = static_cast<quint32>(scan) & 0xFFFFU;
    if (keyCode == 0) {
        return;
    }
    const bool shift = (keyCode & platform::kShiftBit) != 0;
    const bool ctrl = (keyCode & platform::kCtrlBit) != 0;
    const bool alt = (keyCode & platform::kAltBit) != 0;
    const quint32 flags = device_->MapVirtualKey(keyCode, 2) == 0 ? kKeyExtended : 0;
    const auto scanCode = static_cast<quint8>(device_->MapVirtualKey(keyCode, 0));
    const auto vk = static_cast<quint8>(keyCode & 0xFFU);

    CallGuard guard(*this);
    if (!bRelease) {
        if (shift) {
            send({platform::Vk::Shift, 0, 0});
        }
        if (ctrl) {
            send({platform::Vk::Control, 0, 0});
        }
        if (alt) {
            send({platform::Vk::Menu, 0, 0});
        }
        send({vk, scanCode, flags});
    }
    if (!bHold) {
        send({vk, scanCode, flags | kKeyUp});
        if (shift) {
            send({platform::Vk::Shift, 0, kKeyUp});
        }
        if (ctrl) {
            send({platform::Vk::Control, 0, kKeyUp});
        }
        if (alt) {
            send({platform::Vk::Menu, 0, kKeyUp});
        }
    }
    guard.finish();
}

void clsKeyBoard::PressString(const QString& sString, bool bDoEvents) {
    const QString speed = RequireUtil().store().GetSetting(
        CurrentExeName(), QStringLiteral("KEYBOARD"), QStringLiteral("SPEED"),
        QStringLiteral("Entry Speed - FAST"));
    const int pause = CharacterPause(speed);
    for (const QChar character : sString) {
        PressKey(QString(character));
        if (pause > 0) {
            pauses_->Sleep(pause);
        }
        if (bDoEvents) {
            pauses_->DoEvents();
        }
    }
}

void clsKeyBoard::PressKeyVK(qint32 keyPress, bool bHold, bool bRelease, bool bCompatible) {
    if (keyPress < 0 || keyPress > 0xFF) {
        throw AppError(ErrNum::Overflow, QString(), QStringLiteral("Overflow"));
    }
    const auto code = static_cast<quint32>(keyPress);
    const quint32 flags = (device_->MapVirtualKey(code, 2) == 0 && !bCompatible) ? kKeyExtended : 0;
    const auto scanCode = static_cast<quint8>(device_->MapVirtualKey(code, 0));
    const auto vk = static_cast<quint8>(code);
    CallGuard guard(*this);
    if (!bRelease) {
        send({vk, scanCode, flags});
    }
    if (!bHold) {
        send({vk, scanCode, flags | kKeyUp});
    }
    guard.finish();
}

void clsKeyBoard::GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock) {
    // Only the toggle bit: the held bit says nothing about the lock.
    bCapsLock = (device_->GetKeyState(platform::Vk::Capital) & 0x0001) != 0;
    bNumLock = (device_->GetKeyState(platform::Vk::NumLock) & 0x0001) != 0;
    bScrollLock = (device_->GetKeyState(platform::Vk::Scroll) & 0x0001) != 0;
}

bool clsKeyBoard::CLEANUP() {
    // The variable list holds texts only; there is no object to release.
    return true;
}

QString clsKeyBoard::ClassName() const {
    return CurrentExeName() + QStringLiteral(".clsKeyBoard");
}
