#pragma once

#include <QString>

#include <functional>
#include <utility>

#include "platform/store/SettingsStore.h"

namespace accounts {

// How the account reader and writer reach one section of the store: its stored names, or its
// names and values, in listing order, and single entries by stored name or entry number. The one
// place that knows which of the store's calls serve them.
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

    // ---- By entry number, for reading or replacing the whole section in one transaction ----
    // 0 when the section does not exist.
    [[nodiscard]] qint64 sectionId() const { return store_.SectionId(app_, section_); }
    // Every stored name with its entry number, in listing order, in one statement.
    void forEachNumberedName(
        qint64 sectionId, const std::function<void(qint64 entryId, const QString&)>& visit) const;
    // Streams the stored values of the entries numbered up to `lastEntryId`, as bytes, until
    // `visit` answers false. `visit` must not change the store.
    void forEachValue(
        qint64 sectionId, qint64 lastEntryId,
        const std::function<bool(qint64 entryId, platform::StoredBytes)>& visit) const;
    [[nodiscard]] QString valueOf(qint64 entryId) const { return store_.GetValue(entryId); }
    // Creates the section when missing.
    qint64 ensureSection() { return store_.EnsureSection(app_, section_); }
    void removeNumbered(qint64 sectionId, qint64 firstEntryId, qint64 lastEntryId) {
        store_.RemoveEntries(sectionId, firstEntryId, lastEntryId);
    }
    void write(qint64 sectionId, const platform::SettingsStore::PreparedEntry& entry) {
        store_.WriteEntry(sectionId, entry);
    }
    bool replace(qint64 sectionId, qint64 entryId,
                 const platform::SettingsStore::PreparedEntry& entry) {
        return store_.ReplaceEntry(sectionId, entryId, entry);
    }
    // False, changing nothing, when the section holds a name that matches the entry's.
    bool add(qint64 sectionId, const platform::SettingsStore::PreparedEntry& entry) {
        return store_.AddEntry(sectionId, entry);
    }

private:
    platform::SettingsStore& store_;
    QString app_;
    QString section_;
};

}  // namespace accounts
