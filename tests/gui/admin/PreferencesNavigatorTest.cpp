/*
 * Tests the Navigator frame of the Preferences screen: the left and right edge buttons and the
 * always-on-top box. Each choice is stored in the logged-on user's general section. On a modeless
 * screen the choice also docks or pins the Navigator through the tray double. The fixture creates
 * and logs on one user and loads and shows the tray window before every test. Further cases cover
 * a modal screen, a screen with no logged-on user, and LoadNavPref. LoadNavPref re-reads the
 * stored values while the screen is open and acts only on values that changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QCheckBox>

#include "PreferencesTestSupport.h"

namespace {

// Section holding the general settings of the fixture's user: the user name followed by _GENERAL.
const QString kGeneral = QStringLiteral("ann_GENERAL");

class PreferencesNavigatorTest : public PreferencesTest {
protected:
    // The user must exist before logOn can use the same name and password; the tray window is
    // loaded and shown before any test opens the screen.
    PreferencesNavigatorTest() {
        createUser(QStringLiteral("ann"), QStringLiteral("pw"));
        logOn(QStringLiteral("ann"), QStringLiteral("pw"));
        tray->window.Load();
        tray->window.Show();
    }
    [[nodiscard]] QCheckBox& onTop() const {
        return control<QCheckBox>(window(), "chkAlwaysOnTop");
    }
    // Reads the pin from the Navigator window's Qt stay-on-top flag, not from the store, so the
    // tests can check the stored value and the applied effect separately.
    [[nodiscard]] bool navigatorPinned() const {
        return tray->NavigatorForm().Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
};

TEST_F(PreferencesNavigatorTest, EdgeButtonsStoreTheEdgeAndDockTheNavigator) {
    struct Case {
        const char* button;
        const char* stored;
    };
    openModeless();
    // Keyboard focus in Qt belongs to the active window, so the screen is made active before the
    // hasFocus checks in the loop.
    QApplication::setActiveWindow(&window());
    EXPECT_TRUE(button("optAlignLeft").isChecked()) << "ann's stored edge";
    // Right first, then back to left, so that each click changes the stored edge; the case that
    // ends the loop leaves LEFT, which the Cancel check relies on.
    for (const Case& c : {Case{"optAlignRight", "RIGHT"}, Case{"optAlignLeft", "LEFT"}}) {
        SCOPED_TRACE(c.button);
        // Cleared for each case so that exactly one positioning call, with false, is seen per
        // click.
        tray->posCalls.clear();
        click(c.button);
        EXPECT_TRUE(button(c.button).isChecked());
        EXPECT_EQ(plain(kGeneral, QStringLiteral("NAV_SCREEN_POS")), QString::fromLatin1(c.stored));
        EXPECT_EQ(tray->posCalls, std::vector<bool>{false}) << "docked, not full height";
        EXPECT_TRUE(button(c.button).hasFocus()) << "the focus comes back to the button";
    }
    // Cancel keeps what the frame stored.
    click("cmdCancel");
    EXPECT_EQ(plain(kGeneral, QStringLiteral("NAV_SCREEN_POS")), QStringLiteral("LEFT"));
}

TEST_F(PreferencesNavigatorTest, AlwaysOnTopStoresTheFlagAndPinsTheNavigator) {
    openModeless();
    onTop().click();
    EXPECT_EQ(plain(kGeneral, QStringLiteral("TovrinTray_ALWAYS_ON_TOP")), QStringLiteral("True"));
    EXPECT_TRUE(navigatorPinned());
    onTop().click();
    EXPECT_EQ(plain(kGeneral, QStringLiteral("TovrinTray_ALWAYS_ON_TOP")), QStringLiteral("False"));
    EXPECT_FALSE(navigatorPinned());
}

// On a modal screen both choices are stored, even though the screen ends with Cancel, but no
// positioning call is made and the pin flag stays off.
TEST_F(PreferencesNavigatorTest, ModalScreenStoresButLeavesTheNavigatorAlone) {
    runModal([this](QWidget&) {
        click("optAlignRight");
        onTop().click();
        click("cmdCancel");
    });
    EXPECT_EQ(plain(kGeneral, QStringLiteral("NAV_SCREEN_POS")), QStringLiteral("RIGHT"));
    EXPECT_EQ(plain(kGeneral, QStringLiteral("TovrinTray_ALWAYS_ON_TOP")), QStringLiteral("True"));
    EXPECT_TRUE(tray->posCalls.empty());
    EXPECT_FALSE(navigatorPinned());
}

TEST_F(PreferencesNavigatorTest, WithoutALoggedOnUserTheFrameDoesNothing) {
    // With the user name cleared, neither click may write anything, as the equal snapshots show.
    tray->userName.clear();
    openModeless();
    const QStringList before = snapshot();
    click("optAlignRight");
    onTop().click();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(tray->posCalls.empty());
    EXPECT_FALSE(navigatorPinned());
}

TEST_F(PreferencesNavigatorTest, HeartbeatFlipOfTheEdgeDocksThroughTheButton) {
    openModeless();
    // The Navigator was dragged across the middle of the screen while the screen is open.
    savePlain(kGeneral, QStringLiteral("NAV_SCREEN_POS"), QStringLiteral("RIGHT"));
    prefs.LoadNavPref();
    EXPECT_TRUE(button("optAlignRight").isChecked());
    EXPECT_FALSE(button("optAlignLeft").isChecked());
    EXPECT_EQ(tray->posCalls, std::vector<bool>{false});
    // Nothing changed: nothing runs.
    prefs.LoadNavPref();
    // Still one call: the second LoadNavPref found no change and did nothing.
    EXPECT_EQ(tray->posCalls.size(), 1U);

    savePlain(kGeneral, QStringLiteral("TovrinTray_ALWAYS_ON_TOP"), QStringLiteral("True"));
    prefs.LoadNavPref();
    EXPECT_TRUE(onTop().isChecked());
    EXPECT_TRUE(navigatorPinned());
}

// No screen was opened here, so LoadNavPref must neither load the screen nor move the Navigator.
TEST_F(PreferencesNavigatorTest, LoadNavPrefOnAClosedScreenDoesNothing) {
    prefs.LoadNavPref();
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_TRUE(tray->posCalls.empty());
}

}  // namespace
