// The idle lock: the limit the heartbeat reads, what the lock does to open windows and boxes,
// and what the unlock brings back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "NavigatorTestSupport.h"
#include "admin/frmPreferences.h"
#include "core/InputBox.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/TovrinTrayIcon.h"
#include "platform/ui/MessageBox.h"

namespace {

// Settings section of the user ann, where SaveCryptSetting stores the lock limit.
const QString kSecurity = QStringLiteral("ann_SECURITY");

// One row of the limit table: the text stored under LOCK_APP_MIN and the minute count at which the
// lock is expected. The rows expect 5 when nothing is stored or the text is empty, letters, "03",
// "75" or "61". They expect the value itself for "10" and "60", and "7.6" rounded to 8.
struct LimitCase {
    const char* stored;  // nullptr: nothing stored
    int limit;
};

// Each row runs the same test on its own ManualHeartbeat fixture.
class IdleLimit : public ManualHeartbeat, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(IdleLimit, LocksWhenTheIdleMinutesReachTheLimit) {
    // A null text leaves the key absent, a different case from the stored empty text.
    if (GetParam().stored != nullptr) {
        modUtil::SaveCryptSetting(kApp, kSecurity, QStringLiteral("LOCK_APP_MIN"),
                                  QString::fromLatin1(GetParam().stored));
    }
    tray().ShowMe(false, false);
    toMinuteBoundary();
    // The count starts one below the limit at a minute boundary. With limit 5 the count is set to
    // 4, the 119 ticks leave it at 4, and the 120th tick locks.
    tray().SetMinInactive(GetParam().limit - 1);
    tick(119);
    ASSERT_FALSE(tray().IsLocked()) << "locked before the limit";
    EXPECT_EQ(tray().MinInactive(), GetParam().limit - 1);
    tick();
    ASSERT_TRUE(tray().IsLocked());
    EXPECT_EQ(tray().MinInactive(), 0) << "the lock starts the count again";
    EXPECT_FALSE(tray().Visible()) << "the lock hides the Navigator";
    ASSERT_NE(tray().TrayIcon(), nullptr);
    EXPECT_TRUE(tray().TrayIcon()->mPop(11).isChecked()) << "\"&Locked\" is ticked";
    // Even the rows that fall back to 5 must leave the error log empty. Only a value that fails
    // deciphering is logged, as the next test shows.
    EXPECT_TRUE(errorLogText(f.util().program().appPath).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stored, IdleLimit,
                         ::testing::Values(LimitCase{nullptr, 5}, LimitCase{"05", 5},
                                           LimitCase{"03", 5}, LimitCase{"75", 5},
                                           LimitCase{"abc", 5}, LimitCase{"", 5},
                                           LimitCase{"10", 10}, LimitCase{"60", 60},
                                           LimitCase{"61", 5}, LimitCase{"7.6", 8}));

// A stored value that fails deciphering is logged exactly once, from InactiveLockApp. The lock
// still falls back to 5 minutes, and shutdown is not flagged.
TEST_F(ManualHeartbeat, AnUnreadableLimitStillLocksAtTheDefaultAndIsReportedOnce) {
    modUtil::SaveCryptSetting(kApp, kSecurity, QStringLiteral("LOCK_APP_MIN"),
                              QStringLiteral("10"));
    // The stored value no longer passes the cipher's integrity test.
    for (const auto& [name, value] : f.store().GetAllSettings(kApp, kSecurity)) {
        // Key names are stored enciphered too, so each one is decoded to find the key for
        // LOCK_APP_MIN.
        if (f.util().Decode(name).startsWith(QStringLiteral("LOCK_APP_MIN"))) {
            f.store().SaveSetting(kApp, kSecurity, name, withChangedCheckDigit(value));
        }
    }
    lockByIdling(5);
    const QString log = errorLogText(f.util().program().appPath);
    EXPECT_EQ(log.count(QStringLiteral("Public Function InactiveLockApp")), 1) << log.toStdString();
    EXPECT_FALSE(tray().FlagShutDownApplication());
}

// Once the lock is on, 240 ticks leave a count of 3 untouched, and InactiveLockApp answers false,
// so the lock does not fire again.
TEST_F(ManualHeartbeat, NothingIsCountedWhileLocked) {
    lockByIdling();
    tray().SetMinInactive(3);
    tick(240);
    EXPECT_EQ(tray().MinInactive(), 3);
    EXPECT_FALSE(tray().InactiveLockApp());
}

// What a wait that the lock interrupts answers; each opens its box and waits in it.
struct InterruptedWait {
    const char* what;
    // Returns true when the wait came back with no answer: Cancel from the message box, or an
    // empty text from the input box.
    std::function<bool()> waitAndAnswerNothing;
};

// For each kind of wait, the Navigator and Preferences are shown and Admin is loaded but hidden.
// The lock then fires from inside the wait, and a log-on through "&Locked" must show again only
// what was shown.
TEST_F(ManualHeartbeat, TheLockEndsOpenBoxesWithoutAnAnswerAndTheUnlockShowsWhatWasShown) {
    // Ends a box that the lock left open, so that a failing test does not hang.
    const auto answerLeftovers = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr) {
                // Clicking any button ends the box's modal loop; which answer it gives does not
                // matter here.
                box->buttons().first()->click();
            }
        }
    };
    const std::vector<InterruptedWait> waits = {
        {"message box",
         [] {
             const platform::ScopedMessageBoxResponder realBoxes(nullptr);
             return platform::MsgBox(QStringLiteral("Save the changes?"),
                                     platform::MsgButtons::OKCancel, platform::MsgIcon::Question,
                                     QStringLiteral("Question")) == platform::MsgAnswer::Cancel;
         }},
        {"input box",
         [] {
             // Half a password is typed so that the lock has text to discard. The empty result
             // shows the typed text was not handed back.
             const WindowDriver typing(QStringLiteral("frmInputBox"), [](QWidget& box) {
                 control<QLineEdit>(box, "txtInput").setText(QStringLiteral("half a passw"));
             });
             return modUtil::MyInputBox(QStringLiteral("Password?"), QStringLiteral("Verify"),
                                        QString(), 0, 0, QStringLiteral("*"), nullptr)
                 .isEmpty();
         }},
    };
    for (const InterruptedWait& wait : waits) {
        SCOPED_TRACE(wait.what);
        tray().ShowMe(false, false);
        tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        tray().ApplicationCommand(QStringLiteral("Admin"), 0);
        tray().Admin().Hide();
        ASSERT_TRUE(tray().Visible());
        ASSERT_TRUE(tray().Preferences().Visible());

        // Both timers fire from inside the modal loop that the wait opens: the lock after 300 ms,
        // and after 8 s the fallback that ends any box still open.
        QTimer::singleShot(300, [this] { lockByIdling(); });
        QTimer::singleShot(8000, answerLeftovers);
        EXPECT_TRUE(wait.waitAndAnswerNothing()) << "the lock turned into an answer";
        ASSERT_TRUE(tray().IsLocked());
        EXPECT_FALSE(tray().Visible());
        EXPECT_FALSE(tray().Preferences().Visible());
        // The lock unloads the input box, not only hides it.
        EXPECT_EQ(loaded(QStringLiteral("frmInputBox")), 0);

        // The driver must live until the click, which opens the log-on window that the driver
        // answers as ann.
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        // Item 11 is "&Locked"; clicking it while locked goes through the log-on.
        tray().mPop_Click(11);
        ASSERT_FALSE(tray().IsLocked());
        EXPECT_FALSE(tray().TrayIcon()->mPop(11).isChecked());
        EXPECT_TRUE(tray().Visible()) << "shown at the lock, shown again";
        EXPECT_TRUE(tray().Preferences().Visible()) << "shown at the lock, shown again";
        EXPECT_FALSE(tray().Admin().Visible()) << "hidden at the lock, hidden still";
        EXPECT_TRUE(tray().Admin().IsLoaded());
        // Preferences and Admin were loaded by the commands above. Unloading them lets the next
        // wait start from the same state.
        tray().Preferences().Unload();
        tray().Admin().Unload();
    }
}

// A Navigator hidden before the lock is not shown by the unlock.
TEST_F(ManualHeartbeat, AWindowHiddenAtTheLockStaysHiddenAfterTheUnlock) {
    tray().HideMe();
    lockByIdling();
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    tray().mPop_Click(11);
    EXPECT_FALSE(tray().IsLocked());
    EXPECT_FALSE(tray().Visible()) << "\"&Locked\" only unlocks";
}

}  // namespace
