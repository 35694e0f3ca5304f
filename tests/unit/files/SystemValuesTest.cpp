/*
 * Checks what the utility reports about the system. Two functions are fed fixed inputs: the
 * tick-count text, which wraps milliseconds into a signed 32-bit number, and a six-line version
 * text built from a kernel release and version string. The live members of a utility object are
 * then checked only for the shape of their answers.
 */
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/SystemValues.h"

namespace {

constexpr quint64 kDay = 24ULL * 60 * 60 * 1000;

TEST(TickCount, WrapsAsASigned32BitNumber) {
    struct Case {
        quint64 milliseconds;
        const char* text;
    };
    // Milliseconds wrap modulo 2^32 and are read as signed: 25 days is 2,160,000,000 ms, above
    // 2,147,483,647, so it shows 2,160,000,000 − 4,294,967,296 = −2,134,967,296.
    const std::vector<Case> cases = {
        {0, "0"},
        {1234, "1234"},
        {2147483647ULL, "2147483647"},
        {2147483648ULL, "-2147483648"},
        {25 * kDay, "-2134967296"},
        {4294967295ULL, "-1"},
        {4294967296ULL, "0"},
        {4294967296ULL + 77, "77"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemValues::tickCountText(c.milliseconds), QString::fromLatin1(c.text))
            << c.milliseconds;
    }
}

TEST(TickCount, AfterTwentyFiveDaysItIsNegative) {
    EXPECT_TRUE(SystemValues::tickCountText(25 * kDay).startsWith(QLatin1Char('-')));
    // 24 days is 2,073,600,000 ms, still below the signed limit, so the sign first flips between
    // day 24 and day 25.
    EXPECT_FALSE(SystemValues::tickCountText(24 * kDay).startsWith(QLatin1Char('-')));
}

TEST(OsVersion, SixLinesFromTheKernelRelease) {
    struct Case {
        const char* release;
        const char* version;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)",
         "Build Number: 0\r\nMajor Version: 6\r\nMinor Verison: 1\r\nOS VS Info Size: 148\r\n"
         "Platform ID: 4\r\nCSD Version: #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)\r\n"},
        {"5.15.133.1-microsoft-standard-WSL2", "#1 SMP",
         "Build Number: 133\r\nMajor Version: 5\r\nMinor Verison: 15\r\nOS VS Info Size: 148\r\n"
         "Platform ID: 4\r\nCSD Version: #1 SMP\r\n"},
        {"6.8", "v",
         "Build Number: 0\r\nMajor Version: 6\r\nMinor Verison: 8\r\nOS VS Info Size: 148\r\n"
         "Platform ID: 4\r\nCSD Version: v\r\n"},
        {"", "",
         "Build Number: 0\r\nMajor Version: 0\r\nMinor Verison: 0\r\nOS VS Info Size: 148\r\n"
         "Platform ID: 4\r\nCSD Version: \r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemValues::osVersionText(QString::fromLatin1(c.release),
                                              QString::fromLatin1(c.version)),
                  QString::fromLatin1(c.expected))
            << c.release;
    }
}

TEST(SystemMembers, AnswerFromTheRunningSystem) {
    UtilFixture fixture;
    clsUtil& util = fixture.util();

    // Each of the six lines ends in CR LF, so the split leaves a seventh, empty element.
    const QStringList lines = util.utGetWinOSVersion().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7);
    const QStringList labels = {
        QStringLiteral("Build Number: "),  QStringLiteral("Major Version: "),
        QStringLiteral("Minor Verison: "), QStringLiteral("OS VS Info Size: "),
        QStringLiteral("Platform ID: "),   QStringLiteral("CSD Version: ")};
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(labels[i])) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[6], QString());

    bool isNumber = false;
    util.utGetTickCount().toInt(&isNumber);
    EXPECT_TRUE(isNumber) << util.utGetTickCount().toStdString();
    EXPECT_EQ(util.utGetSystemDir(), QStringLiteral("/usr/bin"));
    EXPECT_FALSE(util.utGetMyComputerName().isEmpty());

    // The user-name check is skipped when the user id has no password entry to compare against.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) {
        EXPECT_EQ(util.utGetMyUserName(), QString::fromLocal8Bit(entry->pw_name));
    }
}

}  // namespace
