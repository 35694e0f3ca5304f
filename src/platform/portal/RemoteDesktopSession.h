#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/portal/RestoreTokenStore.h"

namespace platform {

// A remote desktop session of the desktop portal with the keyboard the user agreed to share,
// and the keysyms sent through it. The session is closed when the object goes.
class RemoteDesktopSession final : public QObject {
    Q_OBJECT

public:
    // Long enough for a person to read the portal's dialog and answer it.
    static constexpr std::chrono::seconds kConsentWait{60};

    // Null when `bus` is not connected, no portal answers on it, the portal has no remote
    // desktop or no keyboard to share, or the user refused or left the dialog unanswered for
    // `consentWait`. The saved restore token is offered, so that a consent given before is not
    // asked again, and the one the portal gives back is saved.
    static std::unique_ptr<RemoteDesktopSession> Open(
        const QDBusConnection& bus, const RestoreTokenStore& tokens, const PortalPause& pause,
        std::chrono::milliseconds consentWait = kConsentWait);

    RemoteDesktopSession(QDBusConnection bus, QString handle);
    ~RemoteDesktopSession() override;
    RemoteDesktopSession(const RemoteDesktopSession&) = delete;
    RemoteDesktopSession& operator=(const RemoteDesktopSession&) = delete;

    // Sends a key of the keysym down or up; the portal's answer is read by Flush.
    void NotifyKeysym(quint32 keysym, bool pressed);
    // Returns once the portal has taken every key sent so far; raises an error when it refused
    // one or the session is closed.
    void Flush();
    // The portal closed the session (the user stopped it, or the desktop did).
    [[nodiscard]] bool Closed() const { return closed_; }

private Q_SLOTS:
    void onClosed();

private:  // NOLINT(readability-redundant-access-specifiers)
    void requireOpen() const;

    QDBusConnection bus_;
    QString handle_;
    std::vector<QDBusPendingCall> pending_;
    bool closed_ = false;
};

}  // namespace platform
