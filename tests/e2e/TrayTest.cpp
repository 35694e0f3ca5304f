// The logged-on program in icewm's notification area (run through scripts/e2e/run-under-x): the
// icon, its menu, the Navigator docked to its edge, the close box, and the icon coming back when
// the window manager restarts its tray.
#include <gtest/gtest.h>

#include <QProcess>

#include "LoggedOnE2E.h"
#include "Screenshot.h"
#include "StrutPanel.h"
#include "TopWindow.h"
#include "TrayProbe.h"

namespace {

class TrayE2E : public LoggedOnE2E {
protected:
    // The stored docking edge; empty while nothing has written it.
    QString edge() {
        return home.store().GetSetting(home.app(), kUser + QStringLiteral("_GENERAL"),
                                       QStringLiteral("NAV_SCREEN_POS"));
    }
};

TEST_F(TrayE2E, TheMenuShowsTheNavigatorDockedRightAtFullHeightAboveTheTaskbar) {
    const TrayProbe::DockedIcon icon = startLoggedOn();
    EXPECT_EQ(desktop->find(kNavigator), 0) << "the Navigator waits hidden";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("tray-icon")).isEmpty());
    pick(icon, QStringLiteral("s"), QStringLiteral("tray-menu"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    const int width = settledWidth(navigator);
    waitForDocked(dockedTop(false, width));
    EXPECT_EQ(edge(), QString()) << "showing it is no drag across the middle";
    EXPECT_FALSE(TrayProbe::HasState(navigator, "_NET_WM_STATE_ABOVE"));
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-docked-right")).isEmpty());
    exitThroughTheMenu(icon);
}

TEST_F(TrayE2E, ADoubleClickShowsItDockedLeftOnTopAndTheCloseBoxOnlyHides) {
    setGeneral(QStringLiteral("NAV_SCREEN_POS"), QStringLiteral("left"));
    setGeneral(QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QStringLiteral("True"));
    const TrayProbe::DockedIcon icon = startLoggedOn();
    TrayProbe::Click(icon.rect.center(), kLeftButton, 2);
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0) << "the double-click did not show the Navigator";
    waitForDocked(dockedTop(true, settledWidth(navigator)));
    EXPECT_TRUE(waitFor([&] { return TrayProbe::HasState(navigator, "_NET_WM_STATE_ABOVE"); }))
        << "not kept above the other windows";
    EXPECT_EQ(TrayProbe::PopupMenuOf(program->pid()), 0) << "no menu while unlocked";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-docked-left-on-top")).isEmpty());

    ASSERT_TRUE(desktop->windows().Close(navigator));
    EXPECT_TRUE(desktop->waitForNoWindow(kNavigator)) << "the close box did not hide it";
    EXPECT_FALSE(waitFor([&] { return !program->running(); }, 2000)) << "the close box ended it";
    EXPECT_EQ(desktop->find(kNavigator), 0) << "shown again, or left minimised in the taskbar";
    EXPECT_NE(TrayProbe::IconOf(program->pid()).window, 0) << "the icon stays";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-closed-icon-stays")).isEmpty());
    exitThroughTheMenu(icon);
}

TEST_F(TrayE2E, TheHeartbeatKeepsTheShownNavigatorAtItsEdgeAndInItsHalf) {
    const TrayProbe::DockedIcon icon = startLoggedOn();
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    const int width = settledWidth(navigator);
    waitForDocked(dockedTop(false, width));

    // Dragged a little inside the right half and made shorter: back at the edge and at the
    // top, as short as it was left.
    const QRect screen = TrayProbe::Screen();
    const QRect docked = TrayProbe::FramedRect(navigator);
    ASSERT_TRUE(TrayProbe::MoveFrame(navigator, {screen.width() - width - 200, 100}, {width, 300}));
    QRect shortened;
    ASSERT_TRUE(waitFor([&] {
        shortened = TrayProbe::FramedRect(navigator);
        return shortened.height() < docked.height() - 200;
    })) << "the window manager did not size it";
    // The size asked for is the inner one: the frame comes on top of it.
    const int left = screen.width() - shortened.width();
    waitForDocked({left, TrayProbe::WorkArea().top(), shortened.width(), shortened.height()});

    // Dragged into the lower half: docked there at half height above the taskbar.
    const QRect work = TrayProbe::WorkArea();
    ASSERT_TRUE(TrayProbe::MoveFrame(navigator, {left - 200, screen.height() / 2 + 100}));
    const int half = screen.height() / 2;
    waitForDocked({left, half, shortened.width(), work.bottom() + 1 - half});
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-docked-lower-half")).isEmpty());
    exitThroughTheMenu(icon);
}

TEST_F(TrayE2E, UnderATopPanelTheNavigatorDocksBelowItWithItsTitleBarFree) {
    constexpr int kPanelHeight = 27;
    const StrutPanel panel(kPanelHeight);
    ASSERT_TRUE(panel.shown());
    ASSERT_TRUE(waitFor([] { return TrayProbe::WorkArea().top() == kPanelHeight; }))
        << "the window manager left no room for the panel";
    const TrayProbe::DockedIcon icon = startLoggedOn();
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    const int width = settledWidth(navigator);
    const qint64 docked = waitForDocked(dockedTop(false, width));
    EXPECT_GE(TrayProbe::FramedRect(docked).top(), kPanelHeight)
        << "its title bar lies under the panel";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-docked-below-top-panel")).isEmpty());
    exitThroughTheMenu(icon);
}

TEST_F(TrayE2E, DraggingTheNavigatorAcrossTheMiddleSwitchesItsEdge) {
    const TrayProbe::DockedIcon icon = startLoggedOn();
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    const int width = settledWidth(navigator);
    waitForDocked(dockedTop(false, width));

    // Held where the drag leaves it, as the pointer holds it, until a heartbeat takes the drag:
    // the tick after a re-dock gives the Navigator the focus and tests no drag.
    const auto drag = [&](int left, const QString& edgeAfter) {
        return waitFor(
            [&] {
                TrayProbe::MoveFrame(navigator, {left, 0});
                return edge() == edgeAfter;
            },
            10000);
    };
    const QRect screen = TrayProbe::Screen();
    ASSERT_TRUE(drag(screen.width() / 2 - 100, QStringLiteral("LEFT")));
    waitForDocked(dockedTop(true, width));
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-dragged-left")).isEmpty());
    ASSERT_TRUE(drag(screen.width() / 2 + 100, QStringLiteral("RIGHT")));
    waitForDocked(dockedTop(false, width));
    exitThroughTheMenu(icon);
}

TEST_F(TrayE2E, TheIconComesBackWhenTheWindowManagerRestartsItsTray) {
    const TrayProbe::DockedIcon before = startLoggedOn();
    ASSERT_EQ(QProcess::execute(QStringLiteral("icewm"), {QStringLiteral("--restart")}), 0);
    TrayProbe::DockedIcon after;
    ASSERT_TRUE(waitFor(
        [&] {
            after = TrayProbe::IconOf(program->pid());
            return after.window != 0 && after.embedder != before.embedder;
        },
        20000))
        << "the icon did not come back in the restarted tray";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("tray-icon-after-restart")).isEmpty());
    ASSERT_TRUE(program->running());
    // Its menu still works from the new tray.
    pick(after, QStringLiteral("s"));
    EXPECT_NE(desktop->waitForWindow(kNavigator, 20000), 0);
    exitThroughTheMenu(after);
}

}  // namespace
