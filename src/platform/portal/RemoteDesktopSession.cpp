#include "platform/portal/RemoteDesktopSession.h"

#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

#include <utility>

#include "platform/error/AppError.h"
#include "platform/portal/PortalNames.h"
#include "platform/portal/PortalRequest.h"

namespace platform {
namespace {

// How long the portal may take to answer a call that asks the user nothing.
constexpr std::chrono::milliseconds kAnswerWait(5000);
// How long closing the session may hold up the program.
constexpr int kCloseWait = 2000;

QDBusMessage portalCall(const QString& method) {
    return QDBusMessage::createMethodCall(QString(portal::kService), QString(portal::kPath),
                                          QString(portal::kRemoteDesktop), method);
}

// The session handle is an object path by the interface's text; portals send it as a string.
QString sessionHandleOf(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return qvariant_cast<QDBusObjectPath>(handle).path();
    }
    return handle.toString();
}

void closeSession(const QDBusConnection& bus, const QString& handle) {
    bus.call(QDBusMessage::createMethodCall(QString(portal::kService), handle,
                                            QString(portal::kSession), QStringLiteral("Close")),
             QDBus::Block, kCloseWait);
}

// The remote desktop's properties; empty when there is no portal or it has no remote desktop.
QVariantMap remoteDesktopProperties(const QDBusConnection& bus) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString(portal::kService), QString(portal::kPath),
                                       QString(portal::kProperties), QStringLiteral("GetAll"));
    call << QString(portal::kRemoteDesktop);
    const QDBusReply<QVariantMap> reply =
        bus.call(call, QDBus::Block, static_cast<int>(kAnswerWait.count()));
    return reply.isValid() ? reply.value() : QVariantMap();
}

}  // namespace

std::unique_ptr<RemoteDesktopSession> RemoteDesktopSession::Open(
    const QDBusConnection& bus, const RestoreTokenStore& tokens, const PortalPause& pause,
    std::chrono::milliseconds consentWait) {
    if (!bus.isConnected()) {
        return nullptr;
    }
    const QVariantMap properties = remoteDesktopProperties(bus);
    const uint version = properties.value(QStringLiteral("version")).toUInt();
    const uint types = properties.value(QStringLiteral("AvailableDeviceTypes")).toUInt();
    if ((types & portal::kDeviceKeyboard) == 0) {
        return nullptr;
    }

    PortalRequest request(bus, pause);
    const PortalRequest::Answer created = request.Run(
        portalCall(QStringLiteral("CreateSession")),
        {{QStringLiteral("session_handle_token"), PortalRequest::NewToken()}}, kAnswerWait);
    const QString handle = sessionHandleOf(created.results);
    if (created.outcome != PortalRequest::Outcome::Granted || handle.isEmpty()) {
        return nullptr;
    }
    auto session = std::make_unique<RemoteDesktopSession>(bus, handle);

    QVariantMap selection{{QStringLiteral("types"), portal::kDeviceKeyboard}};
    QString offered;
    if (version >= portal::kRestoreTokenVersion) {
        selection.insert(QStringLiteral("persist_mode"), portal::kPersistUntilRevoked);
        offered = tokens.load ? tokens.load() : QString();
        if (!offered.isEmpty()) {
            selection.insert(QStringLiteral("restore_token"), offered);
        }
    }
    QDBusMessage select = portalCall(QStringLiteral("SelectDevices"));
    select << QDBusObjectPath(handle);
    if (request.Run(select, selection, kAnswerWait).outcome != PortalRequest::Outcome::Granted) {
        return nullptr;
    }

    QDBusMessage start = portalCall(QStringLiteral("Start"));
    start << QDBusObjectPath(handle) << QString();
    const PortalRequest::Answer started = request.Run(start, {}, consentWait);
    // A portal that does not say which devices it granted granted those asked for.
    const uint granted =
        started.results.value(QStringLiteral("devices"), portal::kDeviceKeyboard).toUInt();
    const bool keyboard = started.outcome == PortalRequest::Outcome::Granted &&
                          (granted & portal::kDeviceKeyboard) != 0;
    const QString renewed =
        keyboard ? started.results.value(QStringLiteral("restore_token")).toString() : QString();
    // A token serves one session: the one offered is spent whatever the answer was.
    if (tokens.save && (!renewed.isEmpty() || !offered.isEmpty())) {
        tokens.save(renewed);
    }
    if (!keyboard) {
        return nullptr;
    }
    return session;
}

RemoteDesktopSession::RemoteDesktopSession(QDBusConnection bus, QString handle)
    : bus_(std::move(bus)), handle_(std::move(handle)) {
    bus_.connect(QString(portal::kService), handle_, QString(portal::kSession),
                 QStringLiteral("Closed"), this, SLOT(onClosed()));
}

RemoteDesktopSession::~RemoteDesktopSession() {
    if (closed_) {
        return;
    }
    for (QDBusPendingCall& call : pending_) {
        call.waitForFinished();
    }
    closeSession(bus_, handle_);
}

void RemoteDesktopSession::onClosed() {
    closed_ = true;
}

void RemoteDesktopSession::requireOpen() const {
    if (closed_) {
        throw AppError(ErrNum::InternalError, QStringLiteral("RemoteDesktopSession"),
                       QStringLiteral("The desktop portal closed the remote desktop session"));
    }
}

void RemoteDesktopSession::NotifyKeysym(quint32 keysym, bool pressed) {
    requireOpen();
    QDBusMessage call = portalCall(QStringLiteral("NotifyKeyboardKeysym"));
    call << QDBusObjectPath(handle_) << QVariantMap() << static_cast<qint32>(keysym)
         << static_cast<quint32>(pressed ? 1 : 0);
    pending_.push_back(bus_.asyncCall(call, static_cast<int>(kAnswerWait.count())));
}

void RemoteDesktopSession::Flush() {
    std::vector<QDBusPendingCall> pending;
    pending.swap(pending_);
    QString refused;
    for (QDBusPendingCall& call : pending) {
        call.waitForFinished();
        if (call.isError() && refused.isEmpty()) {
            refused = call.error().name();
        }
    }
    requireOpen();
    if (!refused.isEmpty()) {
        throw AppError(ErrNum::InternalError, QStringLiteral("RemoteDesktopSession"),
                       QStringLiteral("The desktop portal refused a key event (%1)").arg(refused));
    }
}

}  // namespace platform
