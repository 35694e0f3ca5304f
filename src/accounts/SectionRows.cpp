#include "accounts/SectionRows.h"

#include "platform/store/SettingsStore.h"

namespace accounts {

void SectionRows::forEachName(const std::function<bool(const QString&)>& visit) const {
    store_.ForEachKey(app_, section_, visit);
}

QString SectionRows::value(const QString& storedName) const {
    return store_.GetSetting(app_, section_, storedName, QString());
}

void SectionRows::remove(const QString& storedName) {
    store_.DeleteSetting(app_, section_, storedName);
}

void SectionRows::write(const QString& storedName, const QString& storedValue) {
    store_.SaveSetting(app_, section_, storedName, storedValue);
}

}  // namespace accounts
