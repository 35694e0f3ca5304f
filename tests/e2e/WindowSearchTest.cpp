// Window search and activation against another program's windows on a real X display with a
// window manager (run through scripts/e2e/run-under-x).
#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

#include "HelperWindow.h"
#include "TestSupport.h"
#include "XProbe.h"
#include "core/clsUtil.h"
#include "platform/x11/WindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

namespace {

// Prefix, substring and whole-caption searches below are all worked against this caption.
const QString kCaption = QStringLiteral("Arkelo Target Window");

// Collects the warnings written while alive. Qt's handler takes no context, so the one live
// capture is found through a static.
class WarningCapture {
public:
    // The previous handler is installed again by the destructor. None of the messages seen here
    // are forwarded to it while a capture is alive.
    WarningCapture() : previous_(qInstallMessageHandler(&WarningCapture::record)) { live() = this; }
    ~WarningCapture() {
        // Cleared before the old handler is restored, so record never writes into a capture that
        // is being destroyed.
        live() = nullptr;
        qInstallMessageHandler(previous_);
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList warnings;

private:
    // A function-local static holds the single live capture. A second capture would take its place
    // and blank it when destroyed.
    static WarningCapture*& live() {
        static WarningCapture* capture = nullptr;
        return capture;
    }
    // Messages other than warnings, and warnings arriving while no capture is live, are dropped.
    static void record(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
        if (type == QtWarningMsg && live() != nullptr) {
            live()->warnings << text;
        }
    }

    QtMessageHandler previous_;
};

class WindowSearchE2E : public ::testing::Test {
protected:
    void SetUp() override {
        auto windows = platform::X11WindowSystem::Open(qEnvironmentVariable("DISPLAY"));
        ASSERT_NE(windows, nullptr) << "no X display";
        // The raw pointer is read before the move, because windows is empty afterwards.
        x11 = windows.get();
        scope = std::make_unique<platform::ScopedWindowSystem>(std::move(windows));
    }

    // Started and managed by the window manager, so that searches can see it.
    std::unique_ptr<HelperWindow> startHelper(const QString& caption) {
        auto helper = std::make_unique<HelperWindow>(caption);
        EXPECT_NE(helper->handle(), 0) << "the helper program did not start";
        const qint64 handle = helper->handle();
        // Polls until the window manager has mapped the window, so that a visible-only,
        // case-insensitive whole-caption search returns exactly this handle.
        EXPECT_TRUE(waitUntil([&] {
            return util().utFindWindowPartial(caption, 2, true, true) == handle;
        })) << "the helper's window never showed";
        return helper;
    }

    // Every search in these tests goes through the fixture's utility object.
    clsUtil& util() { return fixture.util(); }

    UtilFixture fixture;
    platform::X11WindowSystem* x11 = nullptr;
    std::unique_ptr<platform::ScopedWindowSystem> scope;
};

struct MatchCase {
    const char* text;
    qint32 method;
    bool caseSensitive;
    bool found;
};

TEST_F(WindowSearchE2E, FindsAnotherProgramsWindowByEachMatchMethod) {
    const auto helper = startHelper(kCaption);
    // From these cases, method 0 matches a prefix ("target" is not one), 1 a substring and 2 the
    // whole caption. Method 3 finds nothing for the full caption.
    const std::vector<MatchCase> cases = {
        {"arkelo target", 0, false, true},
        {"Arkelo Target", 0, true, true},
        {"arkelo target", 0, true, false},
        {"target", 0, false, false},
        {"TARGET WIN", 1, false, true},
        {"Target Win", 1, true, true},
        {"target win", 1, true, false},
        {"arkelo target window", 2, false, true},
        {"Arkelo Target Window", 2, true, true},
        {"Arkelo Target", 2, false, false},
        {"Arkelo Target Window", 3, false, false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" method " << c.method
                                        << (c.caseSensitive ? " case-sensitive" : ""));
        // A case that should miss expects handle 0.
        const qint64 expected = c.found ? helper->handle() : 0;
        // Each case is asked once for visible windows only and once including hidden ones, with
        // the same answer expected, since the helper is shown.
        EXPECT_EQ(
            util().utFindWindowPartial(QString::fromUtf8(c.text), c.method, c.caseSensitive, true),
            expected);
        EXPECT_EQ(
            util().utFindWindowPartial(QString::fromUtf8(c.text), c.method, c.caseSensitive, false),
            expected);
    }
    EXPECT_EQ(util().utGetCaption(helper->handle()), kCaption);
    // An empty first argument together with the exact caption still finds the helper.
    EXPECT_EQ(util().utFindWindow(QString(), kCaption), helper->handle());
}

TEST_F(WindowSearchE2E, RestoresAMinimisedWindowAndMakesItActive) {
    const auto helper = startHelper(kCaption);
    const qint64 handle = helper->handle();
    ASSERT_TRUE(helper->command("minimize"));
    // Minimising goes through the helper program, so the window manager's state is what is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return x11->IsMinimized(handle); }));
    EXPECT_TRUE(x11->IsVisible(handle)) << "a minimised window still counts as shown";
    EXPECT_TRUE(x11->Restore(handle));
    ASSERT_TRUE(waitUntil([&] { return !x11->IsMinimized(handle); }));

    ASSERT_TRUE(helper->command("minimize"));
    ASSERT_TRUE(waitUntil([&] { return x11->IsMinimized(handle); }));
    // The prefix search must both return the handle and restore the minimised match. The next two
    // waits check the restore and the activation.
    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("arkelo target"), 0, false), handle);
    EXPECT_TRUE(waitUntil([&] { return !x11->IsMinimized(handle); }));
    EXPECT_TRUE(waitUntil([&] { return ActiveWindow() == handle; }));
}

TEST_F(WindowSearchE2E, BringsTheMatchForwardOverAnotherProgramsWindow) {
    const auto target = startHelper(kCaption);
    const auto other = startHelper(QStringLiteral("Some Other Program"));
    // The other helper is activated first, so the later switch to the target can be observed.
    ASSERT_TRUE(util().utAppActivatePartial(QStringLiteral("Some Other"), 0, false) != 0);
    ASSERT_TRUE(waitUntil([&] { return ActiveWindow() == other->handle(); }));

    // The whole-caption lookup must bring the target in front of the active other window.
    EXPECT_TRUE(util().utLookForWindow(kCaption, 1));
    EXPECT_TRUE(waitUntil([&] { return ActiveWindow() == target->handle(); }));
    // The active window is the front one, where the search starts.
    EXPECT_EQ(util().utFindWindowPartial(QString(), 0, false, true), target->handle());
}

TEST_F(WindowSearchE2E, AHiddenWindowIsNotFoundAmongTheVisibleOnes) {
    const auto helper = startHelper(kCaption);
    const qint64 handle = helper->handle();
    ASSERT_TRUE(helper->command("hide"));
    ASSERT_TRUE(waitUntil([&] { return !x11->IsVisible(handle); }));

    // With hide the window is withdrawn. None of the visible-only lookups may find it, and none
    // may map it again.
    EXPECT_EQ(util().utFindWindowPartial(kCaption, 0, false, true), 0);
    EXPECT_EQ(util().utAppActivatePartial(kCaption, 0, false), 0);
    EXPECT_EQ(util().utWindowFound(kCaption, 1), 0);
    EXPECT_FALSE(x11->IsVisible(handle)) << "the search must not have shown it";
    // Withdrawn windows are still top-level windows when hidden ones are asked for.
    EXPECT_EQ(util().utFindWindowPartial(kCaption, 0, false, false), handle);

    ASSERT_TRUE(helper->command("show"));
    EXPECT_TRUE(
        waitUntil([&] { return util().utFindWindowPartial(kCaption, 0, false, true) == handle; }));
}

TEST_F(WindowSearchE2E, AWindowGoneAfterTheSearchIsSimplyNotBroughtForward) {
    auto helper = startHelper(kCaption);
    // The handle comes from a search made before the helper quits, standing for a search result
    // that outlives its window.
    const qint64 handle = util().utFindWindowPartial(kCaption, 0, false, true);
    ASSERT_EQ(handle, helper->handle());
    ASSERT_TRUE(helper->quit());
    // An empty caption is taken as the sign that the server no longer has the window.
    ASSERT_TRUE(waitUntil([&] { return x11->Caption(handle).isEmpty(); }));

    EXPECT_FALSE(x11->IsVisible(handle));
    EXPECT_FALSE(x11->IsMinimized(handle));
    // Each operation on the destroyed window must report failure, not end the test.
    EXPECT_FALSE(x11->Restore(handle));
    EXPECT_FALSE(x11->Activate(handle));
    EXPECT_FALSE(x11->Close(handle));
    EXPECT_EQ(util().utGetCaption(handle), QString());
    EXPECT_EQ(util().utAppActivatePartial(kCaption, 0, false), 0);
}

TEST_F(WindowSearchE2E, AClosedConnectionFindsNothingAndTheNextCallConnectsAgain) {
    const auto helper = startHelper(kCaption);
    KillableConnection connection;
    ASSERT_TRUE(connection.opened());
    platform::X11WindowSystem& windows = connection.windows();
    // Started before the kill, so the warning about the lost connection is recorded.
    const WarningCapture log;
    // Cut by another client through the server, so this connection learns of the loss on its next
    // request.
    connection.killFromServer();

    int seen = 0;
    windows.EnumWindows([&](platform::WindowHandle) {
        ++seen;
        return true;
    });
    EXPECT_EQ(seen, 0);
    // Recounted on each call, so the second check sees any report added by the later calls.
    const auto lossReports = [&] {
        return log.warnings.filter(QStringLiteral("X connection to")).size();
    };
    EXPECT_EQ(lossReports(), 1) << qPrintable(log.warnings.join(QLatin1Char('\n')));
    // Each call after the loss works on a fresh connection.
    EXPECT_EQ(windows.Caption(helper->handle()), kCaption);
    EXPECT_TRUE(windows.Activate(helper->handle()));
    EXPECT_EQ(lossReports(), 1) << "the loss is told once";
}

TEST_F(WindowSearchE2E, ALongCaptionIsComparedOnItsFirst255CharactersAndReadWhole) {
    const auto helper = startHelper(kCaption);
    const qint64 handle = helper->handle();
    // Letters of two bytes each on the wire: the cut counts characters, not bytes.
    const QString head(255, QChar(0x00E9));
    const QString caption = head + QStringLiteral("TAIL");
    ASSERT_TRUE(helper->command("title " + caption.toUtf8()));
    ASSERT_TRUE(waitUntil([&] { return x11->Caption(handle) == caption; }));

    EXPECT_EQ(util().utGetCaption(handle), caption);
    // Lookup by whole caption reads the full 259 characters and finds the window.
    EXPECT_EQ(util().utFindWindow(QString(), caption), handle);
    EXPECT_EQ(util().utFindWindowPartial(head, 2, true, true), handle);
    EXPECT_EQ(util().utFindWindowPartial(head.toUpper(), 2, false, true), handle);
    // The comparison sees only the first 255 characters. The full caption, the 256-character
    // prefix head + "T" and the substring "TAIL" past the cut all miss.
    EXPECT_EQ(util().utFindWindowPartial(caption, 2, true, true), 0);
    EXPECT_EQ(util().utFindWindowPartial(head + QLatin1Char('T'), 0, true, true), 0);
    EXPECT_EQ(util().utFindWindowPartial(QStringLiteral("TAIL"), 1, false, false), 0);
    // A 10-character prefix within the cut finds and activates the window.
    EXPECT_EQ(util().utAppActivatePartial(head.left(10), 0, false), handle);
}

TEST_F(WindowSearchE2E, ClosesAnotherProgramsWindowByCaption) {
    const auto helper = startHelper(QStringLiteral("Closing Target"));
    // Success is judged by the helper program exiting, which shows the close request reached its
    // window.
    EXPECT_TRUE(util().utCloseApplication(QStringLiteral("closing"), helper->handle(), true));
    EXPECT_TRUE(helper->waitForExit()) << "the window was not asked to close";
}

}  // namespace
