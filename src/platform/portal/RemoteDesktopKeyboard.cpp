#include "platform/portal/RemoteDesktopKeyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <utility>

#include "platform/error/AppError.h"
#include "platform/x11/VirtualKeySyms.h"

namespace platform {
namespace {

// Virtual keys lent to characters, as the X keyboard lends them; here a lent key is only a
// name for a keysym, so none is in short supply for long.
constexpr std::array<std::pair<quint8, quint8>, 2> kLentVkRanges = {{{0x88, 0x8F}, {0x97, 0x9F}}};

constexpr quint8 kVkSpace = 0x20;
constexpr quint8 kVkDigit0 = 0x30;
constexpr quint8 kVkLetterA = 0x41;
constexpr quint8 kVkBackspace = 0x08;
constexpr quint8 kVkEscape = 0x1B;

}  // namespace

std::unique_ptr<RemoteDesktopKeyboard> RemoteDesktopKeyboard::Open(
    const QDBusConnection& bus, const RestoreTokenStore& tokens, const PortalPause& pause,
    std::chrono::milliseconds consentWait) {
    std::unique_ptr<RemoteDesktopSession> session =
        RemoteDesktopSession::Open(bus, tokens, pause, consentWait);
    if (!session) {
        return nullptr;
    }
    return std::make_unique<RemoteDesktopKeyboard>(std::move(session));
}

RemoteDesktopKeyboard::RemoteDesktopKeyboard(std::unique_ptr<RemoteDesktopSession> session)
    : session_(std::move(session)) {
    // The punctuation keys first, so that a named key wins where both have a virtual key.
    for (const VirtualKeySym& key : PunctuationVirtualKeys()) {
        named_.at(key.vk) = static_cast<quint32>(key.keysym);
    }
    for (const VirtualKeySym& key : NamedVirtualKeys()) {
        named_.at(key.vk) = static_cast<quint32>(key.keysym);
    }
}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard() = default;

quint32 RemoteDesktopKeyboard::keysymOf(quint8 vk) const {
    const auto lent =
        std::find_if(lent_.begin(), lent_.end(), [&](const Lent& key) { return key.vk == vk; });
    return lent != lent_.end() ? lent->keysym : named_.at(vk);
}

qint16 RemoteDesktopKeyboard::VkKeyScan(char32_t character) {
    // Only characters whose key is the same in every layout; the desktop finds the rest by
    // their keysyms, shift level included, through borrowed keys.
    if (character >= U'a' && character <= U'z') {
        return static_cast<qint16>(kVkLetterA + (character - U'a'));
    }
    if (character >= U'A' && character <= U'Z') {
        return static_cast<qint16>(kShiftBit | (kVkLetterA + (character - U'A')));
    }
    if (character >= U'0' && character <= U'9') {
        return static_cast<qint16>(kVkDigit0 + (character - U'0'));
    }
    switch (character) {
        case U' ':
            return kVkSpace;
        case U'\b':
            return kVkBackspace;
        case U'\t':
            return Vk::Tab;
        case U'\r':
            return Vk::Return;
        case U'\n':
            // A line feed is Ctrl+Return.
            return static_cast<qint16>(kCtrlBit | Vk::Return);
        case 0x1B:
            return kVkEscape;
        default:
            return -1;
    }
}

quint32 RemoteDesktopKeyboard::MapVirtualKey(quint32 code, quint32 mapType) {
    if (code > 0xFF || mapType != 2) {
        return 0;
    }
    return CharacterOf(xkb_keysym_to_upper(keysymOf(static_cast<quint8>(code))));
}

qint16 RemoteDesktopKeyboard::GetKeyState(quint8 vk) {
    // The portal reads no lock or key state back: a lock always reads off.
    return static_cast<qint16>(down_.at(vk) != 0 ? 0x8000 : 0);
}

void RemoteDesktopKeyboard::SendKeyEvent(const KeyEvent& event) {
    // A key goes up with the keysym it went down with, should its loan have changed meanwhile.
    const quint32 keysym =
        event.up() && down_.at(event.vk) != 0 ? down_.at(event.vk) : keysymOf(event.vk);
    if (keysym == 0) {
        return;
    }
    session_->NotifyKeysym(keysym, !event.up());
    down_.at(event.vk) = event.up() ? 0 : keysym;
}

void RemoteDesktopKeyboard::Flush() {
    session_->Flush();
}

void RemoteDesktopKeyboard::Refresh() {
    if (session_->Closed()) {
        throw AppError(ErrNum::InternalError, QStringLiteral("RemoteDesktopKeyboard"),
                       QStringLiteral("The desktop portal closed the remote desktop session"));
    }
}

quint8 RemoteDesktopKeyboard::BorrowKey(char32_t character) {
    if (const auto held = std::find_if(lent_.begin(), lent_.end(),
                                       [&](const Lent& key) { return key.character == character; });
        held != lent_.end()) {
        return held->vk;
    }
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(character);
    if (keysym == XKB_KEY_NoSymbol) {
        return 0;
    }
    const auto lentTo = [&](quint8 vk) {
        return std::any_of(lent_.begin(), lent_.end(),
                           [&](const Lent& key) { return key.vk == vk; });
    };
    for (const auto& [first, last] : kLentVkRanges) {
        for (int candidate = first; candidate <= last; ++candidate) {
            const auto vk = static_cast<quint8>(candidate);
            if (!lentTo(vk)) {
                lent_.push_back({vk, character, keysym});
                return vk;
            }
        }
    }
    // Every lent key is taken: the oldest that is up serves again.
    const auto oldest = std::find_if(lent_.begin(), lent_.end(),
                                     [&](const Lent& key) { return down_.at(key.vk) == 0; });
    if (oldest == lent_.end()) {
        return 0;
    }
    const quint8 vk = oldest->vk;
    lent_.erase(oldest);
    lent_.push_back({vk, character, keysym});
    return vk;
}

void RemoteDesktopKeyboard::ReturnBorrowedKeys() {
    // Nothing of the desktop's keyboard changed, so the keys go back at once; a key still down
    // keeps its keysym until it comes up.
    std::erase_if(lent_, [&](const Lent& key) { return down_.at(key.vk) == 0; });
}

}  // namespace platform
