/*
 * Starts icewm replacements for the window manager, each with a temporary config directory whose
 * preferences file turns the notification area on or off. Each process and its directory stay
 * alive together until destruction. The destructor then terminates every manager and kills any
 * that has not finished within five seconds. replace waits through TrayProbe until the tray
 * matches the request and a valid work area is published.
 */
#include "WindowManagers.h"

#include <gtest/gtest.h>

#include <QFile>

#include "TopWindow.h"
#include "TrayProbe.h"

// Managers are stopped in the order they were started. A kill is used only when terminate is not
// obeyed.
WindowManagers::~WindowManagers() {
    for (const auto& manager : managers_) {
        manager->terminate();
        if (!manager->waitForFinished(5000)) {
            manager->kill();
            manager->waitForFinished(5000);
        }
    }
}

void WindowManagers::replace(bool withTray) {
    auto config = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(config->isValid());
    QFile preferences(config->filePath(QStringLiteral("preferences")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(withTray ? "TaskBarEnableSystemTray=1\n" : "TaskBarEnableSystemTray=0\n");
    preferences.close();
    auto manager = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ICEWM_PRIVCFG and HOME both point at the temporary directory, so this manager reads the
    // preferences file written above.
    env.insert(QStringLiteral("ICEWM_PRIVCFG"), config->path());
    env.insert(QStringLiteral("HOME"), config->path());
    manager->setProcessEnvironment(env);
    manager->setProcessChannelMode(QProcess::ForwardedChannels);
    manager->start(QStringLiteral("icewm"), {QStringLiteral("--replace")});
    ASSERT_TRUE(manager->waitForStarted(10000));
    managers_.push_back(std::move(manager));
    // The directory is kept as long as the process, since QTemporaryDir deletes it when destroyed.
    configs_.push_back(std::move(config));
    // An ASSERT here returns only from replace, not from the calling test.
    ASSERT_TRUE(waitFor([&] { return TrayProbe::TrayHostRunning() == withTray; }, 20000))
        << (withTray ? "no tray came" : "the tray did not go");
    ASSERT_TRUE(waitFor([] { return TrayProbe::WorkArea().isValid(); }, 20000));
}
