#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace platform {
class SettingsStore;
}

namespace accounts {

// How the account reader and writer reach one section of the store: its stored names in listing
// order, and single values by stored name. Kept to these few calls so that the store's own
// streaming and snapshot reads can take their place here alone.
class SectionRows {
public:
    SectionRows(platform::SettingsStore& store, QString app, QString section)
        : store_(store), app_(std::move(app)), section_(std::move(section)) {}

    // Visits the stored names in listing order until `visit` answers false.
    void forEachName(const std::function<bool(const QString&)>& visit) const;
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
