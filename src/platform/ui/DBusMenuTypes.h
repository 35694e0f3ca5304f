#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/ui/DBusMenuLayout.h"

namespace platform {

// The properties of one entry, as GetGroupProperties answers and ItemsPropertiesUpdated sends.
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
// The names of properties an entry no longer has.
struct DBusMenuItemNames {
    int id = 0;
    QStringList names;
};
// One event of EventGroup.
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// Makes the types above known to Qt D-Bus; call before exporting a menu.
void RegisterDBusMenuTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemNames& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemNames& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

}  // namespace platform

Q_DECLARE_METATYPE(platform::DBusMenuItem)
Q_DECLARE_METATYPE(platform::DBusMenuItemProperties)
Q_DECLARE_METATYPE(platform::DBusMenuItemNames)
Q_DECLARE_METATYPE(platform::DBusMenuEvent)
