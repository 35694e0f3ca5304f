// The clipboard of a Wayland session against other programs under a real compositor (sway):
// Wayland clients and X11 ones (through XWayland) paste what it put there while a Wayland
// window has the focus, secret text carries the password hint, a paste is taken once a read of
// the text that began after its mark has been read whole (asking only for the hint, a read from
// before, or one given up half-read do not count), and another program's text takes its place
// unless it is the same text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "DataControlPeer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Timer.h"
#include "platform/wayland/DataControlClipboard.h"

namespace {

using platform::wayland::DataControlClipboard;

constexpr int kPatienceMs = 10000;
// Long enough for a reader's request to have reached us, had it been sent.
constexpr int kSettleMs = 300;
constexpr int kPollMs = 20;

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kPatienceMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
    return true;
}

void settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kSettleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
}

bool offers(const std::vector<QByteArray>& types, const char* type) {
    return std::find(types.begin(), types.end(), QByteArray(type)) != types.end();
}

// Puts the text there and waits until the other client has seen the change.
void put(DataControlClipboard& clipboard, DataControlPeer& peer, const QString& text, bool secret) {
    const unsigned before = peer.changes();
    ASSERT_TRUE(clipboard.SetText(text, secret));
    ASSERT_TRUE(waitUntil([&] { return peer.changes() != before; }));
    ASSERT_TRUE(peer.holdsSomething());
}

// The shell of the window with the keyboard focus: "xdg_shell" for a Wayland-native one.
QString focusedShell() {
    QProcess tree;
    tree.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!tree.waitForFinished(kPatienceMs)) {
        return {};
    }
    std::vector<QJsonObject> nodes = {
        QJsonDocument::fromJson(tree.readAllStandardOutput()).object()};
    while (!nodes.empty()) {
        const QJsonObject node = nodes.back();
        nodes.pop_back();
        if (node.value(QStringLiteral("focused")).toBool()) {
            return node.value(QStringLiteral("shell")).toString();
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
                nodes.push_back(child.toObject());
            }
        }
    }
    return {};
}

// The compositor starts XWayland at the first X11 client, which may find no display yet.
void waitUntilXwaylandServes() {
    waitUntil([] {
        QProcess probe;
        probe.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("secondary")});
        probe.waitForFinished(kPatienceMs);
        return !probe.readAllStandardError().contains("Can't open display");
    });
}

// A window of another program, holding the keyboard focus: a Wayland-native one ("wayland") or
// an X11 one ("xcb").
class OtherWindow {
public:
    explicit OtherWindow(const QString& platform)
        : shell_(platform == QStringLiteral("xcb") ? QStringLiteral("xwayland")
                                                   : QStringLiteral("xdg_shell")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process_.setProcessEnvironment(environment);
        if (platform == QStringLiteral("xcb")) {
            waitUntilXwaylandServes();
        }
        process_.start(QStringLiteral(ARKELO_PASTE_TARGET),
                       {QStringLiteral("Log on"), QStringLiteral("0")});
    }
    ~OtherWindow() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(kPatienceMs)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    [[nodiscard]] bool focused() {
        return waitUntil([&] {
                   return process_.canReadLine() && process_.readLine().trimmed() == "ready";
               }) &&
               waitUntil([&] { return focusedShell() == shell_; });
    }

private:
    QString shell_;
    QProcess process_;
};

// What an X11 program pasting now gets, in the given target.
QByteArray pastedInX11(const QString& target) {
    QProcess reader;
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                  QStringLiteral("-t"), target});
    // Our side answers XWayland in the pauses of a paste sequence, which run no user input.
    QElapsedTimer waited;
    waited.start();
    while (reader.state() != QProcess::NotRunning && waited.elapsed() < kPatienceMs) {
        platform::PauseWithoutTicksOrInput(kPollMs);
    }
    return reader.readAllStandardOutput();
}

class WaylandClipboardE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
        clipboard_ = DataControlClipboard::Open();
        ASSERT_NE(clipboard_, nullptr);
        ASSERT_TRUE(peer_.connected());
    }

    std::unique_ptr<DataControlClipboard> clipboard_;
    DataControlPeer peer_;
};

TEST_F(WaylandClipboardE2E, APasswordReachesWaylandProgramsMarkedSecretAndIsTakenOnlyWhenRead) {
    // Whichever window has the focus: a Wayland one here, where the bridge of an X11 clipboard
    // fails.
    OtherWindow window(QStringLiteral("wayland"));
    ASSERT_TRUE(window.focused());
    const QString password = QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9");
    put(*clipboard_, peer_, password, true);
    EXPECT_TRUE(clipboard_->HasTextWePut());
    const std::vector<QByteArray> types = peer_.types();
    EXPECT_TRUE(offers(types, platform::kPasswordHintType));
    // Latin-1 cannot carry it.
    EXPECT_FALSE(offers(types, "STRING"));

    // A clipboard manager looks at the types and the hint; that is no paste.
    clipboard_->BeginPasteWatch();
    EXPECT_EQ(peer_.read(platform::kPasswordHintType), QByteArray(platform::kPasswordHintSecret));
    settle();
    EXPECT_FALSE(clipboard_->PasteTaken());

    // Nor is a read from before the paste, nor one its reader gave up before reading it all.
    EXPECT_EQ(peer_.read("text/plain;charset=utf-8"), password.toUtf8());
    clipboard_->BeginPasteWatch();
    settle();
    EXPECT_FALSE(clipboard_->PasteTaken());
    EXPECT_TRUE(peer_.abandonRead("text/plain;charset=utf-8"));
    settle();
    EXPECT_FALSE(clipboard_->PasteTaken());

    for (const char* type : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT"}) {
        SCOPED_TRACE(type);
        clipboard_->BeginPasteWatch();
        EXPECT_EQ(peer_.read(type), password.toUtf8());
        EXPECT_TRUE(waitUntil([&] { return clipboard_->PasteTaken(); }));
    }
    EXPECT_TRUE(clipboard_->HasTextWePut());
}

TEST_F(WaylandClipboardE2E, AUserNameCarriesNoHintAndALongTextArrivesWhole) {
    put(*clipboard_, peer_, QStringLiteral("j\u00e4ne.doe"), false);
    EXPECT_FALSE(offers(peer_.types(), platform::kPasswordHintType));
    EXPECT_EQ(peer_.read("STRING"), QByteArray("j\xe4ne.doe"));

    // More than a pipe holds at once: the rest must follow while this thread reads.
    const QString longText(qsizetype{300} * 1024, QLatin1Char('x'));
    put(*clipboard_, peer_, longText, false);
    EXPECT_EQ(peer_.read("text/plain;charset=utf-8"), longText.toUtf8());
}

// The compositor lets an X11 program read the Wayland clipboard only while an X11 window has
// the focus, as one has when the user pastes into it.
TEST_F(WaylandClipboardE2E, AnX11ProgramPastesEachTextInTurn) {
    OtherWindow window(QStringLiteral("xcb"));
    ASSERT_TRUE(window.focused());
    struct Case {
        QString text;
        bool secret;
        const char* target;
        QByteArray pasted;
    };
    // The second text is the one the XWayland bridge of an X11 clipboard loses.
    const std::vector<Case> cases = {
        {QStringLiteral("j\u00e4ne.doe"), false, "STRING", QByteArray("j\xe4ne.doe")},
        {QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9"), true, "UTF8_STRING",
         QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9").toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        put(*clipboard_, peer_, c.text, c.secret);
        clipboard_->BeginPasteWatch();
        EXPECT_EQ(pastedInX11(QLatin1String(c.target)), c.pasted);
        EXPECT_TRUE(waitUntil([&] { return clipboard_->PasteTaken(); }));
    }
}

// Another program holding the clipboard, in a process of its own, as a clipboard manager does
// once it has taken it over.
class OtherHolder {
public:
    explicit OtherHolder(const QByteArray& text) {
        process_.start(QStringLiteral(ARKELO_DATA_CONTROL_HOLDER), {QString::fromUtf8(text)});
    }
    ~OtherHolder() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(kPatienceMs)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

    [[nodiscard]] bool took() {
        return waitUntil([&] { return process_.canReadLine(); }) &&
               process_.readLine().trimmed() == "taken";
    }

private:
    QProcess process_;
};

// A clipboard manager that ignores the hint takes the clipboard over with the same text: that
// password is still ours to clear, whoever holds it. Another text stays.
TEST_F(WaylandClipboardE2E, AnotherProgramsTextTakesItsPlaceUnlessItIsTheSameText) {
    struct Case {
        QByteArray held;
        bool stillOurs;
    };
    const QString password = QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9");
    for (const Case& c : {Case{"other text", false}, Case{password.toUtf8(), true}}) {
        SCOPED_TRACE(c.held.toStdString());
        put(*clipboard_, peer_, password, true);
        const unsigned before = peer_.changes();
        OtherHolder holder(c.held);
        ASSERT_TRUE(holder.took());
        ASSERT_TRUE(waitUntil([&] { return peer_.changes() != before; }));
        EXPECT_EQ(clipboard_->HasTextWePut(), c.stillOurs);
        const unsigned taken = peer_.changes();
        EXPECT_EQ(clipboard_->ClearIfTextWePut(), c.stillOurs);
        if (c.stillOurs) {
            ASSERT_TRUE(waitUntil([&] { return peer_.changes() != taken; }));
            EXPECT_FALSE(peer_.holdsSomething());
        } else {
            // Only forgets ours: the other text stays.
            settle();
            EXPECT_EQ(peer_.read("text/plain;charset=utf-8"), c.held);
        }
        EXPECT_FALSE(clipboard_->HasTextWePut());
    }

    // Clear empties it whoever holds it.
    OtherHolder holder("other text");
    ASSERT_TRUE(holder.took());
    settle();
    const unsigned held = peer_.changes();
    EXPECT_TRUE(clipboard_->Clear());
    ASSERT_TRUE(waitUntil([&] { return peer_.changes() != held; }));
    EXPECT_FALSE(peer_.holdsSomething());
}

}  // namespace
