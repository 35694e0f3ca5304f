/*
 * Asks the session bus's StatusNotifierWatcher which items are registered and checks whether one
 * of them belongs to this process, which tells whether Qt's tray icon took the StatusNotifierItem
 * route.
 */
#include "platform/ui/StatusNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>

namespace platform {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int kAnswerMs = 1000;

}  // namespace

bool TrayIconIsStatusNotifierItem() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("RegisteredStatusNotifierItems");
    // Waits at most kAnswerMs; no watcher, an error or a timeout gives an invalid reply and so
    // false.
    const QDBusReply<QDBusVariant> items = bus.call(get, QDBus::Block, kAnswerMs);
    if (!items.isValid()) {
        return false;
    }
    // Qt registers its item under a connection of its own: ours is the one this process owns.
    const auto pid = static_cast<uint>(QCoreApplication::applicationPid());
    const QStringList registered = items.value().variant().toStringList();
    for (const QString& item : registered) {
        // An entry holds a service and then an object path after the first slash:
        // ":1.42/StatusNotifierItem" yields ":1.42". An entry with no slash is taken whole.
        const QString service = item.section(QLatin1Char('/'), 0, 0);
        // The service is ours only when the process that owns it has our pid.
        if (!service.isEmpty() && bus.interface()->servicePid(service).value() == pid) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
