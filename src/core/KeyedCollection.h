#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

// A keyed dictionary of texts; keys compare exactly.
using KeyedDictionary = QHash<QString, QString>;

// An ordered collection of values under keys that ignore letter case.
class KeyedCollection {
public:
    // False when the key is taken.
    bool Add(const QVariant& item, const QString& key);
    // False when there is no such key.
    bool Remove(const QString& key);
    [[nodiscard]] std::optional<QVariant> Item(const QString& key) const;
    [[nodiscard]] qsizetype Count() const { return static_cast<qsizetype>(items_.size()); }
    // The values in the order they were added.
    [[nodiscard]] std::vector<QVariant> Items() const;

private:
    [[nodiscard]] std::vector<std::pair<QString, QVariant>>::const_iterator find(
        const QString& key) const;

    std::vector<std::pair<QString, QVariant>> items_;
};
