/*
 * Keeps key and value pairs in a vector in the order they were added. Add, Remove and Item all go
 * through find, a linear scan that matches keys without regard to letter case, so each lookup
 * takes time in proportion to the count.
 */
#include "core/KeyedCollection.h"

#include <algorithm>

std::vector<std::pair<QString, QVariant>>::const_iterator KeyedCollection::find(
    const QString& key) const {
    return std::find_if(items_.begin(), items_.end(), [&key](const auto& entry) {
        return QString::compare(entry.first, key, Qt::CaseInsensitive) == 0;
    });
}

bool KeyedCollection::Add(const QVariant& item, const QString& key) {
    // A key that differs only in letter case counts as taken: after Add(y, "KEY"), Add(x, "Key")
    // answers false. So each key matches at most one entry.
    if (find(key) != items_.end()) {
        return false;
    }
    items_.emplace_back(key, item);
    return true;
}

bool KeyedCollection::Remove(const QString& key) {
    const auto found = find(key);
    if (found == items_.end()) {
        return false;
    }
    items_.erase(found);
    return true;
}

std::optional<QVariant> KeyedCollection::Item(const QString& key) const {
    const auto found = find(key);
    return found == items_.end() ? std::nullopt : std::optional<QVariant>(found->second);
}

std::vector<QVariant> KeyedCollection::Items() const {
    std::vector<QVariant> values(items_.size());
    std::transform(items_.begin(), items_.end(), values.begin(),
                   [](const auto& entry) { return entry.second; });
    return values;
}
