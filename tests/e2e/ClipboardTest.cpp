// The program's clipboard against another program on a real X display: a password is cleared
// whoever holds it now, as long as the text is still the one we put there; another text stays.
// A paste is taken once a read of the text that came after its mark has settled.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Clipboard.h"
#include "platform/ui/HandOverWatch.h"
#include "platform/x11/SystemClipboard.h"

namespace {

constexpr int kPatienceMs = 10000;

// Runs the event loop, so that our side answers the other program, until `done` or the time-out.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kPatienceMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Another program holding the clipboard, as a clipboard manager does once it has taken it over:
// xclip serves its text until it loses the clipboard.
class OtherOwner {
public:
    explicit OtherOwner(const QString& text) {
        process_.start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                        QStringLiteral("clipboard"), QStringLiteral("-i")});
        if (process_.waitForStarted()) {
            process_.write(text.toUtf8());
            process_.closeWriteChannel();
        }
    }
    ~OtherOwner() {
        process_.kill();
        process_.waitForFinished();
    }
    OtherOwner(const OtherOwner&) = delete;
    OtherOwner& operator=(const OtherOwner&) = delete;

    [[nodiscard]] bool lostTheClipboard() const { return process_.state() == QProcess::NotRunning; }

private:
    QProcess process_;
};

// What a program that pastes now gets, in that target.
QString pasted(const QString& target = QStringLiteral("UTF8_STRING")) {
    QProcess reader;
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                  QStringLiteral("-t"), target});
    // Our own clipboard is answered from this event loop.
    waitUntil([&] { return reader.state() == QProcess::NotRunning; });
    return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST(SystemClipboardE2E, APasswordIsClearedWhoeverHoldsItWhileItIsOurText) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString password = QStringLiteral("Pw!1secret");
    struct Case {
        const char* what;
        QString otherText;  // what another program takes the clipboard over with; none when empty
        bool cleared;
    };
    const std::vector<Case> cases = {
        {"still ours", QString(), true},
        {"taken over with the same text", password, true},
        {"replaced by another text", QStringLiteral("the user's own copy"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<platform::Clipboard> clipboard = platform::SystemClipboard();
        ASSERT_TRUE(clipboard->SetText(password, true));
        std::unique_ptr<OtherOwner> other;
        if (!c.otherText.isEmpty()) {
            other = std::make_unique<OtherOwner>(c.otherText);
            ASSERT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }))
                << "the other program never took the clipboard";
        }
        ASSERT_EQ(clipboard->HasTextWePut(), c.cleared);
        if (c.cleared) {
            EXPECT_TRUE(clipboard->Clear());
            EXPECT_EQ(pasted(), QString());
            if (other) {
                EXPECT_TRUE(waitUntil([&] { return other->lostTheClipboard(); }));
            }
        } else {
            EXPECT_EQ(pasted(), c.otherText);
            clipboard->Forget();
            EXPECT_EQ(pasted(), c.otherText) << "forgetting our text touched another program's";
        }
    }
}

// A toolkit that gets nothing for the name it asks first asks again for another, maybe long
// after the paste would count as taken: every name a toolkit asks first must get the text.
TEST(SystemClipboardE2E, TheTextIsAnsweredUnderEachNameAToolkitAsksFirst) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString password = QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9");
    const std::unique_ptr<platform::Clipboard> clipboard = platform::SystemClipboard();
    ASSERT_TRUE(clipboard->SetText(password, true));
    // GTK 3, then Chromium and Qt.
    for (const char* target : {"text/plain;charset=utf-8", "UTF8_STRING"}) {
        EXPECT_EQ(pasted(QLatin1String(target)), password) << target;
    }
}

// Runs the event loop for longer than the reads of one paste settle.
void settle() {
    QElapsedTimer waited;
    waited.start();
    waitUntil([&] { return waited.elapsed() > 2 * platform::kReadSettle.count(); });
}

TEST(SystemClipboardE2E, APasteIsTakenOnlyByAReadOfTheTextFromAfterItsMark) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::unique_ptr<platform::Clipboard> clipboard = platform::SystemClipboard();
    const QString user = QStringLiteral("j\u00e4ne.doe");
    ASSERT_TRUE(clipboard->SetText(user, false));
    // Read before the paste began, as a browser reads at a change of the clipboard.
    EXPECT_EQ(pasted(), user);
    clipboard->BeginPasteWatch();
    settle();
    EXPECT_FALSE(clipboard->PasteTaken());
    // Asking what it offers is no paste.
    EXPECT_FALSE(pasted(QStringLiteral("TARGETS")).isEmpty());
    settle();
    EXPECT_FALSE(clipboard->PasteTaken());
    EXPECT_EQ(pasted(), user);
    EXPECT_TRUE(waitUntil([&] { return clipboard->PasteTaken(); }));
    // The next paste begins afresh.
    clipboard->BeginPasteWatch();
    EXPECT_FALSE(clipboard->PasteTaken());
}

}  // namespace
