#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/ui/DBusMenuTypes.h"

namespace platform {

// A menu offered to desktop panels over com.canonical.dbusmenu: its entries in their order with
// their captions, separators, hidden and disabled entries and tick marks, kept current as the
// entries change; a panel's "clicked" picks the entry as a click in the menu would.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // The object path the menu is offered at.
    static QString Path() { return QStringLiteral("/MenuBar"); }

    explicit DBusMenuExporter(QMenu& menu);
    // Offers the menu on `bus`; false when the path is taken.
    bool Export(QDBusConnection bus);

    [[nodiscard]] static uint version() { return 3; }
    [[nodiscard]] static QString textDirection() { return QStringLiteral("ltr"); }
    [[nodiscard]] static QString status() { return QStringLiteral("normal"); }
    [[nodiscard]] static QStringList iconThemePath() { return {}; }

public Q_SLOTS:  // NOLINT(readability-redundant-access-specifiers)
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   platform::DBusMenuItem& layout);
    QList<platform::DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                               const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<platform::DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<platform::DBusMenuItemProperties>& updatedProps,
                                const QList<platform::DBusMenuItemNames>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Sends what changed since the panels last read the entries.
    void EntriesChanged();
    // Picks entry `id` once the call has been answered; false when there is no such entry.
    bool Pick(int id);
    void Refuse(const QString& what);

    QMenu& menu_;
    std::vector<QVariantMap> sent_;
    uint revision_ = 1;
};

}  // namespace platform
