#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace platform {
class SettingsStore;
}

namespace accounts {

// How the account reader and writer reach one section of the store: its stored names, or its
// names and values, in listing order, and single entries by stored name. The one place that
// knows which of the store's calls serve them.
class SectionRows {
public:
    SectionRows(platform::SettingsStore& store, QString app, QString section)
        : store_(store), app_(std::move(app)), section_(std::move(section)) {}

    // Visits the stored names in listing order until `visit` answers false.
    void forEachName(const std::function<bool(const QString&)>& visit) const;
    // Streams the stored names and values in listing order, from one snapshot of the store,
    // until `visit` answers false. `visit` must not change the store.
    void forEachRow(const std::function<bool(const QString& storedName,
                                             const QString& storedValue)>& visit) const;
    // The stored value under a stored name, "" when there is none.
    [[nodiscard]] QString value(const QString& storedName) const;
    void remove(const QString& storedName);
    void write(const QString& storedName, const QString& storedValue);

private:
    platform::SettingsStore& store_;
    QString app_;
    QString section_;
};

}  // namespace accounts
