/*
 * Forwards each section call to the settings store. The calls that go by name add the application
 * and section names; the calls by section number pass the number straight through.
 */
#include "accounts/SectionRows.h"

#include "platform/store/SettingsStore.h"

namespace accounts {

void SectionRows::forEachName(const std::function<bool(const QString&)>& visit) const {
    store_.ForEachKey(app_, section_, visit);
}

void SectionRows::forEachRow(
    const std::function<bool(const QString& storedName, const QString& storedValue)>& visit) const {
    // Splits the store's entry into the visitor's name and value and passes the visitor's answer
    // back, so a false one ends the store's walk.
    store_.ForEachEntry(app_, section_, [&](const platform::StoredEntry& entry) {
        return visit(entry.key, entry.value);
    });
}

void SectionRows::forEachNumberedName(
    qint64 sectionId, const std::function<void(qint64 entryId, const QString&)>& visit) const {
    store_.ForEachKeyIn(sectionId, visit);
}

void SectionRows::forEachValue(
    qint64 sectionId, qint64 lastEntryId,
    const std::function<bool(qint64 entryId, platform::StoredBytes)>& visit) const {
    store_.ForEachValueIn(sectionId, lastEntryId, visit);
}

QString SectionRows::value(const QString& storedName) const {
    // An empty default, so a missing name reads as "".
    return store_.GetSetting(app_, section_, storedName, QString());
}

void SectionRows::remove(const QString& storedName) {
    store_.DeleteSetting(app_, section_, storedName);
}

void SectionRows::write(const QString& storedName, const QString& storedValue) {
    store_.SaveSetting(app_, section_, storedName, storedValue);
}

}  // namespace accounts
