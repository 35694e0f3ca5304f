// "The previous window" under sway, both ways: the compositor's toplevel list and sway's IPC.
// Two Wayland-native windows of helper programs (paste_target on the wayland platform) and an
// X11 window of this very process, standing for Arkelo's: an XWayland window with this
// process's pid, the class of WM_CLASS Qt gives it and a title of this program's. sway is
// driven and checked with swaymsg, apart from the code under test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWidget>

#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/wayland/ForeignToplevelWindows.h"
#include "platform/wayland/PreviousWindowChoice.h"
#include "platform/wayland/SwayIpcWindows.h"

namespace {

using Outcome = platform::PreviousWindow::Outcome;

// How long sway may take to map a window or move the focus.
constexpr int kSettleMs = 10000;

QByteArray swaymsg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("swaymsg"), arguments);
    if (!process.waitForFinished(kSettleMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "swaymsg did not answer";
        return {};
    }
    return process.readAllStandardOutput();
}

// The pid of the window with the focus and whether a window of `pid` is mapped, from the tree.
struct TreeFacts {
    qint64 focusedPid = 0;
    bool mapped = false;
};

void walk(const QJsonObject& node, qint64 pid, TreeFacts& facts) {
    if (node.value(QLatin1String("focused")).toBool() && node.contains(QLatin1String("pid"))) {
        facts.focusedPid = node.value(QLatin1String("pid")).toInteger();
    }
    if (node.value(QLatin1String("pid")).toInteger() == pid &&
        node.value(QLatin1String("visible")).toBool()) {
        facts.mapped = true;
    }
    for (const char* key : {"nodes", "floating_nodes"}) {
        for (const auto& child : node.value(QLatin1String(key)).toArray()) {
            walk(child.toObject(), pid, facts);
        }
    }
}

TreeFacts treeFacts(qint64 pid = 0) {
    TreeFacts facts;
    walk(QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}))
             .object(),
         pid, facts);
    return facts;
}

bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kSettleMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        ::usleep(50 * 1000);
    }
    return true;
}

void focus(qint64 pid) {
    swaymsg({QStringLiteral("[pid=%1] focus").arg(pid)});
    ASSERT_TRUE(waitFor([pid] { return treeFacts().focusedPid == pid; })) << "pid " << pid;
}

qint64 focusedPid() {
    return treeFacts().focusedPid;
}

// A Wayland-native window of another program; it ends when its input closes.
class OtherWindow {
public:
    explicit OtherWindow(const QString& title) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(ARKELO_PASTE_TARGET), {title, QStringLiteral("0")});
        EXPECT_TRUE(process_.waitForStarted(kSettleMs));
        const qint64 id = pid();
        EXPECT_TRUE(waitFor([id] { return treeFacts(id).mapped; })) << title.toStdString();
    }
    ~OtherWindow() { Close(); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    [[nodiscard]] qint64 pid() const { return process_.processId(); }

    void Close() {
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        process_.closeWriteChannel();
        if (!process_.waitForFinished(kSettleMs)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

private:
    QProcess process_;
};

// Arkelo's window: an X11 window of this process.
class OurWindow {
public:
    OurWindow() {
        window_.setWindowTitle(QStringLiteral("Navigator"));
        window_.resize(300, 200);
        window_.show();
        EXPECT_TRUE(waitFor([] { return treeFacts(::getpid()).mapped; }));
    }

private:
    QWidget window_;
};

// Focus A, then B, then ours: B comes back; with B closed, A.
void expectTheWindowBeforeOurs(platform::PreviousWindow& previous) {
    const qint64 ours = ::getpid();
    OurWindow window;
    focus(ours);
    EXPECT_EQ(previous.Activate(), Outcome::NoneKnown);

    OtherWindow a(QStringLiteral("Window A"));
    OtherWindow b(QStringLiteral("Window B"));
    focus(a.pid());
    focus(b.pid());
    focus(ours);

    EXPECT_EQ(previous.Activate(), Outcome::Activated);
    EXPECT_TRUE(waitFor([&] { return focusedPid() == b.pid(); }))
        << "focused: " << focusedPid() << ", A " << a.pid() << ", B " << b.pid();

    b.Close();
    focus(ours);
    EXPECT_EQ(previous.Activate(), Outcome::Activated);
    EXPECT_TRUE(waitFor([&] { return focusedPid() == a.pid(); }))
        << "focused: " << focusedPid() << ", A " << a.pid();
}

TEST(WaylandPreviousWindowTest, TheToplevelListBringsBackTheWindowBeforeOurs) {
    std::unique_ptr<platform::wayland::ForeignToplevelWindows> previous =
        platform::wayland::ForeignToplevelWindows::Open();
    ASSERT_TRUE(previous) << "sway offers zwlr_foreign_toplevel_manager_v1";
    expectTheWindowBeforeOurs(*previous);
}

TEST(WaylandPreviousWindowTest, SwaysIpcBringsBackTheWindowBeforeOurs) {
    platform::wayland::SwayIpcWindows previous;
    ASSERT_TRUE(previous.Reachable()) << "SWAYSOCK answers";
    expectTheWindowBeforeOurs(previous);
}

TEST(WaylandPreviousWindowTest, TheChoiceUnderSwayBringsBackTheWindowBeforeOurs) {
    std::unique_ptr<platform::PreviousWindow> previous = platform::wayland::OpenPreviousWindow();
    ASSERT_TRUE(previous);
    expectTheWindowBeforeOurs(*previous);
}

}  // namespace

int main(int argc, char** argv) {
    // Ours is an X11 window, as Arkelo's are.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
