// The keystroke class typing through XTest into a window of another program, under a window
// manager: upper case, digits, symbols and characters the keyboard map lacks, and a script.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "ArkeloProcess.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "TopWindow.h"
#include "TypingTarget.h"
#include "navigator/KeyBoardFactory.h"
#include "navigator/clsKeyBoard.h"
#include "platform/x11/XTestKeyboard.h"

namespace {

const QString kCaption = QStringLiteral("Arkelo Keystroke Target");

// Each test gets a fresh typing target with caption kCaption, and fails early without an X
// display. reportOf waits for the target to report the given event.
class KeyBoardE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        desktop = TopWindows::Open();
        ASSERT_NE(desktop, nullptr) << "no X display";
        QString why;
        target =
            StartTypingTarget(home, *desktop, QStringLiteral(ARKELO_TYPING_HELPER), kCaption, why);
        ASSERT_NE(target, nullptr) << why.toStdString();
    }

    void TearDown() override {
        // The screenshot is taken before the target is reset, so a failure's window is still on
        // the screen.
        screenshotIfFailed();
        target.reset();
    }

    std::optional<TypingReport> reportOf(const QByteArray& event) {
        return WaitForTypingReport(*target, event);
    }

    UtilFixture util;
    ArkeloHome home;
    std::unique_ptr<TopWindows> desktop;
    std::unique_ptr<ArkeloProcess> target;
    // Each call builds new keystrokes over a newly opened XTest device, so no test shares a device
    // with another.
    KeyStrokesFactory factory = makeKeyBoardFactory([] {
        return std::shared_ptr<platform::KeyboardDevice>(platform::XTestKeyboard::Open({}));
    });
};

TEST_F(KeyBoardE2E, TheWindowReceivesExactlyTheTextTyped) {
    // "é" and "€" have no key on the us map: they go on keys lent for the sequence.
    const QString text = QStringLiteral("Ab1 Zy9!@#$%^&*()_+-=[]{};':\",./<>?\\|`~ é€é");
    {
        // The keystrokes live only inside this block, so they are destroyed before the report is
        // awaited.
        const std::unique_ptr<KeyStrokes> keys = factory();
        keys->PressString(text);
        keys->PressKeyVK(13);
    }
    const std::optional<TypingReport> report = reportOf("return");
    ASSERT_TRUE(report) << target->output().constData();
    // The report has two fields. All of the typed text must land in the first, and the second must
    // stay empty.
    EXPECT_EQ(report->first, text);
    EXPECT_EQ(report->second, QString());

    // A separately opened device reads the keyboard map on its own. VkKeyScan gives -1 for a
    // character with no key, and the map is read again on each poll until "é" is unmapped.
    const std::unique_ptr<platform::XTestKeyboard> fresh = platform::XTestKeyboard::Open({});
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->VkKeyScan(U'é'), -1) << "the lent keys stay a while after the sequence";
    EXPECT_TRUE(waitFor([&] {
        fresh->ReadKeyboardMap();
        return fresh->VkKeyScan(U'é') == -1;
    })) << "the lent keys never went back";
}

TEST_F(KeyBoardE2E, TheNavigatorsPasteChordsReachTheWindow) {
    // Ctrl held across the "v" call selects all (Ctrl+A) and deletes it.
    {
        const std::unique_ptr<KeyStrokes> keys = factory();
        keys->PressString(QStringLiteral("gone"));
        keys->PressKeyVK(17, true);
        keys->PressKey(QStringLiteral("a"));
        keys->PressKeyVK(17, false, true);
        keys->PressKeyVK(46);
        keys->PressString(QStringLiteral("kept"));
        keys->PressKeyVK(9);
        keys->PressString(QStringLiteral("Second"));
        keys->PressKeyVK(13);
    }
    const std::optional<TypingReport> report = reportOf("return");
    ASSERT_TRUE(report) << target->output().constData();
    // The expected fields show that the chord and the delete wiped "gone", leaving "kept" in the
    // first field and "Second" in the second.
    EXPECT_EQ(report->first, QStringLiteral("kept"));
    EXPECT_EQ(report->second, QStringLiteral("Second"));
}

TEST_F(KeyBoardE2E, CapsLockReadsOnFromItsToggleState) {
    clsKeyBoard keys(std::shared_ptr<platform::KeyboardDevice>(platform::XTestKeyboard::Open({})));
    // caps starts true, so the assertion proves that GetLockStatus overwrote it.
    bool caps = true;
    bool num = false;
    bool scroll = true;
    keys.GetLockStatus(caps, num, scroll);
    ASSERT_FALSE(caps);
    // Pressing this key twice turns Caps Lock on and then off again, leaving the display as the
    // test found it.
    keys.PressKeyVK(20);
    keys.GetLockStatus(caps, num, scroll);
    EXPECT_TRUE(caps);
    keys.PressKeyVK(20);
    keys.GetLockStatus(caps, num, scroll);
    EXPECT_FALSE(caps);
}

TEST_F(KeyBoardE2E, AScriptTypesIntoTheWindowAndLeavesTheLocksAsTheyWere) {
    QTemporaryDir scripts;
    QFile file(scripts.filePath(QStringLiteral("logon.scr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The lines are separated by CRLF. The expected report shows "[User" typing the value of the
    // variable added as "user", and the "!" line typing the rest literally, "é" and "€" included.
    file.write(QStringLiteral("[User\r\n{KEYTAB\r\n!P@ss é€ 5\r\n*0.1\r\n{KEYRETURN").toUtf8());
    file.close();

    auto device = std::shared_ptr<platform::KeyboardDevice>(platform::XTestKeyboard::Open({}));
    ASSERT_NE(device, nullptr);
    clsKeyBoard keys(device);
    // All three start true, so each check after GetLockStatus shows the value it wrote.
    bool caps = true;
    bool num = true;
    bool scroll = true;
    keys.GetLockStatus(caps, num, scroll);
    ASSERT_FALSE(caps);
    ASSERT_FALSE(num) << "the script must turn Num Lock on, and back off";

    keys.AddVariable(QStringLiteral("user"), QStringLiteral("Admin"));
    EXPECT_TRUE(keys.ProcessScript(QStringLiteral("logon.scr"), scripts.path()));
    const std::optional<TypingReport> report = reportOf("return");
    ASSERT_TRUE(report) << target->output().constData();
    EXPECT_EQ(report->first, QStringLiteral("Admin"));
    EXPECT_EQ(report->second, QStringLiteral("P@ss é€ 5"));
    EXPECT_TRUE(util.boxes.empty());

    // Each lock must end off, whatever the script switched during its run.
    keys.GetLockStatus(caps, num, scroll);
    EXPECT_FALSE(caps);
    EXPECT_FALSE(num);
    EXPECT_FALSE(scroll);
}

}  // namespace
