#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class QAction;

namespace platform {

// One entry of a menu as com.canonical.dbusmenu describes it: its id, its properties and the
// entries under it. The root, id 0, holds the menu's entries.
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
    std::vector<DBusMenuItem> children;
};

// A Qt caption with its mnemonic marked the D-Bus menus' way: the first '&' before a character
// becomes '_', "&&" a plain '&', and a '_' of the caption is doubled so that it stays a '_'.
QString DBusMenuLabel(const QString& caption);

// What a host needs to draw one entry. Properties at the protocol's default value are left out,
// except the tick state of an entry that has one.
QVariantMap DBusMenuProperties(const QAction& action);

// The id of the menu's entry at `index`; entry ids start at 1 after the root.
constexpr int DBusMenuIdOf(qsizetype index) {
    return static_cast<int>(index) + 1;
}

// The menu's layout under `parentId` (0 for the whole menu), `depth` levels deep (-1 every
// level, 0 the entry alone), each entry with only the properties `names` lists (all when
// empty). False when the menu has no entry `parentId`.
bool DBusMenuLayout(const QList<QAction*>& actions, int parentId, int depth,
                    const QStringList& names, DBusMenuItem& layout);

// Keeps only the properties that `names` lists; all when it is empty.
QVariantMap DBusMenuFiltered(const QVariantMap& properties, const QStringList& names);

}  // namespace platform
