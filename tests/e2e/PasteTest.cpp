// The built program on a real X display with icewm pastes into another program's log-on window:
// its tree's "LOG ON 123", "1. User Name", "2. Password" and "3. LOG ON" clicked with the mouse
// type the account's user name and password into the window the user came from, also when that
// window reads the clipboard late. Prints how long "LOG ON 123" takes from the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "PasteTargetProcess.h"
#include "TreeRows.h"
#include "WindowArea.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountText.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace {

const QString kTarget = QStringLiteral("Paste Target");
const QString kPasteStopped = QStringLiteral("Paste Stopped");
const QString kAccount = QStringLiteral("Bank");
// When a toolkit's last read follows its Ctrl+V.
constexpr int kLateReadMs = 80;
const QString kAccountUser = QStringLiteral("bank.user@example.org");
const QString kAccountPassword = QStringLiteral("Pw|9xZ!q");

accounts::PassAcct bankAccount() {
    return PasteAccount(kAccountUser, kAccountPassword);
}

class PasteE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        storeAccount();
        startLoggedOn();
        if (HasFatalFailure()) {
            return;
        }
        home.sendCommand(QStringLiteral("SHOW"));
        navigator = desktop->waitForWindow(kNavigator, 20000);
        ASSERT_NE(navigator, 0) << "the Navigator did not show";
        settledWidth(navigator);
        rows = std::make_unique<TreeRows>(home.app(), bankAccount(), ClientSize(navigator));
        // The account's actions come into view.
        const QPoint account = rows->centre(kAccount, false);
        ASSERT_FALSE(account.isNull());
        TrayProbe::Click(ClientOrigin(navigator) + account, kLeftButton, 2);
        ASSERT_TRUE(waitFor([this] {
            return AreaShowsSomething(navigator, rows->row(QStringLiteral("LOG ON 123")));
        })) << "the account's actions did not show";
    }

    // Waits until the target holds `first` and `second` with the focus in edit `focus`: the
    // step's keystrokes have all arrived, and a click elsewhere takes none of them away.
    void waitForTexts(const QString& first, const QString& second, int focus) {
        std::optional<PasteTargetProcess::Texts> texts;
        EXPECT_TRUE(waitFor([&] {
            texts = target->texts();
            return texts && texts->first == first && texts->second == second &&
                   texts->focus == focus;
        })) << (texts ? (texts->first + QStringLiteral(" / ") + texts->second +
                         QStringLiteral(", focus ") + QString::number(texts->focus))
                            .toStdString()
                      : std::string("no answer"));
    }

    void TearDown() override {
        target.reset();
        rows.reset();
        LoggedOnE2E::TearDown();
    }

    void storeAccount() {
        ProgramInfo info;
        info.exeName = home.app();
        info.appPath = home.workDir();
        goUtil = std::make_unique<clsUtil>(home.store(), info);
        goUtil->setGsAppEXEName(home.app());
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        const accounts::PassAcct account = bankAccount();
        accounts::ReplaceAllAccounts(*goUtil, kUser + QStringLiteral("_SECURITY"),
                                     {{account.Key, accounts::AccountText(account)}});
        goUtil.reset();
    }

    void startTarget(int readDelayMs) {
        startTarget(std::make_unique<PasteTargetProcess>(kTarget, readDelayMs));
    }

    void startTarget(std::unique_ptr<PasteTargetProcess> started) {
        target = std::move(started);
        ASSERT_EQ(target->line(), "ready");
        targetWindow = desktop->waitForWindow(kTarget, 20000);
        ASSERT_NE(targetWindow, 0);
    }

    // The user comes from the target and clicks the node; answers the click's time.
    qint64 clickFromTarget(const QString& node) {
        EXPECT_TRUE(target->reset());
        EXPECT_TRUE(desktop->activate(targetWindow));
        const QPoint at = ClientOrigin(navigator) + rows->centre(node, true);
        return ClickAt(at);
    }

    // "LOG ON 123" `runs` times from the target; answers how many typed the user name, the
    // password and Enter.
    int logOn123Rounds(int runs) {
        int right = 0;
        int passwordAsUser = 0;
        int emptyUser = 0;
        for (int run = 0; run < runs; ++run) {
            clickFromTarget(QStringLiteral("LOG ON 123"));
            const std::optional<Submitted> got = ParseSubmitted(target->line(5000));
            if (got && got->first == kAccountUser && got->second == kAccountPassword) {
                ++right;
            } else {
                passwordAsUser += got && got->first.contains(kAccountPassword) ? 1 : 0;
                emptyUser += got && got->first.isEmpty() ? 1 : 0;
                ADD_FAILURE()
                    << "run " << run << ": "
                    << (got ? (got->first + QStringLiteral(" / ") + got->second).toStdString()
                            : std::string("no Enter"));
                dismissPasteStopped();
            }
        }
        std::printf(
            "LOG ON 123: %d of %d runs right, %d with the password in the user field, %d with "
            "that field empty\n",
            right, runs, passwordAsUser, emptyUser);
        return right;
    }

    // Closes the "Paste Stopped" box a failed run left, so that the next run starts afresh.
    void dismissPasteStopped() {
        if (const qint64 box = desktop->waitForWindow(kPasteStopped, 1000); box != 0) {
            EXPECT_TRUE(desktop->activate(box));
            keyboard->press(XKeyboard::Key::Return);
            EXPECT_TRUE(desktop->waitForNoWindow(kPasteStopped));
        }
    }

    qint64 navigator = 0;
    qint64 targetWindow = 0;
    std::unique_ptr<TreeRows> rows;
    std::unique_ptr<PasteTargetProcess> target;
};

class LogOn123 : public PasteE2E, public ::testing::WithParamInterface<int> {};

TEST_P(LogOn123, TypesTheUserNameThePasswordAndEnterEveryTime) {
    startTarget(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kRuns = 100;
    EXPECT_EQ(logOn123Rounds(kRuns), kRuns);
}

// At once, a little late, and as late as a slow program.
INSTANTIATE_TEST_SUITE_P(ReadDelays, LogOn123, ::testing::Values(0, 60, 150));

// A window that reads as the toolkits and browsers do: at every change of the clipboard's owner,
// at the Ctrl+V and once more late, pasting what the last read got.
TEST_F(PasteE2E, LogOn123WaitsUntilAToolkitWindowHasTakenEachText) {
    startTarget(std::make_unique<PasteTargetProcess>(QStringLiteral(ARKELO_TOOLKIT_PASTE_TARGET),
                                                     kTarget, kLateReadMs, QString()));
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kRuns = 20;
    EXPECT_EQ(logOn123Rounds(kRuns), kRuns);
}

TEST_F(PasteE2E, TheThreeStepsTypeOneAfterTheOther) {
    startTarget(0);
    ASSERT_FALSE(HasFatalFailure());
    clickFromTarget(QStringLiteral("1. User Name"));
    // The user name went in and the focus moved on to the second edit.
    waitForTexts(kAccountUser, QString(), 2);
    ASSERT_TRUE(desktop->activate(targetWindow));
    TrayProbe::Click(ClientOrigin(navigator) + rows->centre(QStringLiteral("2. Password"), true),
                     kLeftButton);
    // The password went into the second edit, and Tab led back to the first.
    waitForTexts(kAccountUser, kAccountPassword, 1);
    ASSERT_TRUE(desktop->activate(targetWindow));
    TrayProbe::Click(ClientOrigin(navigator) + rows->centre(QStringLiteral("3. LOG ON"), true),
                     kLeftButton);
    const std::optional<Submitted> got = ParseSubmitted(target->line(5000));
    ASSERT_TRUE(got.has_value()) << "no Enter";
    EXPECT_EQ(got->first, kAccountUser);
    EXPECT_EQ(got->second, kAccountPassword);
}

TEST_F(PasteE2E, SpeedOfLogOn123FromTheClick) {
    startTarget(0);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<qint64> took;
    for (int run = 0; run < 20; ++run) {
        const qint64 clicked = clickFromTarget(QStringLiteral("LOG ON 123"));
        const std::optional<Submitted> got = ParseSubmitted(target->line(5000));
        ASSERT_TRUE(got.has_value()) << "no Enter in run " << run;
        took.push_back(got->atMs - clicked);
    }
    std::sort(took.begin(), took.end());
    // A figure to read, not a limit: a slow machine must not fail it.
    std::printf(
        "LOG ON 123 from the click to Enter: median %lld ms (fastest %lld, slowest %lld, "
        "20 runs)\n",
        static_cast<long long>(took[took.size() / 2]), static_cast<long long>(took.front()),
        static_cast<long long>(took.back()));
}

}  // namespace
