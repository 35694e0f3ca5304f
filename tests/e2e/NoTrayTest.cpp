// The program on a desktop without a notification area (run through scripts/e2e/run-under-x,
// whose icewm this test replaces with one without a tray): the Navigator stays shown, and once a
// notification area starts the icon docks in it and its menu works.
#include <gtest/gtest.h>

#include <memory>

#include "LoggedOnE2E.h"
#include "Screenshot.h"
#include "TopWindow.h"
#include "TrayProbe.h"
#include "WindowManagers.h"

namespace {

class NoTrayE2E : public LoggedOnE2E {
protected:
    void TearDown() override {
        LoggedOnE2E::TearDown();
        managers_.reset();
    }

    void replaceWindowManager(bool withTray) { managers_->replace(withTray); }

private:
    std::unique_ptr<WindowManagers> managers_ = std::make_unique<WindowManagers>();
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
