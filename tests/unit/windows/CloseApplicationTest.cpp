/*
 * Drives `clsUtil`'s window closing and finding against a fake desktop of windows 10 to 40, in
 * that order. `utCloseApplication` looks at matches after a start window, asks about each through
 * a scripted message box unless the third argument is true, and posts close requests. Given a key
 * presser, it can also answer a save dialog with keys. `utFindNextWindow` and `utFindWindow`
 * search the same fake list. Questions and posted requests are recorded so each case can check
 * both.
 */
#include <gtest/gtest.h>

#include <deque>

#include "FakeWindowSystem.h"
#include "TestSupport.h"
#include "core/VirtualKeyPresser.h"

namespace {

using Request = FakeWindowSystem::Request;

// Records every key pressed and lets a test react to one, such as removing a dialog on Enter (13).
class RecordingKeys final : public VirtualKeyPresser {
public:
    std::vector<qint32> keys;
    std::function<void(qint32)> onKey;
    void PressKeyVK(qint32 keyPress, bool /*bHold*/, bool /*bRelease*/,
                    bool /*bCompatible*/) override {
        keys.push_back(keyPress);
        if (onKey) {
            onKey(keyPress);
        }
    }
};

class CloseApplicationTest : public ::testing::Test {
protected:
    CloseApplicationTest() {
        // "Later" follows this order; 20 never matches "editor", and 40 matches only because case
        // is ignored.
        desktop->add(10, QStringLiteral("Editor - a.txt"));
        desktop->add(20, QStringLiteral("Other Program"));
        desktop->add(30, QStringLiteral("Editor - b.txt"));
        desktop->add(40, QStringLiteral("EDITOR - c.txt"));
    }
    // Answers the questions in turn, recording them.
    void answer(std::deque<platform::MsgAnswer> answers) {
        // Answers are used in order; a question beyond them fails the test and is answered No.
        answers_ = std::move(answers);
        responder_ = std::make_unique<platform::ScopedMessageBoxResponder>(
            [this](const platform::MessageBoxRequest& request) {
                questions.push_back(request);
                if (answers_.empty()) {
                    ADD_FAILURE() << "unexpected question: " << request.prompt.toStdString();
                    return platform::MsgAnswer::No;
                }
                const platform::MsgAnswer next = answers_.front();
                answers_.pop_front();
                return next;
            });
    }
    // Keeps only the close requests, in the order they were posted.
    std::vector<Request> closes() {
        std::vector<Request> result;
        for (const Request& r : desktop->requests) {
            if (QByteArray(r.what) == "close") {
                result.push_back(r);
            }
        }
        return result;
    }
    clsUtil& util() { return fixture.util(); }

    UtilFixture fixture;
    FakeDesktop desktop;
    std::vector<platform::MessageBoxRequest> questions;

private:
    std::deque<platform::MsgAnswer> answers_;
    std::unique_ptr<platform::ScopedMessageBoxResponder> responder_;
};

TEST_F(CloseApplicationTest, AsksForEachLaterMatchAndClosesTheAcceptedOnes) {
    // No for 30 and Yes for 40; the start window 10 is neither asked about nor closed.
    answer({platform::MsgAnswer::No, platform::MsgAnswer::Yes});
    EXPECT_TRUE(util().utCloseApplication(QStringLiteral("editor"), 10));
    ASSERT_EQ(questions.size(), 2U);
    EXPECT_EQ(questions[0].prompt, QStringLiteral("Do you want to close \"Editor - b.txt\" ? "));
    EXPECT_EQ(questions[1].prompt, QStringLiteral("Do you want to close \"EDITOR - c.txt\" ? "));
    EXPECT_EQ(questions[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(questions[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(questions[0].title, platform::ApplicationTitle());
    // The start window itself is not asked about.
    EXPECT_EQ(closes(), (std::vector<Request>{{"close", 40}}));
}

TEST_F(CloseApplicationTest, TheResultIsWhetherTheLastCloseWasPosted) {
    // A close that cannot be posted for 40 makes the result false, although the close for 30 was
    // posted.
    desktop->onClose = [](platform::WindowHandle hwnd) { return hwnd != 40; };
    answer({platform::MsgAnswer::Yes, platform::MsgAnswer::Yes});
    EXPECT_FALSE(util().utCloseApplication(QStringLiteral("Editor"), 10));
    EXPECT_EQ(closes(), (std::vector<Request>{{"close", 30}, {"close", 40}}));
}

TEST_F(CloseApplicationTest, StartWindowOnlyClosesItAndTheLaterMatchesWithoutAsking) {
    // No answers are given, so any question would fail the test.
    answer({});
    EXPECT_TRUE(util().utCloseApplication(QStringLiteral("Editor"), 10, true));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(closes(), (std::vector<Request>{{"close", 10}, {"close", 30}, {"close", 40}}));
}

TEST_F(CloseApplicationTest, NoMatchClosesNothing) {
    answer({});
    EXPECT_FALSE(util().utCloseApplication(QStringLiteral("Spreadsheet"), 10));
    // Handles 0 and 99 are not on the desktop, so there is no start to walk on from.
    EXPECT_FALSE(util().utCloseApplication(QStringLiteral("Editor"), 0));
    EXPECT_FALSE(util().utCloseApplication(QStringLiteral("Editor"), 99));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(closes().empty());
}

TEST_F(CloseApplicationTest, SaveQuestionsAreAnsweredThroughTheKeys) {
    struct SaveCase {
        bool saveYes;
        std::vector<qint32> keys;
    };
    // Not saving presses Tab (9) before Enter (13); saving presses Enter alone.
    for (const SaveCase& c : {SaveCase{false, {9, 13}}, SaveCase{true, {13}}}) {
        SCOPED_TRACE(c.saveYes);
        FakeDesktop local;
        local->add(10, QStringLiteral("Editor - a.txt"));
        // Closing the editor asks whether to save; Enter answers the question.
        local->onClose = [&](platform::WindowHandle hwnd) {
            local->remove(hwnd);
            local->add(50, QStringLiteral("Save changes?"));
            return true;
        };
        RecordingKeys keys;
        keys.onKey = [&](qint32 key) {
            if (key == 13) {
                local->remove(50);
            }
        };
        EXPECT_TRUE(util().utCloseApplication(QStringLiteral("Editor"), 10, true, &keys,
                                              QStringLiteral("Save changes"), c.saveYes));
        EXPECT_EQ(keys.keys, c.keys);
        // The dialog is activated before the keys go to it.
        EXPECT_EQ(local->requests, (std::vector<Request>{{"close", 10}, {"activate", 50}}));
    }
}

TEST_F(CloseApplicationTest, ASaveQuestionThatNeverGoesIsAnsweredALimitedNumberOfTimes) {
    // The dialog is never removed, so Enter is pressed 20 times and then closing gives up, still
    // returning true.
    desktop->add(50, QStringLiteral("Save changes?"));
    RecordingKeys keys;
    EXPECT_TRUE(util().utCloseApplication(QStringLiteral("Editor - a"), 10, true, &keys,
                                          QStringLiteral("Save changes"), true));
    EXPECT_EQ(keys.keys, std::vector<qint32>(20, 13));
}

TEST_F(CloseApplicationTest, FindNextWindowWalksOnFromTheStart) {
    // `found` is written only on success.
    qint64 found = -1;
    EXPECT_TRUE(util().utFindNextWindow(QStringLiteral("editor"), 10, found));
    EXPECT_EQ(found, 30);
    EXPECT_TRUE(util().utFindNextWindow(QStringLiteral("EDITOR"), 30, found));
    EXPECT_EQ(found, 40);
    // An empty text matches every window, so the next one after 10 is 20.
    EXPECT_TRUE(util().utFindNextWindow(QString(), 10, found));
    EXPECT_EQ(found, 20);
    // A failed search leaves `found` unchanged: 40 is the last window, and 0 and 99 are absent.
    found = 7;
    EXPECT_FALSE(util().utFindNextWindow(QStringLiteral("editor"), 40, found));
    EXPECT_FALSE(util().utFindNextWindow(QStringLiteral("editor"), 0, found));
    EXPECT_FALSE(util().utFindNextWindow(QStringLiteral("editor"), 99, found));
    EXPECT_EQ(found, 7);
}

TEST_F(CloseApplicationTest, FindWindowMatchesClassAndCaptionExactly) {
    // Class and caption are compared without case but in full, so "Other" does not match "Other
    // Program". An empty argument is not checked, and both given values must fit the same window,
    // which is why Notepad with the caption of 10 finds nothing.
    desktop->find(30)->className = QStringLiteral("Notepad");
    EXPECT_EQ(util().utFindWindow(QStringLiteral("notepad"), QStringLiteral("editor - b.txt")), 30);
    EXPECT_EQ(util().utFindWindow(QStringLiteral("Notepad"), QString()), 30);
    EXPECT_EQ(util().utFindWindow(QString(), QStringLiteral("Other Program")), 20);
    EXPECT_EQ(util().utFindWindow(QStringLiteral("Notepad"), QStringLiteral("Editor - a.txt")), 0);
    EXPECT_EQ(util().utFindWindow(QString(), QStringLiteral("Other")), 0);
}

}  // namespace
