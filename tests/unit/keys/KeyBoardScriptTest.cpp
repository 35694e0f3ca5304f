// The keystroke script interpreter, run on script files against the recording keyboard.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <vector>

#include "KeyBoardTestSupport.h"
#include "platform/error/AppError.h"

using platform::KeyEvent;
using platform::MessageBoxRequest;
using platform::MsgAnswer;

namespace {

// Virtual-key numbers of the three lock keys. They are used both to set the recording keyboard's
// toggle states and to compare against the keys a script pressed.
constexpr quint8 kCaps = 20;
constexpr quint8 kNum = 144;
constexpr quint8 kScroll = 145;

class KeyBoardScriptTest : public ::testing::Test, protected KeyBoardFixture {
protected:
    // Tests that need other lock states set them again themselves (the key-line cases and the
    // restore cases).
    KeyBoardScriptTest() {
        // A script starts from the states it sets itself, so that only its own keys are sent.
        keyboard->setLockOn(kNum, true);
    }

    // Writes the script and plays it; the boxes are answered by `answer` (OK when empty).
    bool play(const QByteArray& text) {
        // The file is written into the temporary directory, but ProcessScript gets the bare name
        // and the directory separately. Its messages then show the two joined, as fullPath()
        // builds them.
        QFile file(dir.filePath(QStringLiteral("test.scr")));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the bytes, so the script reads the whole file.
        file.close();
        return kb->ProcessScript(QStringLiteral("test.scr"), dir.path());
    }

    // Must match the way ProcessScript joins directory and name in its prompts: one '/' between
    // them.
    [[nodiscard]] QString fullPath() const { return dir.path() + QStringLiteral("/test.scr"); }

    // The virtual keys that went down, in order.
    [[nodiscard]] std::vector<quint8> pressed() const {
        // Key-up events are dropped, so each press appears once; "!a" gives {0x41}.
        std::vector<quint8> keys;
        for (const KeyEvent& event : events()) {
            if (!event.up()) {
                keys.push_back(event.vk);
            }
        }
        return keys;
    }

    // Every box shown is kept in order, OK-only boxes included.
    std::vector<MessageBoxRequest> boxes;
    std::vector<MsgAnswer> answers;  // in turn, for the Yes/No questions
    // Boxes without Yes/No are answered OK. Yes/No questions take the next queued answer, first in
    // first out. An empty queue answers No, which the tests show lets a script carry on past an
    // error.
    platform::ScopedMessageBoxResponder responder{[this](const MessageBoxRequest& request) {
        boxes.push_back(request);
        if (request.buttons != platform::MsgButtons::YesNo) {
            return MsgAnswer::OK;
        }
        if (answers.empty()) {
            return MsgAnswer::No;
        }
        const MsgAnswer next = answers.front();
        answers.erase(answers.begin());
        return next;
    }};
    // Each test gets its own directory, which is removed with the fixture.
    QTemporaryDir dir;
};

// A missing file and an existing but empty file both return false with a single box, each with its
// own prompt.
TEST_F(KeyBoardScriptTest, AMissingOrEmptyScriptIsReported) {
    EXPECT_FALSE(kb->ProcessScript(QStringLiteral("none.scr"), dir.path()));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].prompt, dir.path() + QStringLiteral("/none.scr not found !"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("NO SCRIPT DATA"));
    EXPECT_EQ(boxes[0].icon, platform::MsgIcon::Exclamation);

    boxes.clear();
    // An empty QByteArray still creates the file, so this reaches the "no script data" case rather
    // than "not found".
    EXPECT_FALSE(play(QByteArray()));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].prompt,
              QStringLiteral("No script data found in ") + fullPath() + QStringLiteral(" !"));
    EXPECT_TRUE(events().empty());
}

// Three line kinds each type one letter. '!' is literal text. '[' looks up a variable, with the
// name matched regardless of case ("USER" finds "User"). '~' is text enciphered with Encode and
// deciphered before typing.
TEST_F(KeyBoardScriptTest, TextVariablesAndEncipheredLinesAreTyped) {
    kb->AddVariable(QStringLiteral("User"), QStringLiteral("b"));
    const QString enciphered = util.util().Encode(QStringLiteral("c"));
    EXPECT_TRUE(play("!a\r\n[USER\r\n~" + enciphered.toUtf8()));
    EXPECT_EQ(pressed(), (std::vector<quint8>{0x41, 0x42, 0x43}));
    EXPECT_TRUE(boxes.empty());
    // Nothing is left held down after the script.
    EXPECT_TRUE(keyboard->held().empty());
}

// Without a carriage return, "a\nb" is one text line. Its LF is typed as Ctrl (17) plus Return
// (13) between the two letters.
TEST_F(KeyBoardScriptTest, ALineFeedAloneDoesNotEndALine) {
    EXPECT_TRUE(play("!a\nb"));
    EXPECT_EQ(pressed(), (std::vector<quint8>{0x41, 17, 13, 0x42}));
}

// "!a\r\n" leaves an empty last line, which counts as a script error. No goes on and returns true;
// Yes aborts and returns false.
TEST_F(KeyBoardScriptTest, ATrailingLineBreakAsksTheScriptErrorQuestion) {
    struct Case {
        MsgAnswer answer;
        bool result;
    };
    for (const Case c : {Case{MsgAnswer::No, true}, Case{MsgAnswer::Yes, false}}) {
        boxes.clear();
        answers = {c.answer};
        EXPECT_EQ(play("!a\r\n"), c.result);
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].prompt,
                  QStringLiteral("There was an error detected in this script !\r\n") + fullPath() +
                      QStringLiteral("\r\nDo you want to abort this Script?"));
        // The title carries the bare file name, not the full path.
        EXPECT_EQ(boxes[0].title, QStringLiteral("ERROR IN test.scr"));
    }
}

// The "{KEY" prefix and the key name both match regardless of case. Every key line, known or not,
// is followed by exactly one recorded 200 ms pause.
TEST_F(KeyBoardScriptTest, KeyLinesPressTheNamedKeyAndPause) {
    struct Case {
        const char* line;
        std::vector<quint8> pressed;
        bool asks;
    };
    // Num Lock is pressed again at the end, to put it back as it was.
    const std::vector<Case> cases = {
        {"{keytab", {9}, false},
        {"{KEYNUMLOCK", {kNum, kNum}, false},
        {"{KEYNumLock", {kNum, kNum}, false},
        {"{KEYF12", {123}, false},
        {"{KEYTAB ", {0}, true},  // nothing is trimmed: unknown, and No presses key 0
    };
    for (const Case& c : cases) {
        keyboard->clearEvents();
        // Num Lock is turned on again so that every case starts from the same state.
        keyboard->setLockOn(kNum, true);
        boxes.clear();
        pauses->taken.clear();
        EXPECT_TRUE(play(c.line)) << c.line;
        EXPECT_EQ(pressed(), c.pressed) << c.line;
        EXPECT_EQ(pauses->sleeps(200), 1) << c.line;
        ASSERT_EQ(boxes.size(), c.asks ? 1U : 0U) << c.line;
        if (c.asks) {
            EXPECT_EQ(boxes[0].prompt,
                      QStringLiteral(
                          "KEYTAB  KeyStroke not found !\r\nDo you want to abort this Script?"));
            // The title holds the key name without its "{KEY" prefix, with the trailing blank
            // kept.
            EXPECT_EQ(boxes[0].title, QStringLiteral("ERROR IN KEYTAB "));
        }
    }
}

// Yes aborts on the unknown name. The following "!a" is never typed and the result is false.
TEST_F(KeyBoardScriptTest, AYesToAnUnknownNameStopsBeforeItsKeyOrText) {
    answers = {MsgAnswer::Yes};
    EXPECT_FALSE(play("{KEYNOTHING\r\n!a"));
    EXPECT_TRUE(pressed().empty());
    answers = {MsgAnswer::Yes};
    // The second script runs on a new object over the same keyboard and pauses.
    kb = std::make_unique<clsKeyBoard>(keyboard, pauses);
    boxes.clear();
    EXPECT_FALSE(play("[nobody\r\n!a"));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].prompt,
              QStringLiteral("nobody Variable not found !\r\nDo you want to abort this Script?"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("ERROR IN nobody"));
    EXPECT_TRUE(pressed().empty());
}

// Answered No, the unknown variable types nothing, the next line still runs and the result is
// true.
TEST_F(KeyBoardScriptTest, AMissingVariableAnsweredNoTypesNothingAndGoesOn) {
    EXPECT_TRUE(play("[nobody\r\n!a"));
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_EQ(pressed(), std::vector<quint8>{0x41});
}

// The number after '*' is in seconds, waited as 100 ms rounds. For example, 1.5 gives 15 rounds,
// 0.25 gives 2.5 rounded to 2, and 0.35 gives 3.5 rounded to 4. Zero and negative values wait no
// rounds.
TEST_F(KeyBoardScriptTest, WaitLinesWaitInRoundsOfATenthHalvesToEven) {
    struct Case {
        const char* line;
        int rounds;
    };
    for (const Case c :
         {Case{"*1.5", 15}, Case{"*0.25", 2}, Case{"*0.35", 4}, Case{"*0", 0}, Case{"*-3", 0}}) {
        pauses->taken.clear();
        EXPECT_TRUE(play(c.line)) << c.line;
        EXPECT_EQ(pauses->sleeps(100), c.rounds) << c.line;
    }
}

// Three boxes: the instruction itself, the question answered No, then the question answered Yes.
// With one No, 100 pauses of 100 ms are recorded.
TEST_F(KeyBoardScriptTest, ManualInstructionsWaitUntilTheUserSaysYes) {
    answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_TRUE(play("@Insert the card"));
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("Insert the card"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("MANUAL INSTRUCTIONS"));
    EXPECT_EQ(boxes[0].icon, platform::MsgIcon::Information);
    EXPECT_EQ(boxes[1].prompt,
              QStringLiteral("Did you accomplish the user instructions ?\r\n\r\nInsert the card"));
    EXPECT_EQ(boxes[1].title, platform::ApplicationTitle()) << "no title of its own";
    EXPECT_EQ(pauses->sleeps(100), 100);
}

// Even when cancelled beforehand, the first line is still typed; the script then stops and returns
// false.
TEST_F(KeyBoardScriptTest, ACancelledObjectRunsOneLineAndAnswersFalse) {
    kb->Cancel(true);
    EXPECT_FALSE(play("!a\r\n!b"));
    EXPECT_EQ(pressed(), std::vector<quint8>{0x41});
}

// A wait value that is not a number raises TypeMismatch. The description is five CRLF-ended lines,
// and the script stops before "!b".
TEST_F(KeyBoardScriptTest, ErrorsEndTheScriptNestedInFiveLineReports) {
    try {
        play("!a\r\n*soon\r\n!b");
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::TypeMismatch);
        EXPECT_EQ(e.description(),
                  QStringLiteral("arkelo\r\narkelo.clsKeyBoard\r\nPublic Function ProcessScript\r\n"
                                 "Error # 13\r\nType mismatch\r\n"));
    }
    EXPECT_EQ(pressed(), std::vector<quint8>{0x41});
    try {
        // Text after '~' that cannot be deciphered also raises, with the same leading report
        // lines.
        play("~not enciphered");
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("arkelo\r\narkelo.clsKeyBoard\r\nPublic Function ProcessScript\r\n")));
    }
}

// The script puts the locks into its known state and the user's states back when it ends.
TEST_F(KeyBoardScriptTest, LockStatesAreRestoredOnEveryWayOut) {
    struct Case {
        const char* name;
        QByteArray script;
        std::vector<MsgAnswer> answers;
        bool throws;
    };
    // "cancelled" begins with an empty line, so its error question is answered Yes. The last case
    // toggles Caps and Scroll itself, yet the user's states must still return.
    const std::vector<Case> cases = {
        {"completed", "!a", {}, false},
        {"cancelled", "\r\n!a", {MsgAnswer::Yes}, false},
        {"failed", "*x", {}, true},
        {"pressed by the script", "{KEYCapsLock\r\n{KEYScrollLock", {}, false},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, under the user states Caps on, Num off and Scroll on.
        kb = std::make_unique<clsKeyBoard>(keyboard, pauses);
        keyboard->setLockOn(kCaps, true);
        keyboard->setLockOn(kNum, false);
        keyboard->setLockOn(kScroll, true);
        keyboard->clearEvents();
        answers = c.answers;
        if (c.throws) {
            EXPECT_THROW(play(c.script), AppError) << c.name;
        } else {
            (void)play(c.script);
        }
        const std::vector<quint8> keys = pressed();
        // Before any script line runs, each lock is pressed exactly once, in this order.
        ASSERT_GE(keys.size(), 3U) << c.name;
        EXPECT_EQ((std::vector<quint8>(keys.begin(), keys.begin() + 3)),
                  (std::vector<quint8>{kCaps, kNum, kScroll}))
            << c.name << ": the known state first";
        // Whatever the way out, the user's three states are back afterwards.
        EXPECT_TRUE(keyboard->lockOn(kCaps)) << c.name;
        EXPECT_FALSE(keyboard->lockOn(kNum)) << c.name;
        EXPECT_TRUE(keyboard->lockOn(kScroll)) << c.name;
    }
}

}  // namespace
