// Showing, hiding and docking the Navigator, its repaint, resize and close box, on the offscreen
// screen (no taskbar, no window frames).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "NavigatorTestSupport.h"
#include "UsersTestSupport.h"
#include "admin/frmPreferences.h"
#include "core/clsUtil.h"
#include "navigator/TovrinTrayIcon.h"
#include "platform/ui/Twips.h"

namespace {

// Drives the logged-on Navigator through its tray object on the offscreen screen. It checks where
// PosTovrinTray, ShowMe and HideMe leave it, what the close box and a resize do to the other
// windows, and how a repaint applies the lock and the stored always-on-top value.
// NavigatorDocking's SetUp logs ann on, loads the Navigator and reads the screen size and taskbar
// height in twips, and every expected place is computed from those numbers. Each setting is
// written under ann_GENERAL before the call whose reading of it is checked.
const QString kGeneral = QStringLiteral("ann_GENERAL");

// The fixture keeps the screen size and taskbar height read in SetUp, so every expected edge and
// height comes from the same numbers the Navigator docks against.
class NavigatorDocking : public NavigatorStart {
protected:
    void SetUp() override {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        // The driver returned by answerLogOn is held until SetUp returns, so it stays alive
        // through load(); the assertion below confirms that ann ended up logged on.
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        load();
        ASSERT_EQ(tray().UserName(), QStringLiteral("ann"));
        screenWidth = platform::ScreenWidthTwips();
        screenHeight = platform::ScreenHeightTwips();
        taskbar = f.util().utGetTaskbarHeight();
        // Every expected height below is derived from screenHeight, so a zero screen would make
        // those comparisons meaningless; the test stops here instead.
        ASSERT_GT(screenHeight, 0);
    }

    void setGeneral(const QString& key, const QString& value) {
        // Writes under ann_GENERAL for kApp; tests call it before the method whose reading of that
        // value they check.
        f.store().SaveSetting(kApp, kGeneral, key, value);
    }
    frmPreferences& openPreferences() {
        // Opens Preferences through ApplicationCommand in mode 0; a failed EXPECT is recorded but
        // the window is still returned, so the test goes on.
        tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        EXPECT_TRUE(tray().Preferences().Visible());
        return tray().Preferences();
    }
    // A repaint of the Navigator, and what it posted once it is done.
    void repaint() const {
        tray().Window()->repaint();
        QCoreApplication::processEvents();
    }
    [[nodiscard]] bool onTop() const {
        // Reads the window's own flag rather than the stored setting, so it reports what the last
        // repaint applied.
        return tray().Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }

    int screenWidth = 0;
    int screenHeight = 0;
    int taskbar = 0;
};

TEST_F(NavigatorDocking, PosTovrinTrayDocksToTheStoredEdge) {
    struct Case {
        const char* edge;
        int top;  // where the Navigator is before; -1: half the screen height
        bool maxHeight;
        int left;  // -1: the screen width minus its width; -2: where it was
        // 0 for the top of the screen, -1 for half the screen height.
        int wantTop;
        int wantHeight;  // -1: the screen height minus the taskbar; -2: as it was; -3: half
    };
    // The letter case of the edge does not matter. From top 600 the Navigator goes to the top.
    // LEFT from half the screen stays at the middle with half the height less the taskbar, even
    // with maxHeight. Left from 6000 without maxHeight is pulled up to the middle the same way.
    // MIDDLE keeps the left of 1500 and only docks the top and height.
    const std::vector<Case> cases = {
        {"RIGHT", 600, true, -1, 0, -1},  {"right", 600, false, -1, 0, -2},
        {"LEFT", -1, true, 0, -1, -3},    {"left", 600, true, 0, 0, -1},
        {"Left", 6000, false, 0, -1, -3}, {"MIDDLE", 600, true, -2, 0, -1},
    };
    const int width = tray().Width();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edge) + " from " + std::to_string(c.top));
        setGeneral(QStringLiteral("NAV_SCREEN_POS"), QString::fromLatin1(c.edge));
        // Each case starts from the same width and a 3000-twip height, so an expected -2 means the
        // height was left as it was.
        tray().Resize(width, 3000);
        const int top = c.top == -1 ? screenHeight / 2 : c.top;
        // A left of 1500 is at neither edge, so only the docking can put it at 0 or at the right
        // edge.
        tray().Move(1500, top);
        tray().PosTovrinTray(c.maxHeight);
        EXPECT_EQ(tray().Width(), width) << "the width never changes";
        EXPECT_EQ(tray().Left(), c.left == -1 ? screenWidth - width : c.left == -2 ? 1500 : c.left);
        EXPECT_EQ(tray().Top(), c.wantTop == -1 ? screenHeight / 2 : c.wantTop);
        // For -3 the expected height is half the screen less the taskbar: a 9000-twip screen with
        // a 600-twip taskbar gives 4500 - 600 = 3900.
        const int height = c.wantHeight == -1   ? screenHeight - taskbar
                           : c.wantHeight == -2 ? 3000
                                                : screenHeight / 2 - taskbar;
        EXPECT_EQ(tray().Height(), height);
    }
}

TEST_F(NavigatorDocking, PosTovrinTrayLeavesAHiddenOrMinimisedNavigatorWhereItIs) {
    setGeneral(QStringLiteral("NAV_SCREEN_POS"), QStringLiteral("LEFT"));
    tray().Move(1500, 600);
    // A minimised Navigator keeps its left of 1500 even though LEFT is stored.
    tray().SetState(platform::WindowState::Minimized);
    tray().PosTovrinTray(true);
    EXPECT_EQ(tray().Left(), 1500);
    // Put back to Normal before hiding, so the second half of the test checks hiding alone.
    tray().SetState(platform::WindowState::Normal);
    tray().HideMe();
    // Moved again after HideMe, so the left being checked is the one set while hidden.
    tray().Move(1500, 600);
    tray().PosTovrinTray(true);
    EXPECT_EQ(tray().Left(), 1500);
}

TEST_F(NavigatorDocking, ShowMeFromHiddenShowsItDockedAtFullHeight) {
    tray().HideMe();
    tray().Move(0, 600);
    // The Navigator was moved to the left edge while hidden, yet it is expected at the right edge,
    // at the top and at full height.
    tray().ShowMe(false, false);
    ASSERT_TRUE(tray().Visible());
    EXPECT_EQ(tray().State(), platform::WindowState::Normal);
    EXPECT_EQ(tray().Left(), screenWidth - tray().Width()) << "right by default";
    EXPECT_EQ(tray().Top(), 0);
    EXPECT_EQ(tray().Height(), screenHeight - taskbar);
}

TEST_F(NavigatorDocking, ShowingFromTheOtherHalfIsNoDragAcrossTheMiddle) {
    // The heartbeat runs while ShowMe pauses: the place the Navigator had while hidden, in the
    // other half of the screen, is no drag across the middle.
    for (const char* edge : {"RIGHT", "LEFT"}) {
        SCOPED_TRACE(edge);
        // Hidden first: shown in the other half, the Navigator would have been dragged there.
        tray().HideMe();
        setGeneral(QStringLiteral("NAV_SCREEN_POS"), QString::fromLatin1(edge));
        const bool left = QString::fromLatin1(edge) == QStringLiteral("LEFT");
        // Puts the hidden Navigator in the half opposite the stored edge: at the right edge for
        // LEFT, at 0 for RIGHT.
        tray().Move(left ? screenWidth - tray().Width() : 0, 600);
        tray().ShowMe(true, true);
        // The stored edge must survive the show, and the Navigator must land on that edge rather
        // than in the half it was hidden in.
        EXPECT_EQ(f.store().GetSetting(kApp, kGeneral, QStringLiteral("NAV_SCREEN_POS")),
                  QString::fromLatin1(edge));
        EXPECT_EQ(tray().Left(), left ? 0 : screenWidth - tray().Width());
    }
}

TEST_F(NavigatorDocking, ShowMeOnAShownNavigatorAsksForTheFocusAndLeavesItWhereItIs) {
    ASSERT_TRUE(tray().Visible());
    tray().Move(1500, 600);
    // On a Navigator that is already shown, ShowMe(true, false) posts SET_FOCUS on the channel and
    // the position is expected to stay as it was.
    tray().ShowMe(true, false);
    EXPECT_EQ(channel(), QStringLiteral("SET_FOCUS"));
    EXPECT_EQ(tray().Left(), 1500);
    EXPECT_EQ(tray().Top(), 600);
}

TEST_F(NavigatorDocking, HideMeSavesWhereTheShownNavigatorWas) {
    tray().Move(1500, 600);
    tray().HideMe();
    EXPECT_FALSE(tray().Visible());
    EXPECT_EQ(tray().State(), platform::WindowState::Normal);
    // Placements are keyed by the form name and caption followed by a space, and the Left and Top
    // values are stored as twip numbers in text.
    const QString prefix = QStringLiteral("frmTovrinTrayarkelo Navigator ");
    EXPECT_EQ(f.store().GetSetting(kApp, QStringLiteral("ann_FORM_POSN"), prefix + "_Left"),
              QStringLiteral("1500"));
    EXPECT_EQ(f.store().GetSetting(kApp, QStringLiteral("ann_FORM_POSN"), prefix + "_Top"),
              QStringLiteral("600"));
}

TEST_F(NavigatorDocking, TheCloseBoxHidesEveryWindowAndTheProgramRunsOn) {
    frmPreferences& prefs = openPreferences();
    tray().ShowMe(true, false);
    ASSERT_TRUE(tray().Visible());
    // close() stands in for the close box. The Navigator and Preferences are expected to be hidden
    // but still loaded, with the tray icon still shown.
    tray().Window()->close();
    EXPECT_FALSE(tray().Visible());
    EXPECT_TRUE(tray().IsLoaded());
    EXPECT_FALSE(prefs.Visible());
    EXPECT_TRUE(prefs.IsLoaded());
    ASSERT_NE(tray().TrayIcon(), nullptr);
    EXPECT_TRUE(tray().TrayIcon()->Shown());
    EXPECT_FALSE(tray().FlagShutDownApplication());
    // A shutdown would run on the next tick of the heartbeat.
    ASSERT_TRUE(waitForTick());
    EXPECT_FALSE(tray().Ended());
}

TEST_F(NavigatorDocking, AResizeShowsTheOtherWindowsAndMovesTheShownOnesClearOfTheNavigator) {
    frmPreferences& prefs = openPreferences();
    ASSERT_TRUE(tray().Visible());
    // Puts Preferences against the right edge, under the docked Navigator, so the resize has
    // something to move.
    prefs.Move(screenWidth - prefs.Width(), 0);
    // The height change is what counts as a resize; 600 twips are taken off each time.
    tray().SetHeight(tray().Height() - 600);
    EXPECT_TRUE(waitUntil([&] { return prefs.Left() + prefs.Width() <= tray().Left(); }))
        << "moved clear of the right edge";
    // Once hidden, Preferences is expected to be shown again by the next resize.
    prefs.Hide();
    tray().SetHeight(tray().Height() - 600);
    EXPECT_TRUE(waitUntil([&] { return prefs.Visible(); }));
}

TEST_F(NavigatorDocking, ARepaintWhileLockedHidesEverythingButALogOnWindow) {
    // Whatever the stored always-on-top value: an unreadable one must not keep anything shown.
    for (const char* onTopValue : {"False", "True", "not a Boolean"}) {
        SCOPED_TRACE(onTopValue);
        setGeneral(QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QString::fromLatin1(onTopValue));
        frmPreferences& prefs = openPreferences();
        // A window named frmLogOn is the one window the lock is expected to leave shown.
        TestForm logOn(QStringLiteral("frmLogOn"), QStringLiteral("Log On (Arkelo)"));
        logOn.Show();
        tray().ShowMe(false, false);
        ASSERT_TRUE(tray().Visible());
        tray().SetIsLocked(true);
        repaint();
        EXPECT_FALSE(tray().Visible());
        EXPECT_FALSE(prefs.Visible());
        EXPECT_TRUE(logOn.Visible());
        // Unlocks and unloads both windows, so the next stored value starts from the same state.
        tray().SetIsLocked(false);
        logOn.Unload();
        prefs.Unload();
    }
}

TEST_F(NavigatorDocking, ARepaintKeepsTheNavigatorOnTopAsStored) {
    struct Case {
        const char* stored;  // nullptr: never stored
        bool onTop;
    };
    const std::vector<Case> cases = {
        {"True", true}, {"False", false}, {"true", true}, {"1", true}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "absent" : c.stored);
        if (c.stored == nullptr) {
            f.store().DeleteSetting(kApp, kGeneral, QStringLiteral("TovrinTray_ALWAYS_ON_TOP"));
        } else {
            setGeneral(QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QString::fromLatin1(c.stored));
        }
        repaint();
        EXPECT_EQ(onTop(), c.onTop);
        EXPECT_TRUE(tray().Visible());
    }
    EXPECT_TRUE(errorLogText(f.util().program().appPath).isEmpty());
}

TEST_F(NavigatorDocking, AnUnreadableOnTopValueLogsOnePerRepaintAndChangesNothing) {
    setGeneral(QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QStringLiteral("True"));
    // A readable True comes first, so the later check shows that the unreadable value kept the
    // flag rather than setting it.
    repaint();
    ASSERT_TRUE(onTop());
    setGeneral(QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QStringLiteral("sometimes"));
    repaint();
    repaint();
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(tray().Visible());
    const QString log = errorLogText(f.util().program().appPath);
    // Two repaints with the unreadable value give two log entries naming the paint handler; the
    // earlier repaint with True added none.
    EXPECT_EQ(log.count(QStringLiteral("Private Sub Form_Paint")), 2) << log.toStdString();
}

}  // namespace
