#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>

#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "navigator/frmTovrinTray.h"

inline const QString kApp = QStringLiteral("arkelo");
inline const QString kMsg = QStringLiteral("MSG");

// Answers the log-on window as a user would: types into its boxes, then leaves it the way OK
// does (it hides itself and the owner reads the boxes).
std::unique_ptr<WindowDriver> answerLogOn(const QString& user, const QString& pass);

// The Navigator loaded as the program's start loads it, on a store prepared by the test.
class NavigatorStart : public ::testing::Test {
protected:
    UtilFixture f;

    ~NavigatorStart() override;

    // The first enciphered save makes the installation seed, which needs an empty users list.
    void addUser(const QString& name, const QString& password);
    frmTovrinTray& load();
    frmTovrinTray& tray() const;
    int boxesTitled(const QString& title) const;
    // Puts a word on the command channel, as an outside sender would.
    void send(const QString& word);
    QString channel();
    // Puts a word the Navigator does not act on onto the channel and waits until a tick of the
    // running heartbeat has read it (or written over it): a tick has run since the call.
    bool waitForTick();

    static bool waitUntil(const std::function<bool()>& done);
};

// The Navigator after ann's log-on ("pw1"), with its heartbeat stopped so that the test ticks it
// itself, one tick standing for 500 ms.
class ManualHeartbeat : public NavigatorStart {
protected:
    void SetUp() override;
    void tick(int times = 1);
    // Ticks until an idle minute completes, so that the next one takes exactly 120 ticks.
    void toMinuteBoundary();
    // Locks the Navigator through its idle limit of `limit` minutes, as the heartbeat does.
    void lockByIdling(int limit = 5);
    // The number of loaded windows of that name.
    static int loaded(const QString& name);
};
