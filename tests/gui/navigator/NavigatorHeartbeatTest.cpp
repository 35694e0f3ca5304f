// The heartbeat on its own, over a fake session and a fake window: the order of a tick's steps,
// the idle count and the drag test.
#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "FakeTovrinTray.h"
#include "TestSupport.h"
#include "core/MsgChannel.h"
#include "navigator/NavScreenPos.h"
#include "navigator/NavigatorHeartbeat.h"
#include "platform/ui/Twips.h"

namespace {

// Ticks NavigatorHeartbeat by hand over a FakeTovrinTray session and a NotingWindow. NotingWindow
// is a Host that writes each call it gets as a word in its log and answers the shown, being-shown
// and left queries from plain fields. Words are written to a MsgChannel on the fixture's store
// before a tick. The tests then read what the tick did from the window's log, the session's
// counters and call lists, the stored screen edge and what is left on the channel.
class NotingWindow final : public NavigatorHeartbeat::Host {
public:
    void LockFromMenu() override { log << QStringLiteral("lock"); }
    [[nodiscard]] bool ShownAndNotMinimized() const override { return shown; }
    [[nodiscard]] bool BeingShown() const override { return beingShown; }
    [[nodiscard]] int NavigatorLeft() const override { return left; }
    void ReDock() override { log << QStringLiteral("redock"); }
    void FocusNavigator() override { log << QStringLiteral("focus"); }
    void ShutdownApplication() override { log << QStringLiteral("shutdown"); }

    QStringList log;
    bool shown = true;
    bool beingShown = false;
    int left = 0;
};

// Members are built in declaration order, so f, session and window exist before heartbeat takes
// references to the last two and before channel opens on f's store.
class HeartbeatAlone : public ::testing::Test {
protected:
    void SetUp() override {
        session.userName = QStringLiteral("ann");
        // Docked right, in the right half.
        window.left = platform::ScreenWidthTwips() - 100;
    }
    // Writes a word to the channel named arkelo for the next TimerMsg_Timer call to read.
    void send(const QString& word) { channel.Write(word); }

    UtilFixture f;
    FakeTovrinTray session;
    NotingWindow window;
    NavigatorHeartbeat heartbeat{session, window};
    MsgChannel channel{f.store(), QStringLiteral("arkelo")};
};

TEST_F(HeartbeatAlone, ReachingTheIdleLimitLocksAndEndsTheTick) {
    // Five idle minutes with a shutdown pending: the tick is expected to lock, zero the count and
    // return before it reads the channel, docks or shuts down.
    session.minInactive = 5;
    session.shutDown = true;
    send(QStringLiteral("LOAD_TREE"));
    heartbeat.TimerMsg_Timer();
    EXPECT_EQ(window.log, QStringList{QStringLiteral("lock")});
    EXPECT_EQ(session.minInactive, 0);
    EXPECT_EQ(channel.Read(), QStringLiteral("LOAD_TREE")) << "the word waits for the next tick";
    EXPECT_EQ(session.loadTreeCalls, 0);
    EXPECT_TRUE(session.posCalls.empty());
}

TEST_F(HeartbeatAlone, AnIdleMinuteIsCountedInTicksThatTheUsersActionsDoNotReset) {
    // 119 ticks fall one short of a minute, so the count is still 0.
    for (int tick = 1; tick < 120; ++tick) {
        heartbeat.TimerMsg_Timer();
    }
    EXPECT_EQ(session.minInactive, 0);
    session.SetMinInactive(0);  // a user's action
    heartbeat.TimerMsg_Timer();
    EXPECT_EQ(session.minInactive, 1) << "the 120th tick completes the minute all the same";
    session.locked = true;
    // While locked, 120 more ticks add nothing to the count.
    for (int tick = 0; tick < 120; ++tick) {
        heartbeat.TimerMsg_Timer();
    }
    EXPECT_EQ(session.minInactive, 1) << "nothing is counted while locked";
}

TEST_F(HeartbeatAlone, TheShutdownComesLastAndStopsTheTimer) {
    // Enabled first so the test can see the shutdown turn it off.
    heartbeat.TimerMsg().SetEnabled(true);
    // A window waiting to come forward is brought forward in the same tick, so activateForm is
    // empty before the shutdown runs.
    session.activateForm = QStringLiteral("Preferences");
    send(QStringLiteral("SHUT_DOWN_Application"));
    heartbeat.TimerMsg_Timer();
    EXPECT_EQ(session.posCalls, std::vector<bool>{false}) << "docked first";
    EXPECT_TRUE(session.activateForm.isEmpty());
    EXPECT_EQ(window.log, QStringList{QStringLiteral("shutdown")});
    EXPECT_FALSE(heartbeat.TimerMsg().Enabled());
    EXPECT_TRUE(channel.Read().isEmpty());
}

TEST_F(HeartbeatAlone, TheDragTestRunsOnlyForADockedNavigatorAndSetFocusTakesItsPlace) {
    struct Case {
        const char* what;
        bool shown;
        bool beingShown;
        bool leftHalf;
        QString word;
        QStringList log;
        QString edge;
        // The expected number of PosTovrinTray calls in the tick.
        size_t docks;
    };
    // Only a shown Navigator that is not still being shown is docked. In the left half with RIGHT
    // stored, it is redocked and LEFT is saved. SET_FOCUS focuses it instead of redocking, leaving
    // RIGHT stored.
    const std::vector<Case> cases = {
        {"dragged into the left half",
         true,
         false,
         true,
         QString(),
         {QStringLiteral("redock")},
         QStringLiteral("LEFT"),
         1},
        {"left where it is", true, false, false, QString(), {}, QStringLiteral("RIGHT"), 1},
        {"still being shown", true, true, true, QString(), {}, QStringLiteral("RIGHT"), 0},
        {"hidden", false, false, true, QString(), {}, QStringLiteral("RIGHT"), 0},
        {"asked for the focus",
         true,
         false,
         true,
         QStringLiteral("SET_FOCUS"),
         {QStringLiteral("focus")},
         QStringLiteral("RIGHT"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from RIGHT stored, empty logs and a window waiting to come forward.
        SaveNavScreenPos(session.userName, QStringLiteral("RIGHT"));
        window.log.clear();
        session.posCalls.clear();
        session.activateForm = QStringLiteral("Password Accounts");
        window.shown = c.shown;
        window.beingShown = c.beingShown;
        // 0 is in the left half; the screen width less 100 twips is in the right half.
        window.left = c.leftHalf ? 0 : platform::ScreenWidthTwips() - 100;
        send(c.word);
        heartbeat.TimerMsg_Timer();
        EXPECT_EQ(window.log, c.log);
        EXPECT_EQ(NavScreenPos(session.userName), c.edge);
        EXPECT_EQ(session.posCalls.size(), c.docks);
        // A window that asked to come forward waits while the Navigator is not docked.
        EXPECT_EQ(session.activateForm.isEmpty(), c.docks == 1);
    }
}

TEST_F(HeartbeatAlone, CommandWordsActOnTheSession) {
    struct Case {
        QString word;
        bool loggedOn;
        bool locked;
        size_t showMes;
        size_t commands;
        int loadTrees;
    };
    // Words match only in upper case, so show does nothing. SHOW_ALL does nothing without a user,
    // and GLOBAL_PREF does nothing while locked.
    const std::vector<Case> cases = {
        {QStringLiteral("SHOW"), true, false, 1, 0, 0},
        {QStringLiteral("SHOW_ALL"), false, false, 0, 0, 0},
        {QStringLiteral("SHOW_ABOUT"), true, false, 0, 1, 0},
        {QStringLiteral("GLOBAL_PREF"), true, true, 0, 0, 0},
        {QStringLiteral("GLOBAL_PREF"), true, false, 0, 1, 0},
        {QStringLiteral("LOAD_TREE"), true, false, 0, 0, 1},
        {QStringLiteral("show"), true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        session.userName = c.loggedOn ? QStringLiteral("ann") : QString();
        session.locked = c.locked;
        session.showMeCalls.clear();
        session.commands.clear();
        session.loadTreeCalls = 0;
        // Hidden, so the tick does no docking and only the word's own effect is counted.
        window.shown = false;
        send(c.word);
        heartbeat.TimerMsg_Timer();
        EXPECT_EQ(session.showMeCalls.size(), c.showMes);
        EXPECT_EQ(session.commands.size(), c.commands);
        EXPECT_EQ(session.loadTreeCalls, c.loadTrees);
        EXPECT_TRUE(channel.Read().isEmpty()) << "read words are cleared";
    }
}

}  // namespace
