#pragma once

#include <QDBusConnection>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/portal/RemoteDesktopSession.h"
#include "platform/portal/RestoreTokenStore.h"
#include "platform/x11/KeyboardDevice.h"

namespace platform {

// The keyboard of a Wayland desktop reached through the desktop portal's remote desktop (GNOME
// and KDE, which give clients no virtual keyboard). The portal takes keysyms and the desktop
// finds their keys in the user's layout, so no keyboard map is read here: named virtual keys
// stand for their keysyms, letters, digits and blanks have their virtual keys, and every other
// character is typed through a borrowed key that stands for its keysym. There are no scan codes.
class RemoteDesktopKeyboard final : public KeyboardDevice {
public:
    // Null when the portal offers no keyboard or the user refuses it; see
    // RemoteDesktopSession::Open. The user may be asked for consent in the portal's dialog,
    // which `pause` waits for, for `consentWait` at most.
    static std::unique_ptr<RemoteDesktopKeyboard> Open(
        const QDBusConnection& bus, const RestoreTokenStore& tokens, const PortalPause& pause,
        std::chrono::milliseconds consentWait = RemoteDesktopSession::kConsentWait);
    explicit RemoteDesktopKeyboard(std::unique_ptr<RemoteDesktopSession> session);
    ~RemoteDesktopKeyboard() override;
    RemoteDesktopKeyboard(const RemoteDesktopKeyboard&) = delete;
    RemoteDesktopKeyboard& operator=(const RemoteDesktopKeyboard&) = delete;

    // The portal closed the session: every key event raises an error, and a new keyboard must
    // be opened.
    [[nodiscard]] bool Closed() const { return session_->Closed(); }

    qint16 VkKeyScan(char32_t character) override;
    quint32 MapVirtualKey(quint32 code, quint32 mapType) override;
    // The portal tells nothing of the keyboard's state: every lock reads off, and only the keys
    // this object holds down read down.
    qint16 GetKeyState(quint8 vk) override;
    void SendKeyEvent(const KeyEvent& event) override;
    void Flush() override;
    // A session the portal closed is not used again: the next sequence opens a new one.
    void Refresh() override;
    quint8 BorrowKey(char32_t character) override;
    void ReturnBorrowedKeys() override;

private:
    struct Lent {
        quint8 vk;
        char32_t character;
        quint32 keysym;
    };

    [[nodiscard]] quint32 keysymOf(quint8 vk) const;

    std::unique_ptr<RemoteDesktopSession> session_;
    std::array<quint32, 256> named_{};
    // Oldest first.
    std::vector<Lent> lent_;
    // The keysym each key went down with, 0 for a key that is up.
    std::array<quint32, 256> down_{};
};

}  // namespace platform
