// The built program, an X11 client of sway's Xwayland in a headless sway, pastes into a
// Wayland-native log-on window: "LOG ON 123" clicked in the Navigator's tree types the account's
// user name, its password (not ASCII) and Enter into the window the user came from. Prints how
// long that takes from the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "PasteTargetProcess.h"
#include "SeededUser.h"
#include "SwayViews.h"
#include "TreeRows.h"
#include "WindowArea.h"
#include "accounts/AccountText.h"

namespace {

const QString kTarget = QStringLiteral("Wayland Paste Target");
const QString kPasteStopped = QStringLiteral("Paste Stopped");
const QString kAccount = QStringLiteral("Bank");
// When a toolkit's last read follows its Ctrl+V.
constexpr int kLateReadMs = 80;
const QString kAccountUser = QStringLiteral("bank.user@example.org");
// Outside ASCII, inside Windows-1252.
const QString kAccountPassword = QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9");

accounts::PassAcct bankAccount() {
    return PasteAccount(kAccountUser, kAccountPassword);
}

QString describe(const std::optional<Submitted>& got) {
    return got ? got->first + QStringLiteral(" / ") + got->second : QStringLiteral("no Enter");
}

class WaylandPasteE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("SWAYSOCK")) << "not under sway";
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const accounts::PassAcct account = bankAccount();
        SeedAccounts(home, kUser, {{account.Key, accounts::AccountText(account)}});

        target = startTarget();
        ASSERT_EQ(target->line(), "ready");
        const std::optional<SwayViews::View> shown = SwayViews::WaitForView(kTarget);
        ASSERT_TRUE(shown.has_value()) << "sway shows no target window";
        ASSERT_EQ(shown->shell, QStringLiteral("xdg_shell")) << "the target is not Wayland-native";
        targetView = shown->id;

        startAndLogOn();
        if (HasFatalFailure()) {
            return;
        }
        home.sendCommand(QStringLiteral("SHOW"));
        navigator = desktop->waitForWindow(kNavigator, 20000);
        ASSERT_NE(navigator, 0) << "the Navigator did not show";
        const std::optional<SwayViews::View> navigatorShown = SwayViews::WaitForView(kNavigator);
        ASSERT_TRUE(navigatorShown.has_value());
        ASSERT_EQ(navigatorShown->shell, QStringLiteral("xwayland"));
        navigatorView = navigatorShown->id;
        settledWidth(navigator);
        rows = std::make_unique<TreeRows>(home.app(), account, ClientSize(navigator));
        // The account's actions come into view.
        const QPoint row = rows->centre(kAccount, false);
        ASSERT_FALSE(row.isNull());
        ASSERT_TRUE(SwayViews::Focus(navigatorView));
        TrayProbe::Click(ClientOrigin(navigator) + row, kLeftButton, 2);
        ASSERT_TRUE(waitFor([this] {
            return AreaShowsSomething(navigator, rows->row(QStringLiteral("LOG ON 123")));
        })) << "the account's actions did not show";
    }

    void TearDown() override {
        LoggedOnE2E::TearDown();
        target.reset();
        rows.reset();
    }

    virtual std::unique_ptr<PasteTargetProcess> startTarget() {
        return std::make_unique<PasteTargetProcess>(kTarget, 0, QStringLiteral("wayland"));
    }

    // The user comes from the target: sway moves the focus to the Navigator when it is clicked,
    // and the click lands on the node. Answers the click's time; 0 when the focus did not move.
    qint64 clickFromTarget(const QString& node) {
        if (!target->reset() || !SwayViews::Focus(targetView) || !SwayViews::Focus(navigatorView)) {
            return 0;
        }
        return ClickAt(ClientOrigin(navigator) + rows->centre(node, true));
    }

    // Closes the "Paste Stopped" box a failed paste left, so that the next run starts afresh;
    // answers whether there was one.
    bool dismissPasteStopped() {
        const std::optional<SwayViews::View> box = SwayViews::WaitForView(kPasteStopped, 1000);
        if (!box) {
            return false;
        }
        EXPECT_TRUE(SwayViews::Focus(box->id));
        keyboard->press(XKeyboard::Key::Return);
        EXPECT_TRUE(desktop->waitForNoWindow(kPasteStopped));
        return true;
    }

    // "LOG ON 123" `runs` times from the target; every run must type the user name, the
    // password and Enter. Prints how long the runs took from the click.
    void logOn123Rounds(int runs) {
        int right = 0;
        int passwordAsUser = 0;
        int emptyUser = 0;
        std::vector<qint64> took;
        for (int run = 0; run < runs; ++run) {
            const qint64 clicked = clickFromTarget(QStringLiteral("LOG ON 123"));
            ASSERT_NE(clicked, 0) << "run " << run << ": sway did not move the focus";
            const std::optional<Submitted> got = ParseSubmitted(target->line(5000));
            if (got && got->first == kAccountUser && got->second == kAccountPassword) {
                ++right;
                took.push_back(got->atMs - clicked);
            } else {
                passwordAsUser += got && got->first.contains(kAccountPassword) ? 1 : 0;
                emptyUser += got && got->first.isEmpty() ? 1 : 0;
                ADD_FAILURE() << "run " << run << ": " << describe(got).toStdString()
                              << (dismissPasteStopped() ? " (\"Paste Stopped\")" : "");
            }
        }
        std::printf(
            "LOG ON 123 into a Wayland window: %d of %d runs right, %d with the password in the "
            "user field, %d with that field empty\n",
            right, runs, passwordAsUser, emptyUser);
        EXPECT_EQ(right, runs);
        if (!took.empty()) {
            std::sort(took.begin(), took.end());
            // A figure to read, not a limit: a slow machine must not fail it.
            std::printf(
                "LOG ON 123 into a Wayland window, from the click to Enter: median %lld ms "
                "(fastest %lld, slowest %lld, %zu runs)\n",
                static_cast<long long>(took[took.size() / 2]), static_cast<long long>(took.front()),
                static_cast<long long>(took.back()), took.size());
        }
    }

    std::unique_ptr<PasteTargetProcess> target;
    qint64 targetView = 0;
    qint64 navigator = 0;
    qint64 navigatorView = 0;
    std::unique_ptr<TreeRows> rows;
};

TEST_F(WaylandPasteE2E, LogOn123TypesTheUserNameThePasswordAndEnterEveryTime) {
    logOn123Rounds(20);
}

// A window that reads as the toolkits do: at every change of the clipboard's owner, at the
// Ctrl+V and once more late, each read slow, and a read not finished read again from a new owner.
class ToolkitWaylandPasteE2E : public WaylandPasteE2E {
protected:
    std::unique_ptr<PasteTargetProcess> startTarget() override {
        return std::make_unique<PasteTargetProcess>(QStringLiteral(ARKELO_TOOLKIT_PASTE_TARGET),
                                                    kTarget, kLateReadMs,
                                                    QStringLiteral("wayland"));
    }
};

TEST_F(ToolkitWaylandPasteE2E, LogOn123WaitsUntilTheWindowHasTakenEachText) {
    logOn123Rounds(20);
}

}  // namespace
