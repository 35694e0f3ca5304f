// The logged-on program in icewm's notification area (run through scripts/e2e/run-under-x): the
// icon, its menu, the Navigator docked to its edge, the close box, and the icon coming back when
// the window manager restarts its tray.
#include <gtest/gtest.h>

#include <QProcess>

#include <memory>

#include "ArkeloProcess.h"
#include "Screenshot.h"
#include "SeededUser.h"
#include "TopWindow.h"
#include "TrayProbe.h"
#include "XKeys.h"

namespace {

const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("s3cret!Pw");
const QString kNavigator = QStringLiteral("arkelo Navigator");
constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;

class TrayE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_FALSE(ArkeloProcess::builtProgram().isEmpty()) << "no arkelo in this build";
        keyboard = XKeyboard::Open();
        ASSERT_NE(keyboard, nullptr) << "no X display with XTest";
        desktop = TopWindows::Open();
        ASSERT_NE(desktop, nullptr) << "no X display";
        SeedUser(home, kUser, kPassword);
    }

    void TearDown() override {
        screenshotIfFailed();
        program.reset();
    }

    void setGeneral(const QString& key, const QString& value) {
        home.store().SaveSetting(home.app(), kUser + QStringLiteral("_GENERAL"), key, value);
    }

    // Starts the program and logs on; answers the icon it then shows in the tray.
    TrayProbe::DockedIcon startLoggedOn() {
        program = std::make_unique<ArkeloProcess>(home);
        EXPECT_TRUE(program->start()) << program->errorText().toStdString();
        const qint64 logOn = desktop->waitForWindow(QStringLiteral("Log On (Arkelo)"), 20000);
        EXPECT_TRUE(logOn != 0 && desktop->activate(logOn)) << "no log-on window";
        EXPECT_TRUE(
            keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n")));
        TrayProbe::DockedIcon icon;
        EXPECT_TRUE(
            waitFor([&] { return (icon = TrayProbe::IconOf(program->pid())).window != 0; }, 20000))
            << "no icon in the notification area";
        return icon;
    }

    // Opens the tray menu with the right button and picks the entry by its mnemonic.
    void pick(const TrayProbe::DockedIcon& icon, const QString& mnemonic,
              const QString& screenshot = QString()) {
        TrayProbe::Click(icon.rect.center(), kRightButton);
        ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }))
            << "the right button opened no menu";
        if (!screenshot.isEmpty()) {
            EXPECT_FALSE(saveScreenshot(screenshot).isEmpty());
        }
        ASSERT_TRUE(keyboard->type(mnemonic));
        ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) == 0; }));
    }

    // The Navigator, once it shows docked where `expected` says.
    qint64 waitForDocked(const QRect& expected) {
        const qint64 window = desktop->waitForWindow(kNavigator, 20000);
        EXPECT_NE(window, 0) << "the Navigator was not shown";
        QRect framed;
        // One pixel either way: twips round to pixels.
        const auto near = [](int a, int b) { return qAbs(a - b) <= 1; };
        EXPECT_TRUE(waitFor([&] {
            framed = TrayProbe::FramedRect(window);
            return near(framed.left(), expected.left()) && near(framed.top(), expected.top()) &&
                   near(framed.right(), expected.right()) &&
                   near(framed.bottom(), expected.bottom());
        })) << "framed at "
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
            << ", not at " << expected.x() << "," << expected.y() << " " << expected.width() << "x"
            << expected.height();
        return window;
    }

    // Where the Navigator of `width` docks at the top of the screen: full height above the
    // taskbar, against the left or the right edge.
    static QRect dockedTop(bool left, int width) {
        const QRect work = TrayProbe::WorkArea();
        const QRect screen = TrayProbe::Screen();
        return {left ? 0 : screen.width() - width, 0, width, work.bottom() + 1};
    }

    void exitThroughTheMenu(const TrayProbe::DockedIcon& icon) {
        pick(icon, QStringLiteral("e"));
        const auto end = program->waitForExit(20000);
        ASSERT_TRUE(end.has_value()) << "\"&Exit\" did not end the program";
        EXPECT_EQ(end->code, 0) << end->describe().toStdString();
        EXPECT_EQ(home.pendingCommand(), QStringLiteral("SHUT_DOWN_COMPLETE"));
    }

    ArkeloHome home;
    std::unique_ptr<XKeyboard> keyboard;
    std::unique_ptr<TopWindows> desktop;
    std::unique_ptr<ArkeloProcess> program;
};

TEST_F(TrayE2E, TheMenuShowsTheNavigatorDockedRightAtFullHeightAboveTheTaskbar) {
    const TrayProbe::DockedIcon icon = startLoggedOn();
    EXPECT_EQ(desktop->find(kNavigator), 0) << "the Navigator waits hidden";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("tray-icon")).isEmpty());
    pick(icon, QStringLiteral("s"), QStringLiteral("tray-menu"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    const int width = TrayProbe::FramedRect(navigator).width();
    waitForDocked(dockedTop(false, width));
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
    waitForDocked(dockedTop(true, TrayProbe::FramedRect(navigator).width()));
    EXPECT_TRUE(waitFor([&] { return TrayProbe::HasState(navigator, "_NET_WM_STATE_ABOVE"); }))
        << "not kept above the other windows";
    EXPECT_EQ(TrayProbe::PopupMenuOf(program->pid()), 0) << "no menu while unlocked";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-docked-left-on-top")).isEmpty());

    ASSERT_TRUE(desktop->windows().Close(navigator));
    EXPECT_TRUE(desktop->waitForNoWindow(kNavigator)) << "the close box did not hide it";
    EXPECT_FALSE(waitFor([&] { return !program->running(); }, 2000)) << "the close box ended it";
    EXPECT_NE(TrayProbe::IconOf(program->pid()).window, 0) << "the icon stays";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-closed-icon-stays")).isEmpty());
    exitThroughTheMenu(icon);
}

TEST_F(TrayE2E, TheHeartbeatKeepsTheShownNavigatorAtItsEdgeAndInItsHalf) {
    const TrayProbe::DockedIcon icon = startLoggedOn();
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    const int width = TrayProbe::FramedRect(navigator).width();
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
    waitForDocked({left, 0, shortened.width(), shortened.height()});

    // Dragged into the lower half: docked there at half height above the taskbar.
    const QRect work = TrayProbe::WorkArea();
    ASSERT_TRUE(TrayProbe::MoveFrame(navigator, {left - 200, screen.height() / 2 + 100}));
    const int half = screen.height() / 2;
    waitForDocked({left, half, shortened.width(), work.bottom() + 1 - half});
    EXPECT_FALSE(saveScreenshot(QStringLiteral("navigator-docked-lower-half")).isEmpty());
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
