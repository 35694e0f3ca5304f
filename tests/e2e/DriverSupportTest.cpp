// The end-to-end driver support on a real X display (run through scripts/e2e/run-under-x):
// keystrokes into another program's window, the child process in its private home, the store
// of that home and the screenshot.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ArkeloProcess.h"
#include "Screenshot.h"
#include "TopWindow.h"
#include "TypingTarget.h"
#include "XKeys.h"

namespace {

// The caption of the helper's window; find matches only this exact text.
const QString kCaption = QStringLiteral("Arkelo Typing Target");

class KeystrokesE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        keyboard = XKeyboard::Open();
        ASSERT_NE(keyboard, nullptr) << "no X display with XTest";
        desktop = TopWindows::Open();
        ASSERT_NE(desktop, nullptr) << "no X display";
    }

    void TearDown() override {
        // The screenshot comes before target is reset, so a failure's picture still shows the
        // helper's window.
        screenshotIfFailed();
        target.reset();
    }

    // A fresh helper window, active and ready for keystrokes.
    void startTarget() {
        QString why;
        // When it returns null, StartTypingTarget has put the reason into why.
        target =
            StartTypingTarget(home, *desktop, QStringLiteral(ARKELO_TYPING_HELPER), kCaption, why);
        ASSERT_NE(target, nullptr) << why.toStdString();
    }

    // Waits for the helper's next report of `event`.
    std::optional<TypingReport> reportOf(const QByteArray& event) {
        return WaitForTypingReport(*target, event);
    }

    ArkeloHome home;
    std::unique_ptr<XKeyboard> keyboard;
    std::unique_ptr<TopWindows> desktop;
    std::unique_ptr<ArkeloProcess> target;
};

TEST_F(KeystrokesE2E, EveryPrintableCharacterArrivesAsTyped) {
    ASSERT_NO_FATAL_FAILURE(startTarget());
    QString printable;
    // Every printable ASCII character, from space (0x20) to tilde (0x7E): 95 in all.
    for (char c = ' '; c <= '~'; ++c) {
        printable += QLatin1Char(c);
    }
    // The newline goes out as Return, which makes the helper report; the text must arrive
    // unchanged in the first edit.
    ASSERT_TRUE(keyboard->type(printable + QLatin1Char('\n')));
    const std::optional<TypingReport> report = reportOf("return");
    ASSERT_TRUE(report) << target->output().constData();
    EXPECT_EQ(report->first, printable);
    // Nothing reached the second edit, so no character acted as a Tab.
    EXPECT_EQ(report->second, QString());
}

TEST_F(KeystrokesE2E, TabReturnEscapeBackSpaceAndMnemonicsActAsKeys) {
    struct Case {
        const char* what;
        std::function<bool(XKeyboard&)> keys;
        QByteArray event;
        QString first;
        QString second;
    };
    const std::vector<Case> cases = {
        {"Tab moves to the next edit, Return there submits",
         [](XKeyboard& k) { return k.type(QStringLiteral("Admin\tSecret 1!\n")); }, "return",
         QStringLiteral("Admin"), QStringLiteral("Secret 1!")},
        {"Escape",
         [](XKeyboard& k) {
             const bool typed = k.type(QStringLiteral("abc"));
             // The press has no result to check; the case succeeds or fails on the typing alone.
             k.press(XKeyboard::Key::Escape);
             return typed;
         },
         "escape", QStringLiteral("abc"), QString()},
        {"Alt+S presses \"&Send\"",
         [](XKeyboard& k) { return k.type(QStringLiteral("x")) && k.alt(QLatin1Char('S')); },
         "send", QStringLiteral("x"), QString()},
        {"BackSpace and named keys",
         [](XKeyboard& k) {
             const bool typed = k.type(QStringLiteral("abx"));
             // BackSpace removes the x, Tab moves to the empty second edit, and Return there
             // submits "ab" and an empty text.
             k.press(XKeyboard::Key::BackSpace);
             k.press(XKeyboard::Key::Tab);
             k.press(XKeyboard::Key::Return);
             return typed;
         },
         "return", QStringLiteral("ab"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startTarget());
        ASSERT_TRUE(c.keys(*keyboard));
        const std::optional<TypingReport> report = reportOf(c.event);
        ASSERT_TRUE(report) << target->output().constData();
        EXPECT_EQ(report->first, c.first);
        EXPECT_EQ(report->second, c.second);
        // Every case starts a fresh helper; waiting until the old window is gone keeps the next
        // start from finding it.
        target.reset();
        ASSERT_TRUE(desktop->waitForNoWindow(kCaption));
    }
}

TEST_F(KeystrokesE2E, TextWithACharacterWithoutAKeyTypesNothing) {
    ASSERT_NO_FATAL_FAILURE(startTarget());
    // The harness keyboard has no key for U+4E2D, so type answers false and none of the text goes
    // out, not even "ab", as the later report of just "ok" shows.
    EXPECT_FALSE(keyboard->type(QStringLiteral("ab\u4E2D")));
    ASSERT_TRUE(keyboard->type(QStringLiteral("ok\n")));
    const std::optional<TypingReport> report = reportOf("return");
    ASSERT_TRUE(report) << target->output().constData();
    EXPECT_EQ(report->first, QStringLiteral("ok"));
}

TEST_F(KeystrokesE2E, TheWindowIsFoundByItsExactCaptionOnly) {
    ASSERT_NO_FATAL_FAILURE(startTarget());
    const qint64 window = desktop->find(kCaption);
    EXPECT_NE(window, 0);
    // The lowercase caption, its first ten characters and the caption with a trailing space all
    // miss.
    EXPECT_EQ(desktop->find(kCaption.toLower()), 0);
    EXPECT_EQ(desktop->find(kCaption.left(10)), 0);
    EXPECT_EQ(desktop->find(kCaption + QLatin1Char(' ')), 0);
    // Stopping the helper must make its window go away.
    target->stop();
    EXPECT_TRUE(desktop->waitForNoWindow(kCaption));
}

// The child process in its private home.
class ProcessE2E : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    void TearDown() override { screenshotIfFailed(); }

    std::unique_ptr<ArkeloProcess> shell(const QString& script) {
        auto process = std::make_unique<ArkeloProcess>(home, QStringLiteral("/bin/sh"));
        // EXPECT and not ASSERT, because a gtest fatal assertion can only be used in a function
        // that returns void; the process is returned either way.
        EXPECT_TRUE(process->start({QStringLiteral("-c"), script}))
            << process->errorText().toStdString();
        return process;
    }

    ArkeloHome home;
};

TEST_F(ProcessE2E, ItRunsInItsPrivateFoldersAndNothingOfTheUsersOwn) {
    const auto process = shell(QStringLiteral(
        "pwd; echo \"$ARKELO_STORE\"; echo \"$ARKELO_MACHINE_STORE\"; echo \"$XDG_CONFIG_HOME\";"
        " echo \"$XDG_RUNTIME_DIR\"; echo \"$TMPDIR\""));
    const std::optional<ProcessEnd> end = process->waitForExit(10000);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->describe().toStdString(), "exit code 0");
    const QStringList expected = {home.workDir(),   home.storePath(),  home.machineStorePath(),
                                  home.configDir(), home.runtimeDir(), home.tempDir()};
    // SkipEmptyParts drops the empty piece after the last newline, so the two lists compare item
    // by item.
    EXPECT_EQ(QString::fromUtf8(process->output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              expected);
    for (const QString& path : expected) {
        EXPECT_TRUE(path.startsWith(home.root() + QLatin1Char('/'))) << path.toStdString();
    }
    // Qt and the single-instance lock accept only a private runtime folder.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home.runtimeDir()).constData(), &st), 0);
    // Masking with 07777 keeps the permission bits with setuid, setgid and sticky; 0700 means
    // owner read, write and execute and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 07777, 0700U);
}

TEST_F(ProcessE2E, StopTermsThenKillsAndReportsHowItEnded) {
    struct Case {
        const char* what;
        const char* script;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ends on SIGTERM", "echo up; exec sleep 60", "killed by signal 15"},
        {"ignores SIGTERM", "trap '' TERM; echo up; while :; do sleep 0.1; done",
         "killed by signal 9"},
        {"exits on its own first", "echo up; exit 7", "exit code 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto process = shell(QString::fromUtf8(c.script));
        // Waiting for "up" makes sure the script is running, and its trap is set, before stop
        // sends a signal.
        ASSERT_TRUE(waitFor([&] { return process->output().contains("up\n"); }));
        EXPECT_EQ(process->stop(1000).describe().toStdString(), c.expected);
        EXPECT_FALSE(process->running());
    }
}

TEST_F(ProcessE2E, AProgramThatCannotStartSaysWhy) {
    ArkeloProcess missing(home, home.root() + QStringLiteral("/no-such-program"));
    EXPECT_FALSE(missing.start());
    EXPECT_TRUE(missing.errorText().contains(QStringLiteral("no-such-program")))
        << missing.errorText().toStdString();
    // A program that never started still reports an end, with exit code -1.
    EXPECT_EQ(missing.stop().describe().toStdString(), "exit code -1");
}

TEST_F(ProcessE2E, TheStoreIsTheOneTheProgramIsPointedAt) {
    // The command goes into the store under MSG/COMMAND, where the block below reads it.
    home.sendCommand(QStringLiteral("SHOW_ALL"));
    home.store().SaveSetting(QStringLiteral("arkelo"), QStringLiteral("USERS"),
                             QStringLiteral("KeySet"), QStringLiteral("Admin|bob"));
    {
        // As the program would open it, from the path in its environment.
        platform::SettingsStore seen(home.environment().value(QStringLiteral("ARKELO_STORE")));
        EXPECT_EQ(seen.GetSetting(QStringLiteral("arkelo"), QStringLiteral("MSG"),
                                  QStringLiteral("COMMAND")),
                  QStringLiteral("SHOW_ALL"));
        // The program reads the word and clears the channel.
        seen.SaveSetting(QStringLiteral("arkelo"), QStringLiteral("MSG"), QStringLiteral("COMMAND"),
                         QString());
    }
    // home sees what the other store object cleared, so both read the same file.
    EXPECT_EQ(home.pendingCommand(), QString());
    // The KeySet value is split at the bar into the user names.
    EXPECT_EQ(home.users(), QStringList({QStringLiteral("Admin"), QStringLiteral("bob")}));
    home.store().SaveSetting(QStringLiteral("arkelo"), QStringLiteral("USERS"),
                             QStringLiteral("KeySet"), QString());
    // An empty KeySet gives no users, not one empty name.
    EXPECT_EQ(home.users(), QStringList());
}

TEST(ScreenshotE2E, APictureOfTheWholeScreenGoesToTheShotFolder) {
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    const QByteArray previous = qgetenv("ARKELO_E2E_SHOT_DIR");
    qputenv("ARKELO_E2E_SHOT_DIR", QFile::encodeName(shots.path()));
    // Going by the expected path below, the dot stays and both the slash and the space become
    // underscores in the file name.
    const QString path = saveScreenshot(QStringLiteral("Suite.Name/1 failure"));
    // Restored at once, before an assertion can stop the test and leave the variable pointing at
    // the temporary folder.
    qputenv("ARKELO_E2E_SHOT_DIR", previous);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path, shots.path() + QStringLiteral("/Suite.Name_1_failure.png"));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    // 1280 by 1024 is the harness's screen, so the picture covers all of it.
    EXPECT_EQ(picture.size(), QSize(1280, 1024)) << "the whole screen of the harness";
}

}  // namespace
