// The built program pastes "LOG ON 123" into the log-on windows of programs nobody here wrote,
// a GTK 3 window and a page in Chromium, on X11 (Xvfb and icewm) or in a headless sway, while
// the machine is loaded as when a build runs beside it: every round must put the user name into
// the first field and the password (not ASCII) into the second, then press Enter. Also the first
// paste into a window just started, which reads the clipboard before it has settled. Prints the
// figures: rounds right, first pastes right, rounds that put the password into the user field
// or left that field empty, and the time from the click to Enter.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "BusyLoad.h"
#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "PasteTargetProcess.h"
#include "RealTarget.h"
#include "SeededUser.h"
#include "SwayViews.h"
#include "TreeRows.h"
#include "accounts/AccountText.h"

namespace {

const QString kPasteStopped = QStringLiteral("Paste Stopped");
const QString kAccount = QStringLiteral("Bank");
const QString kAccountUser = QStringLiteral("bank.user@example.org");
// Outside ASCII, inside Windows-1252.
const QString kAccountPassword = QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9");
constexpr int kRounds = 100;
constexpr int kFirstPastes = 20;
// Three busy loops for every core: the load under which the paste was seen to fail.
constexpr int kLoadPerCore = 3;
// Generous: a loaded machine starts a browser slowly.
constexpr int kStartMs = 90000;
constexpr int kEnterMs = 8000;
// No round starts after this, from the start of the set-up, so that a slow machine still gets
// the figures printed within the runner's limit.
constexpr qint64 kRoundsUntilMs = 470000;

enum class Outcome { Right, PasswordInUserField, EmptyUserField, Wrong, NoEnter };

Outcome Judge(const std::optional<Submitted>& got) {
    if (!got) {
        return Outcome::NoEnter;
    }
    if (got->first.contains(kAccountPassword)) {
        return Outcome::PasswordInUserField;
    }
    if (got->first.isEmpty()) {
        return Outcome::EmptyUserField;
    }
    if (got->first == kAccountUser && got->second == kAccountPassword) {
        return Outcome::Right;
    }
    return Outcome::Wrong;
}

// Whatever landed, shown without the password itself.
std::string Describe(const std::optional<Submitted>& got) {
    if (!got) {
        return "no Enter";
    }
    const auto shown = [](QString text) {
        return text.replace(kAccountPassword, QStringLiteral("<password>")).toStdString();
    };
    return "user field \"" + shown(got->first) + "\", password field \"" + shown(got->second) +
           "\"";
}

struct Tally {
    int tried = 0;
    int right = 0;
    int passwordInUserField = 0;
    int emptyUserField = 0;

    void add(Outcome outcome) {
        ++tried;
        right += outcome == Outcome::Right ? 1 : 0;
        passwordInUserField += outcome == Outcome::PasswordInUserField ? 1 : 0;
        emptyUserField += outcome == Outcome::EmptyUserField ? 1 : 0;
    }
};

class RealTargetPaste : public LoggedOnE2E, public ::testing::WithParamInterface<RealTarget::Kind> {
protected:
    void SetUp() override {
        const QString missing = RealTarget::Missing(GetParam());
        if (!missing.isEmpty()) {
            std::printf("skipped: %s\n", qPrintable(missing));
            std::fflush(stdout);
            std::_Exit(77);
        }
        sinceStart.start();
        wayland = !qEnvironmentVariableIsEmpty("SWAYSOCK");
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const accounts::PassAcct account = PasteAccount(kAccountUser, kAccountPassword);
        SeedAccounts(home, kUser, {{account.Key, accounts::AccountText(account)}});
        startTarget();
        if (HasFatalFailure()) {
            return;
        }
        if (wayland) {
            startAndLogOn();
        } else {
            startLoggedOn();
        }
        if (HasFatalFailure()) {
            return;
        }
        home.sendCommand(QStringLiteral("SHOW"));
        navigator = desktop->waitForWindow(kNavigator, 20000);
        ASSERT_NE(navigator, 0) << "the Navigator did not show";
        if (wayland) {
            const std::optional<SwayViews::View> shown = SwayViews::WaitForView(kNavigator);
            ASSERT_TRUE(shown.has_value());
            navigatorView = shown->id;
            ASSERT_TRUE(SwayViews::Focus(navigatorView));
        }
        settledWidth(navigator);
        rows = std::make_unique<TreeRows>(home.app(), account, ClientSize(navigator));
        // The account's actions come into view.
        const QPoint row = rows->centre(kAccount, false);
        ASSERT_FALSE(row.isNull());
        TrayProbe::Click(ClientOrigin(navigator) + row, kLeftButton, 2);
        waitFor([] { return false; }, 500);
    }

    void TearDown() override {
        load.reset();
        LoggedOnE2E::TearDown();
        target.reset();
        rows.reset();
    }

    // A new window of the target, its user field focused.
    void startTarget() {
        target.reset();
        target = std::make_unique<RealTarget>(GetParam(), wayland);
        ASSERT_TRUE(target->waitReady(kStartMs))
            << "the target did not show: " << target->lastWords().toStdString();
        if (wayland) {
            const std::optional<SwayViews::View> shown = SwayViews::WaitForView(target->title());
            ASSERT_TRUE(shown.has_value()) << "sway shows no target window";
            ASSERT_EQ(shown->shell, QStringLiteral("xdg_shell"))
                << "the target is not Wayland-native";
            targetView = shown->id;
        } else {
            targetWindow = desktop->waitForWindow(target->title(), 20000);
            ASSERT_NE(targetWindow, 0) << "no target window";
        }
    }

    // The user comes from the target and clicks the node; answers the click's time, 0 when
    // the focus could not be moved.
    qint64 clickFromTarget() {
        const QPoint at = ClientOrigin(navigator) + rows->centre(QStringLiteral("LOG ON 123"));
        if (wayland) {
            // sway moves the focus to the Navigator when it is clicked.
            if (!SwayViews::Focus(targetView) || !SwayViews::Focus(navigatorView)) {
                return 0;
            }
        } else if (!desktop->activate(targetWindow)) {
            return 0;
        }
        return ClickAt(at);
    }

    // One "LOG ON 123" from the target; a window that took no Enter is started anew, so that
    // what a failed round left in it cannot spoil the next.
    Outcome round(const char* what, int number, std::vector<qint64>& took) {
        const qint64 clicked = clickFromTarget();
        EXPECT_NE(clicked, 0) << what << " " << number << ": the focus did not move";
        const std::optional<Submitted> got = enterOrStop();
        const Outcome outcome = Judge(got);
        if (outcome == Outcome::Right) {
            took.push_back(got->atMs - clicked);
            return outcome;
        }
        // An Enter means the sequence ran to its end: no box to wait for.
        const bool stopped = !got && dismissPasteStopped();
        ADD_FAILURE() << what << " " << number << ": " << Describe(got)
                      << (stopped ? " (\"Paste Stopped\")" : "");
        if (!got) {
            startTarget();
        }
        return outcome;
    }

    // The target's next Enter; nothing as soon as the program shows that it stopped the paste,
    // or when no Enter came in time.
    std::optional<Submitted> enterOrStop() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kEnterMs) {
            std::optional<Submitted> got = target->submitted(250);
            if (got || pasteStoppedShows()) {
                return got;
            }
        }
        return std::nullopt;
    }

    bool pasteStoppedShows() {
        if (!wayland) {
            return desktop->find(kPasteStopped) != 0;
        }
        const std::vector<SwayViews::View> views = SwayViews::Views();
        return std::any_of(views.begin(), views.end(),
                           [](const SwayViews::View& view) { return view.name == kPasteStopped; });
    }

    // Closes the "Paste Stopped" box a stopped paste shows; answers whether there was one.
    bool dismissPasteStopped() {
        if (wayland) {
            const std::optional<SwayViews::View> box = SwayViews::WaitForView(kPasteStopped, 1500);
            if (!box) {
                return false;
            }
            EXPECT_TRUE(SwayViews::Focus(box->id));
            keyboard->press(XKeyboard::Key::Return);
            EXPECT_TRUE(desktop->waitForNoWindow(kPasteStopped));
            return true;
        }
        if (desktop->waitForWindow(kPasteStopped, 1500) == 0) {
            return false;
        }
        EXPECT_TRUE(confirm(kPasteStopped));
        return true;
    }

    const char* targetName() const {
        return GetParam() == RealTarget::Kind::Chromium ? "Chromium" : "GTK 3";
    }

    bool timeLeft() const { return sinceStart.elapsed() < kRoundsUntilMs; }

    QElapsedTimer sinceStart;
    bool wayland = false;
    std::unique_ptr<RealTarget> target;
    qint64 targetWindow = 0;
    qint64 targetView = 0;
    qint64 navigator = 0;
    qint64 navigatorView = 0;
    std::unique_ptr<TreeRows> rows;
    std::unique_ptr<BusyLoad> load;
};

TEST_P(RealTargetPaste, LogOn123PutsEachTextInItsFieldOnALoadedMachine) {
    load = std::make_unique<BusyLoad>(kLoadPerCore);
    Tally rounds;
    Tally firstPastes;
    std::vector<qint64> took;
    for (int run = 0; run < kRounds && !HasFatalFailure() && timeLeft(); ++run) {
        rounds.add(round("round", run, took));
    }
    for (int run = 0; run < kFirstPastes && !HasFatalFailure() && timeLeft(); ++run) {
        startTarget();
        if (HasFatalFailure()) {
            break;
        }
        firstPastes.add(round("first paste", run, took));
    }
    const int busy = load->count();
    load.reset();

    std::sort(took.begin(), took.end());
    const auto at = [&](std::size_t i) {
        return took.empty() ? -1LL : static_cast<long long>(took[i]);
    };
    std::printf(
        "LOG ON 123 into %s on %s, %d busy loops: rounds right %d of %d; first pastes into a "
        "fresh window right %d of %d; password in the user field %d; user field empty %d; "
        "click to Enter median %lld ms (fastest %lld, slowest %lld, %zu pastes)%s\n",
        targetName(), wayland ? "sway" : "X11", busy, rounds.right, kRounds, firstPastes.right,
        kFirstPastes, rounds.passwordInUserField + firstPastes.passwordInUserField,
        rounds.emptyUserField + firstPastes.emptyUserField, at(took.size() / 2), at(0),
        at(took.empty() ? 0 : took.size() - 1), took.size(),
        rounds.tried + firstPastes.tried < kRounds + kFirstPastes ? "; time ran out" : "");
    std::fflush(stdout);
    EXPECT_EQ(rounds.right, kRounds);
    EXPECT_EQ(firstPastes.right, kFirstPastes);
    EXPECT_EQ(rounds.passwordInUserField + firstPastes.passwordInUserField, 0);
    EXPECT_EQ(rounds.emptyUserField + firstPastes.emptyUserField, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, RealTargetPaste,
                         ::testing::Values(RealTarget::Kind::Chromium, RealTarget::Kind::Gtk),
                         [](const ::testing::TestParamInfo<RealTarget::Kind>& info) {
                             return info.param == RealTarget::Kind::Chromium ? "Chromium" : "Gtk";
                         });

}  // namespace
