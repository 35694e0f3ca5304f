// The signals that ask the program to end, turned into a call from its event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <signal.h>

#include <vector>

#include "platform/shell/TerminationSignals.h"

namespace {

// Runs the event loop until `count` reaches `least` or ten seconds have passed.
bool loopUntil(const int& count, int least) {
    const QDeadlineTimer deadline(10000);
    while (count < least && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return count >= least;
}

sighandler_t handlerOf(int number) {
    struct sigaction now {};
    ::sigaction(number, nullptr, &now);
    return now.sa_handler;
}

class TerminationSignalsTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[5] = "test";
    std::vector<char*> argv{name, nullptr};
    QCoreApplication app{argc, argv.data()};
};

TEST_F(TerminationSignalsTest, EachEndSignalIsACallFromTheLoopAndASecondOneIsAnotherCall) {
    int calls = 0;
    const platform::TerminationSignals caught([&] { ++calls; });
    for (const int number : platform::TerminationSignals::kSignals) {
        SCOPED_TRACE(number);
        const int before = calls;
        ASSERT_EQ(::raise(number), 0);
        EXPECT_EQ(calls, before) << "called from the handler, not the loop";
        EXPECT_TRUE(loopUntil(calls, before + 1));
        // Two at once, as a second signal during the shutdown: the program lives on.
        ASSERT_EQ(::raise(number), 0);
        ASSERT_EQ(::raise(number), 0);
        EXPECT_TRUE(loopUntil(calls, before + 2));
    }
}

TEST_F(TerminationSignalsTest, AnIgnoredSignalStaysIgnoredAndTheOldHandlingComesBack) {
    const sighandler_t hangUp = ::signal(SIGHUP, SIG_IGN);
    {
        int calls = 0;
        const platform::TerminationSignals caught([&] { ++calls; });
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN) << "nohup's SIGHUP was taken over";
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
        ASSERT_EQ(::raise(SIGHUP), 0);
        // What the handler writes is there before the loop looks.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0) << "the ignored SIGHUP was acted on";
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_TRUE(loopUntil(calls, 1));
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    for (const int number : {SIGTERM, SIGINT}) {
        EXPECT_EQ(handlerOf(number), SIG_DFL) << number;
    }
    ::signal(SIGHUP, hangUp);
}

}  // namespace
