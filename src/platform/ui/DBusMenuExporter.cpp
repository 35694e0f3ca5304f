/*
 * Serves one flat QMenu over D-Bus through QDBusContext. An entry's id comes from its position in
 * menu_, and entryOf turns an id back into an action by subtracting DBusMenuIdOf(0). The
 * constructor records each action's properties in sent_ and listens to each action's changed
 * signal. EntriesChanged compares fresh properties with sent_ and emits only the differences,
 * along with a new revision. Panel clicks go through Pick, which defers the trigger to the event
 * loop. Bad ids are refused with a D-Bus error only while a D-Bus call is in progress.
 */
#include "platform/ui/DBusMenuExporter.h"

#include <QAction>
#include <QDBusError>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

// The entry with D-Bus id `id`; null when the menu has none.
QAction* entryOf(const QMenu& menu, int id) {
    const QList<QAction*> actions = menu.actions();
    // Position is the offset from the first entry's id: id DBusMenuIdOf(0)+2 is the third action,
    // and ids below that base or past the end give null.
    const qsizetype index = id - DBusMenuIdOf(0);
    return index >= 0 && index < actions.size() ? actions.at(index) : nullptr;
}

}  // namespace

DBusMenuExporter::DBusMenuExporter(QMenu& menu) : menu_(menu) {
    RegisterDBusMenuTypes();
    const QList<QAction*> actions = menu_.actions();
    for (const QAction* action : actions) {
        sent_.push_back(DBusMenuProperties(*action));
        // Any change in any watched action reruns the full comparison in EntriesChanged.
        connect(action, &QAction::changed, this, &DBusMenuExporter::EntriesChanged);
    }
}

bool DBusMenuExporter::Export(QDBusConnection bus) {
    return bus.registerObject(Path(), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties);
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuItem& layout) {
    // A parent id with no entry gets an InvalidArgs reply when called over D-Bus, and the current
    // revision is returned either way.
    if (!DBusMenuLayout(menu_.actions(), parentId, recursionDepth, propertyNames, layout)) {
        Refuse(QStringLiteral("no menu entry ") + QString::number(parentId));
    }
    return revision_;
}

QList<DBusMenuItemProperties> DBusMenuExporter::GetGroupProperties(
    const QList<int>& ids, const QStringList& propertyNames) {
    QList<DBusMenuItemProperties> answer;
    const QList<QAction*> actions = menu_.actions();
    // No ids: every entry, as the protocol asks.
    QList<int> wanted = ids;
    if (wanted.isEmpty()) {
        for (qsizetype i = 0; i < actions.size(); ++i) {
            wanted.append(DBusMenuIdOf(i));
        }
    }
    for (const int id : wanted) {
        // Requested ids with no entry are left out of the answer and raise no error.
        if (const QAction* action = entryOf(menu_, id)) {
            answer.append({id, DBusMenuFiltered(DBusMenuProperties(*action), propertyNames)});
        }
    }
    return answer;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    const QAction* action = entryOf(menu_, id);
    if (action == nullptr) {
        Refuse(QStringLiteral("no menu entry ") + QString::number(id));
        // Once an error reply has been sent, Qt drops the slot's return value, so this 0 only
        // satisfies the return type.
        return QDBusVariant(QVariant(0));
    }
    const QVariantMap properties = DBusMenuProperties(*action);
    if (!properties.contains(name)) {
        Refuse(QStringLiteral("no property ") + name);
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(properties.value(name));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant& /*data*/,
                             uint /*timestamp*/) {
    // Any event id other than "clicked" is accepted and ignored.
    if (eventId == QStringLiteral("clicked") && !Pick(id)) {
        Refuse(QStringLiteral("no menu entry ") + QString::number(id));
    }
}

QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events) {
        // Only clicked events naming a missing entry are reported; other events never appear in
        // the list.
        if (event.eventId == QStringLiteral("clicked") && !Pick(event.id)) {
            idErrors.append(event.id);
        }
    }
    return idErrors;
}

bool DBusMenuExporter::AboutToShow(int /*id*/) {
    // The entries are always current: the panel need not read them again.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (const int id : ids) {
        // Id 0 is the root and is always valid. The empty return says no entry needs to be read
        // again.
        if (id != 0 && entryOf(menu_, id) == nullptr) {
            idErrors.append(id);
        }
    }
    return {};
}

void DBusMenuExporter::EntriesChanged() {
    const QList<QAction*> actions = menu_.actions();
    QList<DBusMenuItemProperties> updated;
    QList<DBusMenuItemNames> removed;
    // Keeps one map per current action. A new slot starts empty, so a newly added action always
    // differs and is sent whole; slots past the end are cut off.
    sent_.resize(static_cast<size_t>(actions.size()));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QVariantMap now = DBusMenuProperties(*actions.at(i));
        QVariantMap& before = sent_.at(static_cast<size_t>(i));
        if (now == before) {
            continue;
        }
        QStringList gone;
        // Keys present before but missing now are reported as removed. Re-enabling an action drops
        // its "enabled": false, so "enabled" is listed here.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!now.contains(it.key())) {
                gone.append(it.key());
            }
        }
        updated.append({DBusMenuIdOf(i), now});
        if (!gone.isEmpty()) {
            removed.append({DBusMenuIdOf(i), gone});
        }
        before = std::move(now);
    }
    // When nothing changed, no signal goes out and the revision stays the same.
    if (updated.isEmpty()) {
        return;
    }
    Q_EMIT ItemsPropertiesUpdated(updated, removed);
    // The revision rises before the signal, so a following GetLayout returns the new number;
    // parent 0 means the whole menu.
    Q_EMIT LayoutUpdated(++revision_, 0);
}

bool DBusMenuExporter::Pick(int id) {
    QAction* action = entryOf(menu_, id);
    if (action == nullptr) {
        return false;
    }
    // A separator, or a disabled or hidden entry, still exists, so the click is reported as
    // accepted but nothing is triggered.
    if (action->isSeparator() || !action->isEnabled() || !action->isVisible()) {
        return true;
    }
    // After the answer: the entry may open a dialog that waits for the user, and the panel
    // must not wait with it.
    QTimer::singleShot(0, action, [entry = QPointer<QAction>(action)] {
        if (entry) {
            entry->trigger();
        }
    });
    return true;
}

void DBusMenuExporter::Refuse(const QString& what) {
    // A direct C++ call has no D-Bus message to answer, so the refusal is silent then.
    if (calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, what);
    }
}

}  // namespace platform
