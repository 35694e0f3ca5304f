// The clipboard guard on its own: what it puts on the clipboard, when its clear timer empties
// it, and the warning it asks for while a password is there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

#include "navigator/SensitiveClipboard.h"

namespace {

using Log = std::shared_ptr<QStringList>;

// Notes every change; it can refuse, and another program's text can take the password's place.
class FakeClipboard final : public platform::Clipboard {
public:
    explicit FakeClipboard(Log log) : log_(std::move(log)) {}
    bool Clear() override {
        ++calls;
        *log_ << QStringLiteral("clear");
        text_.clear();
        return refusals-- <= 0;
    }
    bool SetText(const QString& text, bool secret) override {
        ++calls;
        if (refusals-- > 0) {
            return false;
        }
        *log_ << (secret ? QStringLiteral("secret ") : QStringLiteral("plain ")) + text;
        text_ = text;
        return true;
    }
    [[nodiscard]] bool HasTextWePut() const override { return !text_.isEmpty() && !replaced; }
    void Forget() override {
        *log_ << QStringLiteral("forget");
        text_.clear();
    }
    void BeginPasteWatch() override {}
    [[nodiscard]] bool PasteTaken() override { return true; }

    int refusals = 0;
    int calls = 0;
    bool replaced = false;

private:
    Log log_;
    QString text_;
};

class NotingWarning final : public SensitiveClipboard::Warning {
public:
    explicit NotingWarning(Log log) : log_(std::move(log)) {}
    void PasswordPlaced() override { *log_ << QStringLiteral("warn"); }
    void PasswordGone() override { *log_ << QStringLiteral("calm"); }

private:
    Log log_;
};

class SensitiveClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeClipboard>(log);
        clipboard = fake.get();
        guard.SetClipboard(std::move(fake));
    }

    Log log = std::make_shared<QStringList>();
    NotingWarning warning{log};
    int userActions = 0;
    SensitiveClipboard guard{warning, [this] { ++userActions; }};
    FakeClipboard* clipboard = nullptr;
};

TEST_F(SensitiveClipboardTest, APasswordWarnsUntilPlainTextOrAnEmptyingEndsIt) {
    struct Case {
        const char* then;
        QString text;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"plain text",
         QStringLiteral("user1"),
         {QStringLiteral("plain user1"), QStringLiteral("calm")}},
        {"the clear button", QString(), {QStringLiteral("clear"), QStringLiteral("calm")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        log->clear();
        ASSERT_TRUE(guard.SendTextToClipBoard(QStringLiteral("Pw!1"), true));
        EXPECT_EQ(*log, (QStringList{QStringLiteral("secret Pw!1"), QStringLiteral("warn")}));
        EXPECT_TRUE(guard.Sensitive());
        log->clear();
        ASSERT_TRUE(guard.SendTextToClipBoard(c.text, false));
        EXPECT_EQ(*log, c.expected);
        EXPECT_FALSE(guard.Sensitive());
    }
    // Plain text while no password is there asks for no warning at all.
    log->clear();
    guard.SendTextToClipBoard(QStringLiteral("user1"), false);
    EXPECT_EQ(*log, QStringList{QStringLiteral("plain user1")});
    EXPECT_EQ(userActions, 5) << "every placing is a user's action";
}

TEST_F(SensitiveClipboardTest, TheClearTimerEmptiesOnlyItsOwnPassword) {
    guard.Timer_ClearClip().SetInterval(50);
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        guard.SendTextToClipBoard(QStringLiteral("Pw!1"), true);
        clipboard->replaced = replaced;
        log->clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !guard.Sensitive(); }, 2000));
        EXPECT_EQ(log->contains(QStringLiteral("clear")), !replaced);
        // The note of a password no longer on the clipboard is not kept until the next copy.
        EXPECT_EQ(log->contains(QStringLiteral("forget")), replaced);
        EXPECT_EQ(log->last(), QStringLiteral("calm"));
        clipboard->replaced = false;
    }
}

TEST_F(SensitiveClipboardTest, ClearingAtTheLockOrTheEndTouchesOnlyWhatIsStillThere) {
    guard.ClearSensitiveClipboard();
    EXPECT_TRUE(log->isEmpty()) << "no password placed: nothing to do";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        guard.SendTextToClipBoard(QStringLiteral("Pw!1"), true);
        clipboard->replaced = replaced;
        log->clear();
        guard.ClearSensitiveClipboard();
        EXPECT_EQ(log->first(), replaced ? QStringLiteral("forget") : QStringLiteral("clear"));
        EXPECT_FALSE(guard.Sensitive());
        clipboard->replaced = false;
    }
}

TEST_F(SensitiveClipboardTest, ARefusingClipboardIsTriedTwentyTimesAndThePasswordStillWarns) {
    clipboard->refusals = 3;
    EXPECT_TRUE(guard.SendTextToClipBoard(QStringLiteral("Pw!1"), true));
    EXPECT_EQ(clipboard->calls, 4);
    clipboard->calls = 0;
    clipboard->refusals = 100;
    EXPECT_FALSE(guard.SendTextToClipBoard(QStringLiteral("Pw!2"), true));
    EXPECT_EQ(clipboard->calls, 20);
    // The clear timer runs all the same, for whatever the clipboard may hold.
    EXPECT_TRUE(guard.Sensitive());
}

TEST_F(SensitiveClipboardTest, ACallWhileTheRetriesWaitIsDropped) {
    // The retries' pauses answer the window system: a clear-timer tick cannot come in, but a
    // caller the pause lets run may.
    clipboard->refusals = 1;
    bool inner = true;
    QTimer::singleShot(0, [&] { inner = guard.SendTextToClipBoard(QStringLiteral("x"), false); });
    EXPECT_TRUE(guard.SendTextToClipBoard(QStringLiteral("Pw!1"), true));
    QCoreApplication::processEvents();  // the caller, had the pause not let it run
    EXPECT_FALSE(inner);
    EXPECT_FALSE(log->contains(QStringLiteral("plain x")));
}

TEST_F(SensitiveClipboardTest, TheUsersSecondsSetTheClearTime) {
    struct Case {
        const char* stored;
        int interval;
    };
    const std::vector<Case> cases = {
        {"30", 30000}, {"00", 1000},  {"-4", 1000},
        {" 7 ", 7000}, {"2.9", 2000}, {"soon", 2000},  // not a number: the interval stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        guard.SetClearClipSeconds(QString::fromLatin1(c.stored));
        EXPECT_EQ(guard.Timer_ClearClip().Interval(), c.interval);
    }
}

TEST(SensitiveClipboardAlone, WithoutAClipboardNothingIsPlaced) {
    const Log log = std::make_shared<QStringList>();
    NotingWarning warning(log);
    SensitiveClipboard guard(warning, [] {});
    EXPECT_EQ(guard.Timer_ClearClip().Interval(), 10000) << "until the user's setting is read";
    EXPECT_FALSE(guard.SendTextToClipBoard(QStringLiteral("Pw!1"), true));
    EXPECT_TRUE(log->isEmpty());
    EXPECT_FALSE(guard.Sensitive());
}

}  // namespace
