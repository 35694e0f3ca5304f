// The keystroke members over the recording keyboard: which key events each call sends.
#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <vector>

#include "KeyBoardTestSupport.h"
#include "navigator/KeyBoardFactory.h"
#include "platform/error/AppError.h"

using platform::KeyEvent;

namespace {

// Virtual keys of the modifiers and of V, and V's scan code as it appears in the events.
constexpr quint8 kShift = 16;
constexpr quint8 kCtrl = 17;
constexpr quint8 kAlt = 18;
constexpr quint8 kV = 0x56;
constexpr quint8 kVScan = 0x2F;

// Builders for expected events. The up variant adds kKeyUp to the flags; a flag value of 1 marks
// an extended key.
KeyEvent down(quint8 vk, quint8 scan = 0, quint32 flags = 0) {
    return {vk, scan, flags};
}
KeyEvent up(quint8 vk, quint8 scan = 0, quint32 flags = 0) {
    return {vk, scan, flags | platform::kKeyUp};
}

class KeyBoardTest : public ::testing::Test, protected KeyBoardFixture {};

// hold sends only the down half and release only the up half; both together send nothing.
struct PressKeyCase {
    const char* name;
    QString key;
    bool hold;
    bool release;
    std::vector<KeyEvent> expected;
};

// "vx" presses only its first character. A line feed becomes Ctrl plus an extended Return with no
// scan code. Plain letters and digits carry their scan codes.
TEST_F(KeyBoardTest, PressKeySendsTheKeyAndItsShiftStateInOrder) {
    // A shifted character is looked up with its shift byte, which no virtual key has: no
    // character, so the extended flag, and no scan code.
    const std::vector<PressKeyCase> cases = {
        {"capital",
         QStringLiteral("V"),
         false,
         false,
         {down(kShift), down(kV, 0, 1), up(kV, 0, 1), up(kShift)}},
        {"small", QStringLiteral("v"), false, false, {down(kV, kVScan), up(kV, kVScan)}},
        {"first of two", QStringLiteral("vx"), false, false, {down(kV, kVScan), up(kV, kVScan)}},
        {"hold", QStringLiteral("V"), true, false, {down(kShift), down(kV, 0, 1)}},
        {"release", QStringLiteral("V"), false, true, {up(kV, 0, 1), up(kShift)}},
        {"hold and release", QStringLiteral("V"), true, true, {}},
        {"line feed is Ctrl+Return",
         QStringLiteral("\n"),
         false,
         false,
         {down(kCtrl), down(13, 0, 1), up(13, 0, 1), up(kCtrl)}},
        {"digit", QStringLiteral("7"), false, false, {down(0x37, 0x08), up(0x37, 0x08)}},
        {"symbol",
         QStringLiteral("%"),
         false,
         false,
         {down(kShift), down(0x35, 0, 1), up(0x35, 0, 1), up(kShift)}},
    };
    for (const PressKeyCase& c : cases) {
        keyboard->clearEvents();
        kb->PressKey(c.key, c.hold, c.release);
        EXPECT_EQ(events(), c.expected) << c.name;
        // Every event was flushed before the call returned.
        EXPECT_EQ(keyboard->unflushed(), 0) << c.name << ": the call returned before its flush";
        // The up half is sent for each case, so no key stays down into the next one.
        kb->PressKey(c.key, false, true);  // nothing stays down for the next case
    }
}

// Holding and then releasing in two calls sends the same four events as one full press.
TEST_F(KeyBoardTest, PressKeyOfAHeldCharacterReleasesItLater) {
    kb->PressKey(QStringLiteral("V"), true);
    kb->PressKey(QStringLiteral("V"), false, true);
    EXPECT_EQ(events(),
              (std::vector<KeyEvent>{down(kShift), down(kV, 0, 1), up(kV, 0, 1), up(kShift)}));
    EXPECT_TRUE(keyboard->held().empty());
}

struct ErrorCase {
    const char* name;
    std::function<void(clsKeyBoard&)> call;
    qint32 number;
};

// An empty key raises InvalidProcedureCall. A character outside the code page, or a virtual key
// outside 0..255 (such as 300 or -1), raises Overflow.
TEST_F(KeyBoardTest, BadArgumentsRaiseBeforeAnyEvent) {
    const std::vector<ErrorCase> cases = {
        {"empty key", [](clsKeyBoard& k) { k.PressKey(QString()); }, ErrNum::InvalidProcedureCall},
        {"outside the code page", [](clsKeyBoard& k) { k.PressKey(QStringLiteral("ж")); },
         ErrNum::Overflow},
        {"virtual key 300", [](clsKeyBoard& k) { k.PressKeyVK(300); }, ErrNum::Overflow},
        {"virtual key -1", [](clsKeyBoard& k) { k.PressKeyVK(-1); }, ErrNum::Overflow},
    };
    for (const ErrorCase& c : cases) {
        try {
            c.call(*kb);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
        }
        // Validation happens before any key is sent.
        EXPECT_TRUE(events().empty()) << c.name;
    }
}

struct VkCase {
    const char* name;
    qint32 vk;
    bool compatible;
    std::vector<KeyEvent> expected;
};

// Alt and F5 carry the extended flag, while Tab, Enter and a letter do not. The compatible
// argument clears the flag, as the Alt case shows.
TEST_F(KeyBoardTest, PressKeyVKMarksKeysWithoutACharacterExtended) {
    const std::vector<VkCase> cases = {
        {"Alt", kAlt, false, {down(kAlt, 0x38, 1), up(kAlt, 0x38, 1)}},
        {"Alt compatible", kAlt, true, {down(kAlt, 0x38), up(kAlt, 0x38)}},
        {"Tab", 9, false, {down(9, 0x0F), up(9, 0x0F)}},
        {"Enter", 13, false, {down(13, 0x1C), up(13, 0x1C)}},
        {"F5", 116, false, {down(116, 0x3F, 1), up(116, 0x3F, 1)}},
        {"letter", 0x41, false, {down(0x41, 0x1E), up(0x41, 0x1E)}},
    };
    for (const VkCase& c : cases) {
        keyboard->clearEvents();
        kb->PressKeyVK(c.vk, false, false, c.compatible);
        EXPECT_EQ(events(), c.expected) << c.name;
        EXPECT_EQ(keyboard->unflushed(), 0) << c.name;
    }
    // Alt held across calls wraps the Tab press and is released last.
    keyboard->clearEvents();
    kb->PressKeyVK(kAlt, true);
    kb->PressKeyVK(9);
    kb->PressKeyVK(kAlt, false, true);
    EXPECT_EQ(events(), (std::vector<KeyEvent>{down(kAlt, 0x38, 1), down(9, 0x0F), up(9, 0x0F),
                                               up(kAlt, 0x38, 1)}));
}

struct SpeedCase {
    const char* name;
    const char* stored;  // nullptr: the key is missing
    int pause;
};

// The SPEED setting matches regardless of case but otherwise exactly, so a trailing blank falls
// back to no pause. Each character records its speed pause and then a 0 pause, giving {40, 0, 40,
// 0} for "ab" at medium speed.
TEST_F(KeyBoardTest, PressStringPausesAfterEachCharacterBySpeedSetting) {
    const std::vector<SpeedCase> cases = {
        {"missing", nullptr, 0},
        {"fast", "Entry Speed - FAST", 0},
        {"medium", "Entry Speed - MEDIUM", 40},
        {"slow in lower case", "entry speed - slow", 90},
        {"slow with a blank", "Entry Speed - SLOW ", 0},
        {"other", "quick", 0},
    };
    for (const SpeedCase& c : cases) {
        if (c.stored == nullptr) {
            util.store().DeleteSetting(QStringLiteral("arkelo"), QStringLiteral("KEYBOARD"),
                                       QStringLiteral("SPEED"));
        } else {
            util.store().SaveSetting(QStringLiteral("arkelo"), QStringLiteral("KEYBOARD"),
                                     QStringLiteral("SPEED"), QString::fromUtf8(c.stored));
        }
        pauses->taken.clear();
        keyboard->clearEvents();
        kb->PressString(QStringLiteral("ab"));
        const std::vector<int> expected =
            c.pause > 0 ? std::vector<int>{c.pause, 0, c.pause, 0} : std::vector<int>{0, 0};
        EXPECT_EQ(pauses->taken, expected) << c.name;
        // The speed setting changes only the pauses, never the key events.
        EXPECT_EQ(events(), (std::vector<KeyEvent>{down(0x41, 0x1E), up(0x41, 0x1E),
                                                   down(0x42, 0x30), up(0x42, 0x30)}))
            << c.name;
    }
    pauses->taken.clear();
    // With the second argument false, not even the 0 pauses are taken.
    kb->PressString(QStringLiteral("ab"), false);
    EXPECT_TRUE(pauses->taken.empty()) << "no window messages run without bDoEvents";
}

// An empty string sends nothing and raises nothing. In "aжb", a is typed, ж raises, and b is never
// sent.
TEST_F(KeyBoardTest, PressStringStopsAtTheFirstCharacterInError) {
    kb->PressString(QString());
    EXPECT_TRUE(events().empty());
    EXPECT_THROW(kb->PressString(QStringLiteral("aжb")), AppError);
    EXPECT_EQ(events(), (std::vector<KeyEvent>{down(0x41, 0x1E), up(0x41, 0x1E)}));
}

// A key event that fails between a modifier's press and its release leaves nothing down.
TEST_F(KeyBoardTest, AFailedCallLetsGoOfTheKeysItPressed) {
    keyboard->failAtEvent(2);  // the V down after Shift down
    EXPECT_THROW(kb->PressKey(QStringLiteral("V")), AppError);
    // The failed V down is not recorded; the Shift that was already down is released.
    EXPECT_EQ(events(), (std::vector<KeyEvent>{down(kShift), up(kShift)}));
    EXPECT_TRUE(keyboard->held().empty());
    EXPECT_EQ(keyboard->unflushed(), 0);
}

// Alt and Ctrl, held from earlier calls, are still held after the failing call. Destroying the
// object releases them, the last one pressed first.
TEST_F(KeyBoardTest, KeysStillHeldAreLetGoWhenTheObjectGoes) {
    // The paste holds Ctrl across calls; the call between fails and the release never comes.
    kb->PressKeyVK(kAlt, true);
    kb->PressKeyVK(kCtrl, true);
    // Event 1 here is the V down of the next call.
    keyboard->failAtEvent(1);
    EXPECT_THROW(kb->PressKey(QStringLiteral("v")), AppError);
    EXPECT_EQ(keyboard->held(), (std::set<quint8>{kAlt, kCtrl}));
    kb.reset();
    EXPECT_EQ(events(), (std::vector<KeyEvent>{down(kAlt, 0x38, 1), down(kCtrl, 0x1D, 1),
                                               up(kCtrl, 0x1D, 1), up(kAlt, 0x38, 1)}));
    EXPECT_TRUE(keyboard->held().empty());
    EXPECT_EQ(keyboard->unflushed(), 0);
}

// Both é presses reuse the one lent key (0x88), and € is given the next one (0x89), so two keys
// are borrowed. Destroying the object returns them.
TEST_F(KeyBoardTest, ACharacterNoKeyTypesGoesOnABorrowedKey) {
    // "é" is not on the US map: a spare key is lent to it, with no modifier at all.
    kb->PressKey(QStringLiteral("é"));
    kb->PressKey(QStringLiteral("é"));
    kb->PressKey(QStringLiteral("€"));
    EXPECT_EQ(events(), (std::vector<KeyEvent>{down(0x88), up(0x88), down(0x88), up(0x88),
                                               down(0x89), up(0x89)}));
    EXPECT_EQ(keyboard->borrowed().size(), 2U);
    kb.reset();
    EXPECT_TRUE(keyboard->borrowed().empty()) << "the lent keys go back with the sequence";
}

TEST_F(KeyBoardTest, ACharacterWithNoKeyToSpareIsReportedAndSendsNothing) {
    // With no spare keys, é cannot be typed: the error description names the character and nothing
    // is sent.
    keyboard->setSpareKeys(0);
    try {
        kb->PressKey(QStringLiteral("é"));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("é"))) << e.what();
    }
    EXPECT_TRUE(events().empty());
}

// The outputs are preset to the opposite of the expected value, so the test can see that
// GetLockStatus wrote them.
TEST_F(KeyBoardTest, ALockIsOnOnlyByItsToggleState) {
    struct LockCase {
        const char* name;
        bool on;
        bool hold;
        bool expected;
    };
    const std::vector<LockCase> cases = {
        {"on", true, false, true},
        {"off", false, false, false},
        // Pressing it turns it off; that it is still held down does not make it on.
        {"turned off and held", true, true, false},
        {"turned on and held", false, true, true},
    };
    for (const LockCase& c : cases) {
        for (const quint8 vk :
             {platform::Vk::Capital, platform::Vk::NumLock, platform::Vk::Scroll}) {
            keyboard->setLockOn(vk, c.on);
            if (c.hold) {
                // Pressing a lock toggles it, so the held cases end in the opposite state from the
                // one set.
                kb->PressKeyVK(vk, true);
            }
        }
        bool caps = !c.expected;
        bool num = !c.expected;
        bool scroll = !c.expected;
        kb->GetLockStatus(caps, num, scroll);
        EXPECT_EQ(caps, c.expected) << c.name;
        EXPECT_EQ(num, c.expected) << c.name;
        EXPECT_EQ(scroll, c.expected) << c.name;
        for (const quint8 vk :
             {platform::Vk::Capital, platform::Vk::NumLock, platform::Vk::Scroll}) {
            // Held locks are released so the next case starts with nothing down.
            if (c.hold) {
                kb->PressKeyVK(vk, false, true);
            }
        }
    }
}

// The first object's held Ctrl is released when it is destroyed, before the second object sends
// its Enter.
TEST_F(KeyBoardTest, TheFactoryMakesAFreshObjectForEachSequence) {
    const KeyStrokesFactory factory = makeKeyBoardFactory(keyboard, pauses);
    {
        const std::unique_ptr<KeyStrokes> first = factory();
        first->PressKeyVK(kCtrl, true);
        first->PressKey(QStringLiteral("v"));
    }
    const std::unique_ptr<KeyStrokes> second = factory();
    second->PressKeyVK(13);
    EXPECT_EQ(events(),
              (std::vector<KeyEvent>{down(kCtrl, 0x1D, 1), down(kV, kVScan), up(kV, kVScan),
                                     up(kCtrl, 0x1D, 1), down(13, 0x1C), up(13, 0x1C)}));
}

// There is no list until the first AddVariable, and RemoveVariable matches names regardless of
// case. Removing the only row leaves an empty row, and later adds go after it. Removing "b" from
// a, b, c leaves just a and c.
TEST_F(KeyBoardTest, VariablesKeepTheirOrderAndRemovingBlanksOneRow) {
    EXPECT_FALSE(kb->RemoveVariable(QStringLiteral("x"))) << "no list yet";
    EXPECT_FALSE(kb->Variables().has_value());
    EXPECT_TRUE(kb->AddVariable(QStringLiteral("One"), QStringLiteral("1")));
    EXPECT_TRUE(kb->RemoveVariable(QStringLiteral("ONE")));
    EXPECT_EQ(kb->Variables(), ScriptVariables(std::vector<ScriptVariable>{{}}));
    kb->AddVariable(QStringLiteral("Two"), QStringLiteral("2"));
    EXPECT_EQ(kb->Variables(), ScriptVariables(std::vector<ScriptVariable>{
                                   {}, {QStringLiteral("Two"), QStringLiteral("2")}}));

    kb->setVariables(std::nullopt);
    kb->AddVariable(QStringLiteral("a"), QStringLiteral("1"));
    kb->AddVariable(QStringLiteral("b"), QStringLiteral("2"));
    kb->AddVariable(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_TRUE(kb->RemoveVariable(QStringLiteral("b")));
    EXPECT_FALSE(kb->RemoveVariable(QStringLiteral("zz")));
    EXPECT_EQ(kb->Variables(), ScriptVariables(std::vector<ScriptVariable>{
                                   {QStringLiteral("a"), QStringLiteral("1")},
                                   {QStringLiteral("c"), QStringLiteral("3")}}));
    // An empty name with true clears the whole list, which reads back as no value.
    EXPECT_TRUE(kb->RemoveVariable(QString(), true));
    EXPECT_FALSE(kb->Variables().has_value());
    EXPECT_TRUE(kb->CLEANUP());
}

}  // namespace
