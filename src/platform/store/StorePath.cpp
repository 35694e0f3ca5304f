/*
 * Chooses where the user's store and the machine-wide store live: a non-empty environment variable
 * wins, otherwise a fixed location is used.
 */
#include <QDir>
#include <QStandardPaths>

#include "platform/store/SettingsStore.h"

namespace platform {

QString defaultStorePath() {
    QString overridden = qEnvironmentVariable("ARKELO_STORE");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to the home folder's .config, so home /home/u
    // gives /home/u/.config/arkelo/settings.sqlite.
    if (config.isEmpty()) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/arkelo/settings.sqlite");
}

QString defaultMachineStorePath() {
    const QString overridden = qEnvironmentVariable("ARKELO_MACHINE_STORE");
    return overridden.isEmpty() ? QStringLiteral("/var/lib/arkelo/machine.sqlite") : overridden;
}

}  // namespace platform
