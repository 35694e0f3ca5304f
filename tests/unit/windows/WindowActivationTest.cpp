/*
 * Tests the clsUtil calls that find a window and bring it forward. It checks that
 * utAppActivatePartial restores a minimised match before activating it, that utWindowFound polls
 * and then gives up, and how many attempts utLookForWindow makes. The request log and the
 * enumeration counter of the fake desktop are the evidence. A final case releases goUtil in the
 * middle of a search and checks that the object outlives the search but stops its looking.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeWindowSystem.h"
#include "TestSupport.h"

namespace {

using Request = FakeWindowSystem::Request;

class WindowActivationTest : public ::testing::Test {
protected:
    clsUtil& util() { return fixture.util(); }
    UtilFixture fixture;
    FakeDesktop desktop;
};

TEST_F(WindowActivationTest, AMinimisedMatchIsRestoredAndThenActivated) {
    desktop->add(5, QStringLiteral("Log On (Arkelo)")).minimized = true;
    // Called with only the text, and the lower-case text still finds the window.
    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("log on (arkelo)")), 5);
    EXPECT_EQ(desktop->requests, (std::vector<Request>{{"restore", 5}, {"activate", 5}}));
}

TEST_F(WindowActivationTest, AShownMatchIsOnlyActivated) {
    desktop->add(5, QStringLiteral("Password Accounts"));
    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("Password"), 0, true), 5);
    EXPECT_EQ(desktop->requests, (std::vector<Request>{{"activate", 5}}));
}

TEST_F(WindowActivationTest, HiddenWindowsAreNeitherFoundNorTouched) {
    // The window is hidden and also minimised, and even no restore request may be logged.
    desktop->add(5, QStringLiteral("Log On (Arkelo)"), false).minimized = true;
    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("Log On")), 0);
    EXPECT_TRUE(desktop->requests.empty());
}

TEST_F(WindowActivationTest, AWindowGoneBeforeItsActivationStillGivesItsHandle) {
    desktop->add(5, QStringLiteral("Log On (Arkelo)")).minimized = true;
    // It closes between the search and the activation.
    desktop->afterEnumeration = [&] { desktop->remove(5); };
    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("Log On")), 5);
    EXPECT_EQ(desktop->requests, (std::vector<Request>{{"activate", 5}}));
    // The fake answers an empty caption for an unknown handle, which confirms the window is gone.
    EXPECT_EQ(util().utGetCaption(5), QString());
}

TEST_F(WindowActivationTest, WindowFoundWithNoTimeLooksNowhere) {
    desktop->add(5, QStringLiteral("Log On (Arkelo)"));
    // A zero or negative time means no enumeration and no request at all.
    EXPECT_EQ(util().utWindowFound(QStringLiteral("Log On"), 0), 0);
    EXPECT_EQ(util().utWindowFound(QStringLiteral("Log On"), -2), 0);
    EXPECT_EQ(desktop->enumerations, 0);
    EXPECT_TRUE(desktop->requests.empty());
}

TEST_F(WindowActivationTest, WindowFoundPollsTenTimesASecondUntilTheWindowAppears) {
    desktop->beforeEnumeration = [&](int number) {
        if (number == 3) {
            // The window only exists from the third look on, so the first two find nothing.
            desktop->add(5, QStringLiteral("Preferences")).minimized = true;
        }
    };
    EXPECT_EQ(util().utWindowFound(QStringLiteral("PREFERENCES"), 1), 5);
    EXPECT_EQ(desktop->enumerations, 3);
    // The upper-case search still matched, and the minimised window was restored before being
    // activated.
    EXPECT_EQ(desktop->requests, (std::vector<Request>{{"restore", 5}, {"activate", 5}}));
}

TEST_F(WindowActivationTest, WindowFoundGivesUpAfterItsAttempts) {
    EXPECT_EQ(util().utWindowFound(QStringLiteral("Preferences"), 1), 0);
    // One second gives ten looks.
    EXPECT_EQ(desktop->enumerations, 10);
}

struct LookCase {
    qint32 timeOutSeconds;
    int attempts;
};

TEST_F(WindowActivationTest, LookForWindowMakesTimeOutPlusOneAttemptsAndAtLeastOne) {
    // For a time of 1 second, 2 attempts of ten looks make 20 enumerations; 0 and -3 each give one
    // attempt.
    for (const LookCase c : {LookCase{1, 2}, LookCase{0, 1}, LookCase{-3, 1}}) {
        SCOPED_TRACE(c.timeOutSeconds);
        desktop->enumerations = 0;
        EXPECT_FALSE(util().utLookForWindow(QStringLiteral("Navigator"), c.timeOutSeconds));
        // Each attempt is one utWindowFound of one second: ten looks.
        EXPECT_EQ(desktop->enumerations, c.attempts * 10);
    }
}

// The heartbeat's shutdown may release the utility object while a search waits between its looks.
TEST_F(WindowActivationTest, AReleaseDuringASearchKeepsTheObjectUntilTheSearchStops) {
    struct Case {
        const char* what;
        std::function<bool(const clsUtil&)> search;
    };
    const std::vector<Case> cases = {
        {"utWindowFound",
         [](const clsUtil& u) { return u.utWindowFound(QStringLiteral("Preferences"), 3) != 0; }},
        {"utLookForWindow",
         [](const clsUtil& u) { return u.utLookForWindow(QStringLiteral("Preferences"), 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UtilFixture own;
        bool aliveWhenReleased = false;
        desktop->enumerations = 0;
        // The release happens at the first look. The object must still be alive at that point, be
        // destroyed once the search returns, and no further look may follow.
        desktop->beforeEnumeration = [&](int) {
            goUtil.reset();
            aliveWhenReleased = !own.utilDestroyed();
        };
        EXPECT_FALSE(c.search(own.util()));
        EXPECT_TRUE(aliveWhenReleased) << "freed while the search was on the stack";
        EXPECT_TRUE(own.utilDestroyed()) << "kept beyond the search";
        EXPECT_EQ(desktop->enumerations, 1) << "went on looking after the shutdown";
    }
}

TEST_F(WindowActivationTest, LookForWindowStopsAtTheFirstFind) {
    desktop->add(5, QStringLiteral("Arkelo Navigator"));
    // A single look finds the window, and since it is not minimised no restore is requested.
    EXPECT_TRUE(util().utLookForWindow(QStringLiteral("arkelo nav")));
    EXPECT_EQ(desktop->enumerations, 1);
    EXPECT_EQ(desktop->requests, (std::vector<Request>{{"activate", 5}}));
}

}  // namespace
