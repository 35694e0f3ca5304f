// The unlock dialog of a locked Navigator and the tray menu that asks for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "NavigatorTestSupport.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

// One try at the dialog: the text for the name box and for the password box; in the cases, two
// empty strings stand for closing the dialog.
struct Attempt {
    const char* user;
    const char* pass;
};

// Answers the unlock dialog with each attempt in turn, the next one once the "Invalid" box is
// answered; records whether the dialog offered "&Add New User".
class UnlockAnswers {
public:
    // The first driver is armed in the constructor, before the code under test opens the dialog.
    explicit UnlockAnswers(std::vector<Attempt> attempts) : attempts_(std::move(attempts)) {
        armNext();
    }
    [[nodiscard]] size_t used() const { return next_; }
    [[nodiscard]] bool offeredNewUser() const { return offeredNewUser_; }

private:
    // The next driver is armed by a zero-delay single shot, after this handler returns, so it is
    // in place when the dialog opens again after the "Invalid" box; at() throws if the dialog
    // opens more times than there are attempts.
    void armNext() {
        driver_ = std::make_unique<WindowDriver>(QStringLiteral("frmLogOn"), [this](QWidget& w) {
            const Attempt& attempt = attempts_.at(next_++);
            // Once the "&Add New User" button was seen visible on any attempt, the flag stays
            // true.
            offeredNewUser_ =
                offeredNewUser_ || control<QPushButton>(w, "cmdAddNewUser").isVisible();
            control<QLineEdit>(w, "txtUserName").setText(QString::fromLatin1(attempt.user));
            control<QLineEdit>(w, "txtPass").setText(QString::fromLatin1(attempt.pass));
            // After the last attempt no driver is armed, so a further dialog is not answered.
            if (next_ < attempts_.size()) {
                QTimer::singleShot(0, [this] { armNext(); });
            }
            w.hide();
        });
    }

    std::vector<Attempt> attempts_;
    std::unique_ptr<WindowDriver> driver_;
    size_t next_ = 0;
    bool offeredNewUser_ = false;
};

struct UnlockCase {
    const char* what;
    std::vector<Attempt> attempts;
    bool unlocks;
    int invalidBoxes;
};

// With a second user in the store, only the logged-on user's name and password, with their exact
// case, unlock; each case starts locked, with no boxes counted and no shutdown requested.
TEST_F(ManualHeartbeat, OnlyTheLoggedOnUserUnlocks) {
    addUser(QStringLiteral("bob"), QStringLiteral("bobpw"));
    const std::vector<UnlockCase> cases = {
        {"right name and password", {{"ann", "pw1"}}, true, 0},
        {"a wrong password, then the right one", {{"ann", "pw2"}, {"ann", "pw1"}}, true, 1},
        {"the name in another case", {{"Ann", "pw1"}, {"ann", "pw1"}}, true, 1},
        {"the password in another case", {{"ann", "PW1"}, {"ann", "pw1"}}, true, 1},
        {"another user with his own password", {{"bob", "bobpw"}, {"ann", "pw1"}}, true, 1},
        {"one box empty", {{"ann", ""}, {"ann", "pw1"}}, true, 1},
        {"closed with its close box", {{"", ""}}, false, 0},
        {"closed after a wrong try", {{"ann", "x"}, {"", ""}}, false, 1},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        f.boxes.clear();
        tray().SetFlagShutDownApplication(false);
        tray().SetIsLocked(true);
        const UnlockAnswers answers(c.attempts);
        EXPECT_EQ(tray().VerifyLogin(), c.unlocks);
        EXPECT_EQ(answers.used(), c.attempts.size());
        EXPECT_FALSE(answers.offeredNewUser()) << "no new users from a locked program";
        EXPECT_EQ(boxesTitled(QStringLiteral("Invalid")), c.invalidBoxes);
        EXPECT_EQ(tray().FlagShutDownApplication(), !c.unlocks) << "a cancel ends the program";
        EXPECT_EQ(loaded(QStringLiteral("frmLogOn")), 0) << "the dialog is released";
        EXPECT_FALSE(tray().UnlockDialogOpen());
    }
    tray().SetFlagShutDownApplication(false);
}

// The new password is encoded and stored in the Navigator, so the old one is refused once, with
// one "Invalid" box, before the new one unlocks.
TEST_F(ManualHeartbeat, TheUnlockTakesThePasswordAsItStandsNow) {
    // A password change during the session leaves the new password in the Navigator.
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    tray().SetPassword(f.util().Encode(QStringLiteral("new-pw")));
    tray().SetIsLocked(true);
    const UnlockAnswers answers({{"ann", "pw1"}, {"ann", "new-pw"}});
    EXPECT_TRUE(tray().VerifyLogin());
    EXPECT_EQ(boxesTitled(QStringLiteral("Invalid")), 1);
}

// While the first unlock dialog waits, "&Show" and "&Locked" are picked again; they must open no
// second dialog, request no shutdown and not unlock.
TEST_F(ManualHeartbeat, ASecondUnlockWhileOneIsOpenIsRefused) {
    lockByIdling();
    bool refusedQuietly = false;
    const WindowDriver first(QStringLiteral("frmLogOn"), [&](QWidget& w) {
        // The tray menu picked again while the dialog waits.
        tray().mPop_Click(3);
        tray().mPop_Click(11);
        refusedQuietly = loaded(QStringLiteral("frmLogOn")) == 1 &&
                         !tray().FlagShutDownApplication() && tray().IsLocked() && w.isVisible();
        control<QLineEdit>(w, "txtUserName").setText(QStringLiteral("ann"));
        control<QLineEdit>(w, "txtPass").setText(QStringLiteral("pw1"));
        w.hide();
    });
    // This first "&Show" opens the dialog; once the right answer unlocks, it goes on to show the
    // Navigator.
    tray().mPop_Click(3);
    EXPECT_TRUE(first.acted());
    EXPECT_TRUE(refusedQuietly) << "a second dialog, a shutdown or an unlock without a password";
    EXPECT_FALSE(tray().IsLocked());
    EXPECT_TRUE(tray().Visible()) << "\"&Show\" did its work after the unlock";
    EXPECT_FALSE(tray().FlagShutDownApplication());
}

// "&Exit" while locked requests the shutdown at once and opens no unlock dialog.
TEST_F(ManualHeartbeat, ExitWhileLockedEndsWithoutThePassword) {
    lockByIdling();
    const WindowDriver unlock(QStringLiteral("frmLogOn"), [](QWidget& w) { w.hide(); });
    tray().mPop_Click(9);
    EXPECT_TRUE(tray().FlagShutDownApplication());
    // Lets any dialog the entry posted open, so the driver would have acted on it.
    QCoreApplication::processEvents();  // a dialog the entry posted
    EXPECT_FALSE(unlock.acted()) << "no unlock dialog";
    tick();
    EXPECT_TRUE(tray().Ended());
}

// The clear timer's message handling is switched on so a shutdown message sent while the unlock
// dialog waits is handled; after it, the program has ended, no "Invalid" box was shown and entry
// 0's screen never opened.
TEST_F(ManualHeartbeat, TheShutdownWhileTheUnlockWaitsEndsIt) {
    lockByIdling();
    tray().TimerMsg().SetEnabled(true);
    const WindowDriver unlock(QStringLiteral("frmLogOn"), [&](QWidget&) {
        send(QStringLiteral("SHUT_DOWN_Application"));
        EXPECT_TRUE(waitUntil([] { return !goUtil; })) << "the heartbeat stood still";
    });
    tray().mPop_Click(0);
    EXPECT_TRUE(unlock.acted());
    EXPECT_TRUE(tray().Ended());
    EXPECT_EQ(boxesTitled(QStringLiteral("Invalid")), 0);
    EXPECT_EQ(loaded(QStringLiteral("frmPassAccounts")), 0) << "nothing opened after the end";
}

}  // namespace
