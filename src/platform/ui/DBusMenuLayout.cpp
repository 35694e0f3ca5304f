/*
 * Translates QAction state into dbusmenu property maps and the layout tree. DBusMenuLabel rewrites
 * Qt's '&' mnemonic markup into the underscore form. DBusMenuProperties adds enabled and visible
 * only when they are false. DBusMenuFiltered trims a map to the requested names. DBusMenuLayout
 * builds either one entry or the root with a single level of children.
 */
#include "platform/ui/DBusMenuLayout.h"

#include <QAction>

namespace platform {

QString DBusMenuLabel(const QString& caption) {
    QString label;
    label.reserve(caption.size() + 1);
    bool marked = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('_')) {
            // A literal underscore is doubled so it is not read as a mnemonic: "a_b" becomes
            // "a__b".
            label += QStringLiteral("__");
        } else if (c != QLatin1Char('&') || i + 1 == caption.size()) {
            // A closing '&' marks nothing: it is shown as it is.
            label += c;
        } else if (caption.at(i + 1) == QLatin1Char('&')) {
            // "&&" stands for one literal '&', so "A&&B" becomes "A&B" and the second '&' is
            // skipped.
            label += c;
            ++i;
        } else if (!marked) {
            // The first lone '&' becomes the mnemonic marker: "&File" becomes "_File".
            label += QLatin1Char('_');
            marked = true;
        }
        // Qt underlines only the first mnemonic; a later '&' is dropped as Qt drops it.
    }
    return label;
}

QVariantMap DBusMenuProperties(const QAction& action) {
    QVariantMap properties;
    if (action.isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), DBusMenuLabel(action.text()));
        if (action.isCheckable()) {
            properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            properties.insert(QStringLiteral("toggle-state"), action.isChecked() ? 1 : 0);
        }
    }
    if (!action.isEnabled()) {
        properties.insert(QStringLiteral("enabled"), false);
    }
    if (!action.isVisible()) {
        properties.insert(QStringLiteral("visible"), false);
    }
    return properties;
}

QVariantMap DBusMenuFiltered(const QVariantMap& properties, const QStringList& names) {
    // An empty name list asks for every property, so the map is returned unchanged.
    if (names.isEmpty()) {
        return properties;
    }
    QVariantMap kept;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (names.contains(it.key())) {
            kept.insert(it.key(), it.value());
        }
    }
    return kept;
}

bool DBusMenuLayout(const QList<QAction*>& actions, int parentId, int depth,
                    const QStringList& names, DBusMenuItem& layout) {
    // Reset first, so a rejected parent leaves an empty item rather than old content.
    layout = DBusMenuItem{};
    if (parentId != 0) {
        // The menu's entries have no entries under them.
        if (parentId < DBusMenuIdOf(0) || parentId > DBusMenuIdOf(actions.size() - 1)) {
            return false;
        }
        layout.id = parentId;
        layout.properties = DBusMenuFiltered(DBusMenuProperties(*actions.at(parentId - 1)), names);
        return true;
    }
    layout.properties =
        DBusMenuFiltered({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    // Depth 0 returns the root alone. Any other depth, including a negative one, adds exactly one
    // level, since no entry has entries under it.
    if (depth == 0) {
        return true;
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        layout.children.push_back(
            {DBusMenuIdOf(i), DBusMenuFiltered(DBusMenuProperties(*actions.at(i)), names), {}});
    }
    return true;
}

}  // namespace platform
