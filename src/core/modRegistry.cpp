#include "core/modRegistry.h"

#include <exception>

#include "platform/store/SettingsStore.h"

// A registry key path maps onto the store like this: the application is the root key's name
// ("HKEY_LOCAL_MACHINE"), the section is the whole key path as given ("SOFTWARE\Vendor\App",
// backslashes kept), and the key is the value name. Section and key names match without regard
// to case, as registry keys and value names do. The store holds text only, so every value is a
// string value. An empty key path or value name cannot be stored: writing one fails, and
// reading one answers the default.
namespace modRegistry {
namespace {

// LocalMachine is the only root key.
QString rootName(RootKey /*hKey*/) {
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString storePath(RootKey /*hKey*/) {
    return platform::defaultMachineStorePath();
}

QString beforeFirstNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace

QString RegGetString(RootKey hKey, const QString& psKeyPath, const QString& psValueName,
                     const QString& psDefault) {
    try {
        // Read-only, so that a missing store (or its folder) is never created by a reader.
        const platform::SettingsStore store(storePath(hKey),
                                            platform::SettingsStore::OpenMode::ReadOnly);
        const QString value = store.GetSetting(rootName(hKey), psKeyPath, psValueName, psDefault);
        return value == psDefault ? psDefault : beforeFirstNul(value);
    } catch (const std::exception&) {
        return psDefault;
    }
}

bool RegSetString(RootKey hKey, const QString& psKeyPath, const QString& psValueName,
                  const QString& psText) {
    try {
        platform::SettingsStore store(storePath(hKey), platform::SettingsStore::OpenMode::Shared);
        store.SaveSetting(rootName(hKey), psKeyPath, psValueName, psText);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace modRegistry
