// The program on a desktop without a notification area (run through scripts/e2e/run-under-x,
// whose icewm this test replaces with one without a tray): the Navigator stays shown, and once a
// notification area starts the icon docks in it and its menu works.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "LoggedOnE2E.h"
#include "Screenshot.h"
#include "TopWindow.h"
#include "TrayProbe.h"

namespace {

class NoTrayE2E : public LoggedOnE2E {
protected:
    void TearDown() override {
        LoggedOnE2E::TearDown();
        for (const auto& manager : managers_) {
            manager->terminate();
            if (!manager->waitForFinished(5000)) {
                manager->kill();
                manager->waitForFinished(5000);
            }
        }
    }

    // Replaces the running window manager with an icewm that has a notification area or not,
    // and waits until the tray is there or gone.
    void replaceWindowManager(bool withTray) {
        auto config = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(config->isValid());
        QFile preferences(config->filePath(QStringLiteral("preferences")));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        preferences.write(withTray ? "TaskBarEnableSystemTray=1\n" : "TaskBarEnableSystemTray=0\n");
        preferences.close();
        auto manager = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ICEWM_PRIVCFG"), config->path());
        env.insert(QStringLiteral("HOME"), config->path());
        manager->setProcessEnvironment(env);
        manager->setProcessChannelMode(QProcess::ForwardedChannels);
        manager->start(QStringLiteral("icewm"), {QStringLiteral("--replace")});
        ASSERT_TRUE(manager->waitForStarted(10000));
        managers_.push_back(std::move(manager));
        configs_.push_back(std::move(config));
        ASSERT_TRUE(waitFor([&] { return TrayProbe::TrayHostRunning() == withTray; }, 20000))
            << (withTray ? "no tray came" : "the tray did not go");
        // The new manager has taken the screen once its panel is up again.
        ASSERT_TRUE(waitFor([] { return TrayProbe::WorkArea().isValid(); }, 20000));
    }

private:
    std::vector<std::unique_ptr<QProcess>> managers_;
    std::vector<std::unique_ptr<QTemporaryDir>> configs_;
};

TEST_F(NoTrayE2E, TheNavigatorStaysShownUntilANotificationAreaStartsAndTakesTheIcon) {
    replaceWindowManager(false);
    startAndLogOn();
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0) << "without a notification area the Navigator must stay reachable";
    waitForDocked(dockedTop(false, settledWidth(navigator)));
    EXPECT_EQ(TrayProbe::IconOf(program->pid()).window, 0);
    EXPECT_FALSE(saveScreenshot(QStringLiteral("no-tray-navigator-shown")).isEmpty());

    replaceWindowManager(true);
    const TrayProbe::DockedIcon icon = waitForIcon();
    ASSERT_NE(icon.window, 0) << "the icon did not dock in the notification area that started";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("tray-started-icon-docks")).isEmpty());
    exitThroughTheMenu(icon);
}

}  // namespace
