// The running program's heartbeat on a real X display with icewm (run through
// scripts/e2e/run-under-x): the command channel written by this test, another process, and the
// window that asked to come forward, which is ours even where another program's window has a
// caption that begins the same way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HelperWindow.h"
#include "LoggedOnE2E.h"
#include "XProbe.h"

namespace {

const QString kPreferences = QStringLiteral("Preferences");

class HeartbeatE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        startAndLogOn();
        if (HasFatalFailure()) {
            return;
        }
        // Logged on: the heartbeat consumes what it reads.
        home.sendCommand(QStringLiteral("LOAD_TREE"));
        ASSERT_TRUE(consumed());
    }

    void TearDown() override {
        LoggedOnE2E::TearDown();
        helpers.clear();
    }

    // Waits until the heartbeat has read the channel empty.
    [[nodiscard]] bool consumed() {
        return waitFor([&] { return home.pendingCommand().isEmpty(); }, 10000);
    }

    // Another program's window with that caption, shown and made the active window.
    qint64 helperInFront(const QString& caption) {
        helpers.push_back(std::make_unique<HelperWindow>(caption));
        const qint64 window = helpers.back()->handle();
        EXPECT_NE(window, 0) << "the helper did not come up";
        EXPECT_TRUE(desktop->activate(window));
        return window;
    }

    std::vector<std::unique_ptr<HelperWindow>> helpers;
};

TEST_F(HeartbeatE2E, EveryWordFromAnotherProcessActs) {
    ASSERT_EQ(desktop->find(kNavigator), 0) << "hidden after the log-on";

    home.sendCommand(QStringLiteral("SHOW_ABOUT"));
    ASSERT_TRUE(consumed());
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    ASSERT_TRUE(waitFor([&] {
        const QString left = home.pendingCommand();
        return left.isEmpty() || left == QStringLiteral("SET_FOCUS");
    }));

    home.sendCommand(QStringLiteral("GLOBAL_PREF"));
    const qint64 preferences = desktop->waitForWindow(kPreferences, 20000);
    ASSERT_NE(preferences, 0);
    EXPECT_TRUE(consumed());

    // The shown Navigator is brought forward by its own window.
    const qint64 other = helperInFront(QStringLiteral("arkelo Navigator - notes.txt"));
    ASSERT_EQ(ActiveWindow(), other);
    home.sendCommand(QStringLiteral("SET_FOCUS"));
    EXPECT_TRUE(waitFor([&] { return ActiveWindow() == navigator; }))
        << "the Navigator did not come forward";
    EXPECT_TRUE(consumed());

    shutDownThroughCommand(*program);
}

TEST_F(HeartbeatE2E, TheWindowThatAskedComesForwardNotAnotherProgramsOfTheSameName) {
    // Other programs' windows whose captions begin as ours does, one older and one newer than
    // ours, so that whatever order the desktop lists them in, one comes before ours.
    const qint64 older = helperInFront(QStringLiteral("Preferences - another program"));
    home.sendCommand(QStringLiteral("GLOBAL_PREF"));
    const qint64 preferences = desktop->waitForWindow(kPreferences, 20000);
    ASSERT_NE(preferences, 0);
    ASSERT_TRUE(consumed());
    const qint64 newer = helperInFront(QStringLiteral("Preferences of yet another program"));
    ASSERT_EQ(ActiveWindow(), newer);

    // The hidden Navigator kept the request; once it is shown, the next tick acts on it.
    home.sendCommand(QStringLiteral("SHOW"));
    ASSERT_NE(desktop->waitForWindow(kNavigator, 20000), 0);
    EXPECT_TRUE(waitFor([&] { return ActiveWindow() == preferences; }))
        << "our \"Preferences\" did not come forward";
    EXPECT_NE(ActiveWindow(), older);
    EXPECT_NE(ActiveWindow(), newer);
    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

}  // namespace
