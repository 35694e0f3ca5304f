// The notification-area icon of a logged-on Navigator: its pictures, tip, mouse meanings, the
// tray menu's entries and the animation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "NavigatorTestSupport.h"
#include "UsersTestSupport.h"
#include "admin/frmPreferences.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/TrayPictures.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

namespace {

// Renders the icon at 32 by 32 and converts it to one pixel format, so two icons can be compared
// pixel for pixel whatever form each was built from.
QImage imageOf(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A logged-on Navigator with its icon, hidden as the start leaves it where a notification area
// exists.
class TrayMenu : public NavigatorStart {
protected:
    // The log-on driver must stay alive while load() runs, because load opens the log-on dialog
    // that it answers; the asserts stop every test at once if the log-on failed or no tray icon
    // was made.
    void SetUp() override {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        load();
        ASSERT_EQ(tray().UserName(), QStringLiteral("ann"));
        ASSERT_NE(tray().TrayIcon(), nullptr);
        tray().HideMe();
        ASSERT_FALSE(tray().Visible());
    }

    // Dereferences without a check; SetUp asserts the icon exists, and a test that reloads the
    // Navigator asserts it again before use.
    [[nodiscard]] TovrinTrayIcon& icon() const { return *tray().TrayIcon(); }
    // Assumes the tray's window is a TovrinTrayWindow; its image list holds the icon pictures
    // compared below.
    [[nodiscard]] TovrinTrayWindow& window() const {
        return *static_cast<TovrinTrayWindow*>(tray().Window());
    }
    // Fires the entry's action directly, as a click on it would, without opening the menu; indexes
    // follow the designed order below, for example 3 is "&Show", 5 "Hide &All", 7 "&Reset Form
    // Positions", 9 "&Exit" and 11 "&Locked".
    void pick(int index) const { icon().mPop(index).trigger(); }
    // Emits the tray icon's activated signal itself, standing in for the window system's report of
    // a mouse action.
    void activate(QSystemTrayIcon::ActivationReason reason) const {
        Q_EMIT icon().SystemTrayIcon().activated(reason);
    }
    // Processing events after the hide lets the menu settle closed, so the next case in a loop
    // starts with isVisible false.
    void closeMenu() const {
        icon().mPopUp().hide();
        QApplication::processEvents();
    }
    // Opens the screen through the same application command the menu uses; the check is non-fatal,
    // so the form is returned even when it failed to show.
    frmPreferences& openPreferences() {
        tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        EXPECT_TRUE(tray().Preferences().Visible());
        return tray().Preferences();
    }
    // The heartbeat ends the program once the shutdown was requested.
    bool endsOnTheNextTick() {
        // The && stops at once when no shutdown was requested, so a test that expects no end does
        // not wait out waitUntil's limit.
        return tray().FlagShutDownApplication() && waitUntil([&] { return tray().Ended(); });
    }
};

// Every entry is the same action as mPop at its position, is named "mPop" and carries its position
// as its "Index" property, so callers can find an entry either way.
TEST_F(TrayMenu, TheMenuHasItsEntriesInTheirOrder) {
    struct Entry {
        const char* caption;  // "-": a separator
        bool visible;
    };
    // The position in this list is the entry's index; each pick(n) in the other tests relies on
    // this order.
    const std::vector<Entry> designed = {{"Password A&ccounts", true},
                                         {"&Preferences", true},
                                         {"-", true},
                                         {"&Show", true},
                                         {"&Hide", false},
                                         {"Hide &All", true},
                                         {"-", true},
                                         {"&Reset Form Positions", true},
                                         {"-", true},
                                         {"&Exit", true},
                                         {"-", true},
                                         {"&Locked", true}};
    const QList<QAction*> actions = icon().mPopUp().actions();
    // Fatal, so the indexed reads below never run past the end of a shorter menu.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(designed.size()));
    for (size_t index = 0; index < designed.size(); ++index) {
        SCOPED_TRACE(index);
        const QAction& entry = *actions.at(static_cast<qsizetype>(index));
        EXPECT_EQ(&entry, &icon().mPop(static_cast<int>(index)));
        EXPECT_EQ(entry.objectName(), QStringLiteral("mPop"));
        EXPECT_EQ(entry.property("Index").toInt(), static_cast<int>(index));
        // A "-" caption marks a separator, whose text is not compared.
        if (QString::fromLatin1(designed[index].caption) == QStringLiteral("-")) {
            EXPECT_TRUE(entry.isSeparator());
        } else {
            EXPECT_EQ(entry.text(), QString::fromLatin1(designed[index].caption));
        }
        EXPECT_EQ(entry.isVisible(), designed[index].visible);
    }
    // Index 4 is hidden and disabled, entry 0 is the menu's default action, and entry 11 starts
    // unticked.
    EXPECT_FALSE(icon().mPop(4).isEnabled()) << "\"&Hide\" is designed disabled";
    EXPECT_EQ(icon().mPopUp().defaultAction(), &icon().mPop(0)) << "shown in bold";
    EXPECT_TRUE(icon().mPop(11).isCheckable());
    EXPECT_FALSE(icon().mPop(11).isChecked());
}

TEST_F(TrayMenu, TheIconStartsAtRestWithTheCaptionAsItsTip) {
    // A fresh start: the hiding of the set-up has animated the first one's icon.
    goTovrinTray.reset();
    // A new log-on driver for the second start; as in SetUp, it must outlive load().
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    load();
    ASSERT_NE(tray().TrayIcon(), nullptr);
    EXPECT_EQ(icon().Tip(), QStringLiteral("arkelo Navigator"));
    EXPECT_TRUE(icon().Shown());
    // QIcon has no equality, so both icons are rendered and compared as images; picture 1 of the
    // image list is the resting picture.
    EXPECT_EQ(imageOf(icon().Icon()), imageOf(window().imgList.Icon(1)));
}

// Traced through the cases: up to 63 characters the tip is kept whole (62 and 63 stay as they
// are), while 64 or 200 characters are cut to the first 63, and an empty tip stays empty.
TEST(TrayIconTip, IsCutToWhatTheNotificationAreaHolds) {
    struct Case {
        int length;
        int kept;
    };
    for (const Case c : {Case{0, 0}, Case{62, 62}, Case{63, 63}, Case{64, 63}, Case{200, 63}}) {
        SCOPED_TRACE(c.length);
        const QString tip(c.length, QLatin1Char('x'));
        EXPECT_EQ(TovrinTrayIcon::CutTip(tip), tip.left(c.kept));
    }
}

// Four animation frames, the clipboard warning and the password generator make six pictures; each
// must load, and each of the 15 pairs must differ.
TEST(TrayPictures, FourFramesTheWarningAndTheGeneratorAreToldApart) {
    std::vector<QImage> pictures;
    for (int frame = 1; frame <= 4; ++frame) {
        pictures.push_back(TrayPictures::Frame(frame).toImage());
    }
    pictures.push_back(TrayPictures::ClipboardWarning().toImage());
    pictures.push_back(TrayPictures::PasswordGenerator().toImage());
    for (size_t one = 0; one < pictures.size(); ++one) {
        EXPECT_FALSE(pictures[one].isNull());
        // Starting at one + 1 compares each pair once and never a picture with itself.
        for (size_t other = one + 1; other < pictures.size(); ++other) {
            EXPECT_NE(pictures[one], pictures[other]) << one << " and " << other;
        }
    }
}

// MouseFor maps an activation reason, plus whether a status-notifier panel sent it, to the icon's
// meaning; nullopt means the event is ignored.
TEST(TrayIconMouse, OnlyTheDoubleClickTheRightButtonAndAPanelsActivateMeanAnything) {
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        bool statusNotifier;
        std::optional<TovrinTrayIcon::Mouse> meaning;
    };
    const std::vector<Case> cases = {
        {QSystemTrayIcon::DoubleClick, false, TovrinTrayIcon::Mouse::DoubleClick},
        {QSystemTrayIcon::Context, false, TovrinTrayIcon::Mouse::RightButtonUp},
        {QSystemTrayIcon::Trigger, false, std::nullopt},
        {QSystemTrayIcon::MiddleClick, false, std::nullopt},
        {QSystemTrayIcon::Unknown, false, std::nullopt},
        // A desktop panel's "Activate" is the click that stands for the double-click.
        {QSystemTrayIcon::Trigger, true, TovrinTrayIcon::Mouse::DoubleClick},
        {QSystemTrayIcon::Context, true, TovrinTrayIcon::Mouse::RightButtonUp},
        {QSystemTrayIcon::MiddleClick, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Two traces, so a failure names both the reason and the kind of notification area.
        SCOPED_TRACE(static_cast<int>(c.reason));
        SCOPED_TRACE(c.statusNotifier);
        EXPECT_EQ(TovrinTrayIcon::MouseFor(c.reason, c.statusNotifier), c.meaning);
    }
}

// A double-click shows the hidden Navigator with the other loaded windows and does not open the
// menu.
TEST_F(TrayMenu, ADoubleClickShowsTheNavigatorDockedWithItsOtherWindows) {
    frmPreferences& prefs = openPreferences();
    prefs.Hide();
    activate(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(tray().Visible());
    EXPECT_TRUE(prefs.Visible()) << "the other loaded windows come back too";
    // Left and width are both in twips, as is the screen width, so their sum equals the screen
    // width only when the right edges meet.
    EXPECT_EQ(tray().Left() + tray().Width(), platform::ScreenWidthTwips()) << "docked right";
    EXPECT_FALSE(icon().mPopUp().isVisible());
}

// The right button opens the menu whether or not the Navigator is locked; a double-click opens it
// only while locked, since locked it cannot show the Navigator; single and middle clicks open
// nothing, and no case requests a shutdown.
TEST_F(TrayMenu, TheMenuOpensOnTheRightButtonAlwaysAndOnADoubleClickOnlyWhileLocked) {
    struct Case {
        const char* how;
        QSystemTrayIcon::ActivationReason reason;
        bool locked;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"right button", QSystemTrayIcon::Context, false, true},
        {"right button, locked", QSystemTrayIcon::Context, true, true},
        {"double-click, locked", QSystemTrayIcon::DoubleClick, true, true},
        {"single click", QSystemTrayIcon::Trigger, false, false},
        {"middle button", QSystemTrayIcon::MiddleClick, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Sets the lock directly, without the unlock dialog, so only the mouse handling is tested.
        tray().SetIsLocked(c.locked);
        activate(c.reason);
        EXPECT_EQ(icon().mPopUp().isVisible(), c.opens);
        EXPECT_FALSE(tray().Visible()) << "the menu alone opens";
        closeMenu();
    }
    EXPECT_FALSE(tray().FlagShutDownApplication());
}

// The first "&Show" docks the hidden Navigator at the top; the channel is left to drain, so that
// an empty channel after the second "&Show" means it sent nothing.
TEST_F(TrayMenu, ShowShowsAHiddenNavigatorAndLeavesAShownOneAlone) {
    pick(3);
    ASSERT_TRUE(tray().Visible());
    EXPECT_EQ(tray().Top(), 0);
    ASSERT_TRUE(waitUntil([&] { return channel().isEmpty(); }));
    // Moved away from its docked place, so a second docking would show in Left.
    tray().Move(0, 0);
    pick(3);
    EXPECT_EQ(tray().Left(), 0) << "not docked again";
    EXPECT_TRUE(channel().isEmpty()) << "no focus request either";
}

// Preferences is opened and the Navigator shown first, so "Hide &All" has two windows to hide;
// hidden windows stay loaded and the icon stays shown.
TEST_F(TrayMenu, HideAllHidesTheNavigatorAndItsOtherWindows) {
    frmPreferences& prefs = openPreferences();
    tray().ShowMe(true, false);
    ASSERT_TRUE(tray().Visible());
    pick(5);
    EXPECT_FALSE(tray().Visible());
    EXPECT_FALSE(prefs.Visible());
    EXPECT_TRUE(prefs.IsLoaded()) << "hidden, not closed";
    EXPECT_TRUE(icon().Shown());
}

// Entries 0 and 1 each show the Navigator and reset the inactivity count; only entry 1 opens
// Preferences.
TEST_F(TrayMenu, TheScreenEntriesOpenTheirScreenAndShowTheNavigator) {
    struct Case {
        int index;
        bool opensPreferences;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.index);
        tray().HideMe();
        // A nonzero count, so the reset to 0 can be seen.
        tray().SetMinInactive(3);
        pick(c.index);
        EXPECT_EQ(tray().Preferences().Visible(), c.opensPreferences);
        EXPECT_TRUE(tray().Visible());
        EXPECT_EQ(tray().MinInactive(), 0);
        // Unloaded so the next case starts with Preferences closed.
        tray().Preferences().Unload();
    }
}

// "&Exit" only sets the shutdown flag; the heartbeat's next tick ends the program.
TEST_F(TrayMenu, ExitEndsTheProgramOnTheNextTick) {
    pick(9);
    EXPECT_TRUE(endsOnTheNextTick());
}

// Locking through the menu's action or by calling the click handler directly both lock, tick entry
// 11 and hide the Navigator and Preferences.
TEST_F(TrayMenu, LockedHidesEverythingAndTicksTheEntry) {
    struct Case {
        const char* how;
        std::function<void()> lock;
    };
    const std::vector<Case> cases = {
        {"picked from the menu", [this] { pick(11); }},
        {"called by the heartbeat", [this] { tray().mPop_Click(11); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmPreferences& prefs = openPreferences();
        tray().ShowMe(true, false);
        c.lock();
        EXPECT_TRUE(tray().IsLocked());
        EXPECT_TRUE(icon().mPop(11).isChecked());
        EXPECT_FALSE(tray().Visible());
        EXPECT_FALSE(prefs.Visible());
        // Unlocked and unloaded here, so the next case starts from an unlocked Navigator without
        // Preferences.
        tray().SetIsLocked(false);
        prefs.Unload();
    }
}

// While locked, ShowMe with or without spinning leaves the Navigator hidden and the spin timer
// off, and a double-click opens the menu instead of the Navigator.
TEST_F(TrayMenu, WhileLockedTheNavigatorCannotBeShown) {
    pick(11);
    ASSERT_TRUE(tray().IsLocked());
    for (const bool spin : {true, false}) {
        tray().ShowMe(true, spin);
        EXPECT_FALSE(tray().Visible());
        EXPECT_FALSE(tray().Timer_SpinMe().Enabled());
    }
    activate(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(tray().Visible());
    // The locked double-click opened the menu, which is closed so it does not outlast the test.
    closeMenu();
}

// Picks the entry of a locked Navigator and answers the unlock dialog that it opens; the
// animation runs while the dialog asks.
struct UnlockPick {
    const char* what;
    int index;
    bool rightPassword;  // else the dialog is closed with its close box
    // Expected afterwards: the lock is gone and entry 11 is unticked.
    bool unlocks;
    bool shown;  // the Navigator afterwards
};

// Runs the TrayMenu fixture once for each UnlockPick given below.
class LockedTrayMenu : public TrayMenu, public ::testing::WithParamInterface<UnlockPick> {};

// The driver records whether the spin timer runs while the dialog is up, fills in the right name
// and password or leaves both empty, then hides the dialog so the pick can go on.
TEST_P(LockedTrayMenu, AnEntryAsksForThePasswordFirst) {
    const UnlockPick& c = GetParam();
    pick(11);
    ASSERT_TRUE(tray().IsLocked());
    bool spinning = false;
    const WindowDriver unlock(QStringLiteral("frmLogOn"), [&](QWidget& w) {
        spinning = tray().Timer_SpinMe().Enabled();
        control<QLineEdit>(w, "txtUserName")
            .setText(c.rightPassword ? QStringLiteral("ann") : QString());
        control<QLineEdit>(w, "txtPass")
            .setText(c.rightPassword ? QStringLiteral("pw1") : QString());
        w.hide();
    });
    pick(c.index);
    EXPECT_TRUE(unlock.acted());
    EXPECT_TRUE(spinning) << "the icon animates while the password is asked";
    EXPECT_FALSE(tray().Timer_SpinMe().Enabled()) << "and stops afterwards";
    EXPECT_EQ(tray().IsLocked(), !c.unlocks);
    EXPECT_EQ(icon().mPop(11).isChecked(), !c.unlocks);
    EXPECT_EQ(tray().Visible(), c.shown);
    // A successful unlock leaves the program running; a cancelled one requests the shutdown.
    if (c.unlocks) {
        EXPECT_FALSE(tray().FlagShutDownApplication());
    } else {
        EXPECT_TRUE(endsOnTheNextTick()) << "a cancelled unlock ends the program";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LockedTrayMenu,
    ::testing::Values(UnlockPick{"\"&Locked\" only unlocks", 11, true, true, false},
                      UnlockPick{"\"&Show\" shows once unlocked", 3, true, true, true},
                      UnlockPick{"\"&Show\" with the dialog closed", 3, false, false, false},
                      UnlockPick{"\"&Locked\" with the dialog closed", 11, false, false, false}),
    [](const ::testing::TestParamInfo<UnlockPick>& info) {
        // Builds names such as "Entry3Unlocked" or "Entry11Cancelled"; gtest needs each name to be
        // unique and made of letters, digits and underscores, and index plus outcome keep the four
        // apart.
        return std::string("Entry") + std::to_string(info.param.index) +
               (info.param.rightPassword ? "Unlocked" : "Cancelled");
    });

// Entry 7 asks once with a Yes/No exclamation box; "No" keeps the saved positions, Preferences and
// the program, while "Yes" empties the user's position section, hides Preferences and requests the
// shutdown.
TEST_F(TrayMenu, ResetFormPositionsAsksFirst) {
    // The user's form-position section: the user name followed by "_FORM_POSN".
    const QString section = QStringLiteral("ann_FORM_POSN");
    // One saved value, so an empty section afterwards shows that the reset removed it.
    f.store().SaveSetting(kApp, section, QStringLiteral("frmTovrinTrayarkelo Navigator _Top"),
                          QStringLiteral("0"));
    struct Case {
        platform::MsgAnswer answer;
        bool resets;
    };
    for (const Case c :
         {Case{platform::MsgAnswer::No, false}, Case{platform::MsgAnswer::Yes, true}}) {
        SCOPED_TRACE(c.resets);
        std::vector<platform::MessageBoxRequest> asked;
        // Answers every message box for this case only, recording each request so the count and
        // contents can be checked.
        const platform::ScopedMessageBoxResponder responder(
            [&](const platform::MessageBoxRequest& request) {
                asked.push_back(request);
                return c.answer;
            });
        // Opened in each case, so its visibility afterwards shows whether the reset hid it.
        frmPreferences& prefs = openPreferences();
        pick(7);
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].title, QStringLiteral("Reset Form Positions"));
        EXPECT_EQ(asked[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(asked[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(
            asked[0].prompt,
            QStringLiteral("Reset requires arkelo to exit.\r\n\r\nBefore you click \"YES\"...\r\n"
                           "Click \"NO\" and perform the following items:\r\n"
                           "1.  Save any work you have open for arkelo.\r\n"
                           "2.  Close any arkelo items you see on your task bar "
                           "\"Right-Click|Close\".\r\n"
                           "3.  Run \"Reset Form Positions\" again and then click \"YES\""));
        EXPECT_EQ(prefs.Visible(), !c.resets);
        EXPECT_EQ(f.store().GetAllSettings(kApp, section).empty(), c.resets);
        EXPECT_EQ(tray().FlagShutDownApplication(), c.resets);
    }
    // The "Yes" case left the shutdown flag set, so the program ends on the next tick.
    EXPECT_TRUE(endsOnTheNextTick());
}

// Removing the saved ignore flag makes the second start show its first-use notice; while that
// notice waits, a right-click and "&Exit" on the new icon must do nothing.
TEST_F(TrayMenu, NothingRespondsUntilTheStartHasFinished) {
    // A second Navigator whose start waits in its first-use notice, with its icon added.
    f.store().DeleteSetting(kApp, QStringLiteral("ann_GENERAL"),
                            QStringLiteral("IGNORE_MESS_arkelo System Tray Icon"));
    goTovrinTray.reset();
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    // Both start true, so they pass only if the notice's driver ran and saw no menu and no
    // shutdown.
    bool menuOpened = true;
    bool shutDown = true;
    const WindowDriver notice(QStringLiteral("frmShowMess"), [&](QWidget& w) {
        TovrinTrayIcon& starting = *tray().TrayIcon();
        Q_EMIT starting.SystemTrayIcon().activated(QSystemTrayIcon::Context);
        menuOpened = starting.mPopUp().isVisible();
        starting.mPop(9).trigger();
        shutDown = tray().FlagShutDownApplication();
        w.hide();
    });
    load();
    EXPECT_TRUE(notice.acted());
    EXPECT_FALSE(menuOpened);
    EXPECT_FALSE(shutDown);
}

// The animation while a password is on the clipboard (its frames: NavigatorTrayTest).
class TrayAnimation : public TrayMenu {};

// With the clear timer on, which stands for a password on the clipboard, ShowMe and HideMe leave
// the spin timer running; with it off, they leave it stopped.
TEST_F(TrayAnimation, ShowingAndHidingLeaveItRunningWhileAPasswordIsOnTheClipboard) {
    struct Case {
        const char* how;
        std::function<void(frmTovrinTray&)> act;
    };
    const std::vector<Case> cases = {
        {"ShowMe", [](frmTovrinTray& t) { t.ShowMe(false, true); }},
        {"HideMe", [](frmTovrinTray& t) { t.HideMe(); }},
    };
    for (const Case& c : cases) {
        for (const bool onClipboard : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (onClipboard ? ", password on the clipboard" : ""));
            // Both timers are set to the same state first, so the check after the call shows
            // whether it stopped or restarted the spinning.
            tray().Timer_ClearClip().SetEnabled(onClipboard);
            tray().Timer_SpinMe().SetEnabled(onClipboard);
            c.act(tray());
            EXPECT_EQ(tray().Timer_SpinMe().Enabled(), onClipboard);
        }
    }
    // Both timers are switched off so neither fires after the test.
    tray().Timer_ClearClip().SetEnabled(false);
    tray().Timer_SpinMe().SetEnabled(false);
}

}  // namespace
