// The heartbeat's shutdown while something else waits in an event loop: a member of the utility
// object, a modeless screen, a message box of the start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "NavigatorTestSupport.h"
#include "accounts/frmPassAccounts.h"
#include "admin/frmPreferences.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportList.h"

namespace {

// Counts the showings of the top-level windows of one name; each one is hidden again at once,
// so that a modal show that should not have happened still ends.
class ShowingCounter final : public QObject {
public:
    explicit ShowingCounter(QString name) : name_(std::move(name)) {
        QApplication::instance()->installEventFilter(this);
    }
    ~ShowingCounter() override { QApplication::instance()->removeEventFilter(this); }
    ShowingCounter(const ShowingCounter&) = delete;
    ShowingCounter& operator=(const ShowingCounter&) = delete;

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() &&
            widget->objectName() == name_) {
            ++count;
            QTimer::singleShot(0, widget, [widget] { widget->hide(); });
        }
        return false;
    }

private:
    QString name_;
};

// A window holding a report list, for the Find box.
class ListHost final : public platform::Form {
public:
    ListHost() : Form(QStringLiteral("frmListHost")) {}
    [[nodiscard]] platform::ReportList* list() const {
        auto* window = static_cast<ListWindow*>(Window());
        return window != nullptr ? &window->list : nullptr;
    }

protected:
    std::unique_ptr<QWidget> CreateWindow() override { return std::make_unique<ListWindow>(); }

private:
    class ListWindow final : public QWidget {
    public:
        platform::ReportList list{this};
    };
};

class LoggedOnNavigator : public NavigatorStart {
protected:
    void SetUp() override {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        load();
        ASSERT_EQ(tray().UserName(), QStringLiteral("ann"));
    }

    // Requests the shutdown and lets the heartbeat carry it out from inside the caller's wait;
    // answers whether the utility object was still there right after its release.
    bool shutDownFromTheHeartbeat() {
        tray().SetFlagShutDownApplication(true);
        EXPECT_TRUE(waitUntil([] { return !goUtil; })) << "the heartbeat did not shut down";
        return !f.utilDestroyed();
    }

    frmPreferences& openPreferences() {
        tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        EXPECT_TRUE(tray().Preferences().Visible());
        return tray().Preferences();
    }
};

TEST_F(LoggedOnNavigator, AnEdgeButtonSearchingDuringTheShutdownKeepsTheUtilityObjectToTheEnd) {
    frmPreferences& prefs = openPreferences();
    // Hidden, the screen is not found at once: the search waits between its looks.
    prefs.Hide();
    auto& left = control<QPushButton>(*prefs.Window(), "optAlignLeft");
    bool aliveAtShutdown = false;
    QTimer::singleShot(0, [&] { aliveAtShutdown = shutDownFromTheHeartbeat(); });
    left.click();

    EXPECT_TRUE(tray().Ended());
    EXPECT_TRUE(aliveAtShutdown) << "freed while the edge button's search was on the stack";
    EXPECT_TRUE(f.utilDestroyed()) << "kept beyond the search";
}

TEST_F(LoggedOnNavigator, AFindBoxWaitingDuringTheShutdownKeepsTheUtilityObjectToTheEnd) {
    ListHost host;
    host.Show();
    bool aliveAtShutdown = false;
    const WindowDriver box(QStringLiteral("frmInputBox"), [&](QWidget& w) {
        control<QLineEdit>(w, "txtInput").setText(QStringLiteral("missing"));
        aliveAtShutdown = shutDownFromTheHeartbeat();
    });
    QString search;
    clsUtil& util = f.util();
    util.utFindListItem(&host, host.list(), search);

    EXPECT_TRUE(box.acted());
    EXPECT_TRUE(tray().Ended());
    EXPECT_FALSE(host.IsLoaded()) << "the shutdown unloads every window";
    EXPECT_TRUE(aliveAtShutdown) << "freed while the Find box was on the stack";
    EXPECT_TRUE(f.utilDestroyed()) << "kept beyond the Find";
    EXPECT_EQ(boxesTitled(QStringLiteral("Find")), 0) << "a miss told after the shutdown";
}

TEST_F(LoggedOnNavigator, ScreensUnloadedByTheShutdownLeaveTheHiddenNavigatorHidden) {
    modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("IS_ADMIN"),
                              QStringLiteral("True"));
    struct Screen {
        const char* command;
        const char* placementKey;
    };
    const std::vector<Screen> screens = {
        {"GlobalPref", "frmPreferencesPreferences _Top"},
        {"PasswordAccounts", "frmPassAccountsPassword Accounts _Top"},
        {"Admin", "frmAdminAdministration Screen _Top"},
    };
    for (const Screen& screen : screens) {
        tray().ApplicationCommand(QString::fromLatin1(screen.command), 0);
    }
    ASSERT_TRUE(tray().Preferences().IsLoaded());
    ASSERT_TRUE(tray().PassAccounts().IsLoaded());
    ASSERT_TRUE(tray().Admin().IsLoaded());
    tray().HideMe();
    ASSERT_FALSE(tray().Visible());
    ShowingCounter navigatorShown(QStringLiteral("frmTovrinTray"));
    platform::SettingsStore& store = f.store();
    shutDownFromTheHeartbeat();

    EXPECT_TRUE(tray().Ended());
    EXPECT_EQ(navigatorShown.count, 0);
    for (const Screen& screen : screens) {
        EXPECT_FALSE(store
                         .GetSetting(kApp, QStringLiteral("ann_FORM_POSN"),
                                     QString::fromLatin1(screen.placementKey))
                         .isEmpty())
            << screen.command << ": the screen still saves its placement";
    }
}

// The start waits in a message box while the heartbeat shuts the program down: the start ends
// there and shows no window again.
struct BoxCase {
    const char* box;     // the box in which the shutdown runs
    const char* window;  // the window the start would show next
    bool usersExist;
};

class ShutdownInAStartBox : public NavigatorStart, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ShutdownInAStartBox, EndsTheStartWithoutShowingItsNextWindow) {
    const BoxCase& c = GetParam();
    if (c.usersExist) {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    }
    auto wrongAnswer = answerLogOn(QStringLiteral("ann"), QStringLiteral("wrong"));
    std::unique_ptr<ShowingCounter> shownAfterwards;
    const platform::ScopedMessageBoxResponder responder(
        [&](const platform::MessageBoxRequest& request) {
            f.boxes.push_back(request);
            if (request.title == QString::fromLatin1(c.box)) {
                tray().SetFlagShutDownApplication(true);
                EXPECT_TRUE(waitUntil([] { return !goUtil; }));
                shownAfterwards = std::make_unique<ShowingCounter>(QString::fromLatin1(c.window));
            }
            return platform::MsgAnswer::OK;
        });
    const frmTovrinTray& navigator = load();

    EXPECT_EQ(boxesTitled(QString::fromLatin1(c.box)), 1);
    ASSERT_NE(shownAfterwards, nullptr);
    EXPECT_EQ(shownAfterwards->count, 0);
    EXPECT_TRUE(navigator.Ended());
    EXPECT_TRUE(navigator.UserName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShutdownInAStartBox,
                         ::testing::Values(BoxCase{"Invalid", "frmLogOn", true},
                                           BoxCase{"arkelo Preferences Set up", "frmPreferences",
                                                   false}));

}  // namespace
