/*
 * Tests clsUtil's random password helpers, fed either by a scripted random source in the fixture
 * or by a secure one. The number of special characters comes from PASS_SPCL_CHARS, saved
 * enciphered in ann_SECURITY, where "ann" is the user name the fake session gives. The tests check
 * length, special counts, allowed characters and distinctness over repeated runs. They also trace
 * exact draws for ordering, rounding and letter case. A damaged preference must fail with both
 * headings, and a stuck generator must end in an error.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "core/modUtil.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
// 26 characters, which is the most specials one password can take.
const QString kSpecials = QStringLiteral("!@#$%^&*()_-+=<,>.?/:;{[}]");

// Only the user name matters here; the password and inactivity setters do nothing.
struct FakeSession final : UserSession {
    QString name = QStringLiteral("ann");
    QString UserName() const override { return name; }
    void SetUserName(const QString& psUserName) override { name = psUserName; }
    QString Password() const override { return {}; }
    void SetPassword(const QString& /*psPassword*/) override {}
    void SetMinInactive(int /*minutes*/) override {}
};

class RandomPass : public ::testing::Test {
protected:
    UtilFixture f;
    FakeSession session;
    void SetUp() override { f.util().setUserSession(&session); }
    // The count is saved as text, such as "02", through the same enciphered path the program
    // reads.
    void wantSpecials(const QString& count) {
        modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"),
                                  QStringLiteral("PASS_SPCL_CHARS"), count);
    }
};

int countSpecials(const QString& password) {
    int n = 0;
    for (const QChar c : password) {
        n += kSpecials.contains(c) ? 1 : 0;
    }
    return n;
}

bool onlyAllowedCharacters(const QString& password) {
    return std::all_of(password.begin(), password.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               kSpecials.contains(c);
    });
}

}  // namespace

// All cases share one fixture, so each stored count stays for the cases after it; the "nothing
// stored" case must therefore come first. A non-number such as "xx" gives no specials. A count
// above the length is held to the length: "05" with length 3 gives 3.
TEST_F(RandomPass, LengthAndSpecialCharacterCounts) {
    const struct {
        QString stored;  // empty: nothing stored
        int length;
        int specials;
    } cases[] = {
        {QString(), 20, 0},
        {QStringLiteral("00"), 20, 0},
        {QStringLiteral("xx"), 12, 0},
        {QStringLiteral("02"), 20, 2},
        {QStringLiteral("04"), 5, 4},
        {QStringLiteral("05"), 5, 5},
        {QStringLiteral("05"), 3, 3},
        {QStringLiteral("03"), 50, 3},
        {QStringLiteral("05"), 0, 0},
    };
    for (const auto& c : cases) {
        if (!c.stored.isEmpty()) {
            wantSpecials(c.stored);
        }
        // Ten runs per case, because the draws are random.
        for (int run = 0; run < 10; ++run) {
            const QString password = f.util().GetRandomPass(c.length);
            EXPECT_EQ(password.size(), c.length) << qPrintable(c.stored);
            EXPECT_EQ(countSpecials(password), c.specials) << qPrintable(password);
            EXPECT_TRUE(onlyAllowedCharacters(password)) << qPrintable(password);
            const QSet<QChar> distinct(password.begin(), password.end());
            // When every position is special, no special repeats.
            if (c.specials == c.length) {
                EXPECT_EQ(distinct.size(), c.length) << qPrintable(password);
            }
        }
    }
}

TEST_F(RandomPass, AllSpecialsComeInTheOrderDrawn) {
    wantSpecials(QStringLiteral("05"));
    // Each special takes two draws, a group and then an index within it. `scriptUsedUp` shows no
    // further draws are made, so an all-special password keeps the order drawn.
    f.random().script({
        0.0, 0.0,   // group 0, index 0: "!"
        0.5, 0.0,   // group 1 (0.5 x 2 rounds to even: 1), index 0: "_"
        0.99, 0.0,  // group 2, index 0: ":"
        0.0, 0.12,  // group 0, index 1: "@"
        0.5, 0.12,  // group 1, index 1: "-"
    });
    EXPECT_EQ(f.util().GetRandomPass(5), QStringLiteral("!_:@-"));
    EXPECT_TRUE(f.random().scriptUsedUp());
}

TEST_F(RandomPass, SpecialListIsDistinctAndSeparated) {
    wantSpecials(QStringLiteral("05"));
    for (int run = 0; run < 20; ++run) {
        // The list holds the stored count of distinct specials, joined by '|'.
        const QStringList list = f.util().GetRandomSpecialCharList().split(QLatin1Char('|'));
        ASSERT_EQ(list.size(), 5);
        const QSet<QString> distinct(list.begin(), list.end());
        EXPECT_EQ(distinct.size(), 5);
        for (const QString& c : list) {
            EXPECT_EQ(c.size(), 1);
            EXPECT_TRUE(kSpecials.contains(c));
        }
    }
    wantSpecials(QStringLiteral("00"));
    // A count of "00" gives an empty list.
    EXPECT_EQ(f.util().GetRandomSpecialCharList(), QString());
}

TEST_F(RandomPass, CountAboveTheSpecialsAvailableStopsAtAllOfThem) {
    wantSpecials(QStringLiteral("40"));
    const QString password = f.util().GetRandomPass(40);
    // A count of 40 finds only the 26 specials, so it stops at all of them.
    EXPECT_EQ(countSpecials(password), 26);
}

// The result is draw × max, rounded half to even: 0.5 × 9 = 4.5 gives 4, 0.75 × 2 = 1.5 gives 2,
// and 0.05 × 9 = 0.45 gives 0.
TEST(RandomNumbers, RoundHalvesToEven) {
    const struct {
        double draw;
        qint32 max;
        qint32 expected;
    } cases[] = {
        {0.0, 9, 0}, {0.05, 9, 0}, {0.06, 9, 1}, {0.5, 9, 4},  {0.99, 9, 9},
        {0.5, 1, 0}, {0.51, 1, 1}, {0.25, 2, 0}, {0.26, 2, 1}, {0.75, 2, 2},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so each script starts at its first draw.
        UtilFixture f;
        f.random().script({c.draw});
        EXPECT_EQ(f.util().GetRanNum0To9(c.max), c.expected) << c.draw << " " << c.max;
    }
}

TEST(RandomNumbers, LettersOfBothCases) {
    UtilFixture f;
    // Draws come in pairs of case, then letter. 0.9 and 0.1 choose lower and upper case, and 0.0,
    // 0.999 and 0.5 choose the first, last and fourteenth letters.
    f.random().script({0.9, 0.0, 0.1, 0.999, 0.9, 0.5});
    EXPECT_EQ(f.util().GetRanLetterAtoZ(), QStringLiteral("a"));
    EXPECT_EQ(f.util().GetRanLetterAtoZ(), QStringLiteral("Z"));
    EXPECT_EQ(f.util().GetRanLetterAtoZ(), QStringLiteral("n"));
}

TEST_F(RandomPass, DamagedCountCarriesTheCorruptDataSignal) {
    wantSpecials(QStringLiteral("02"));
    const auto entries = f.store().GetAllSettings(kApp, QStringLiteral("ann_SECURITY"));
    ASSERT_EQ(entries.size(), 1u);
    // The count's stored value is replaced with one that fails the integrity check.
    f.store().SaveSetting(kApp, QStringLiteral("ann_SECURITY"), entries.front().first,
                          withChangedCheckDigit(entries.front().second));
    try {
        f.util().GetRandomPass(10);
        FAIL() << "a damaged preference was read";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Public Function GetCryptSetting")));
        EXPECT_TRUE(
            e.description().contains(QStringLiteral("Error in Public Function GetRandomPass: ")));
    }
}

namespace {

// Draws securely until it is stuck; then gives its scripted draws, and the last of them for ever.
// A loop that keeps drawing ends in an error of its own instead of hanging the test.
class StuckRandomSource final : public RandomSource {
public:
    // Until this call, every draw comes from the secure source, so setting up the test does not
    // use the script.
    void stick(std::vector<double> draws) { draws_ = std::move(draws); }
    double nextUnit() override {
        if (draws_.empty()) {
            return secure_.nextUnit();
        }
        if (++count_ > kLimit) {
            throw AppError(ErrNum::InternalError, QString(), QStringLiteral("drawn for ever"));
        }
        // `count_` starts at 1 here, so the draws are handed out in turn and then the last one
        // repeats. With {0.5}, every draw is 0.5.
        return draws_.at(std::min(count_, draws_.size()) - 1);
    }

private:
    // The cap turns an endless loop into an error; ten million draws is far beyond any loop that
    // ends.
    static constexpr size_t kLimit = 10'000'000;
    SecureRandomSource secure_;
    std::vector<double> draws_;
    size_t count_ = 0;
};

}  // namespace

TEST(RandomPassStuckGenerator, EndsInAnErrorInsteadOfHanging) {
    struct Case {
        const char* what;
        std::vector<double> draws;
        bool listFails;
    };
    const std::vector<Case> cases = {
        {"every special character drawn is the same", {0.5}, true},
        // "!" and "(" drawn; then every position is a digit, "(" is placed first and every later
        // draw picks it again.
        {"every draw picks a placed character", {0.0, 0.0, 0.0, 0.9, 0.9}, false},
        // "!" and "("; then every coin comes up 0 and no position takes a character.
        {"no position is ever chosen", {0.0, 0.0, 0.0, 0.9, 0.5}, false},
    };
    for (const auto& c : cases) {
        TempStore temp;
        QTemporaryDir appDir;
        FakeSession session;
        // A reference is kept before ownership moves into clsUtil.
        auto owned = std::make_unique<StuckRandomSource>();
        StuckRandomSource& random = *owned;
        goUtil = std::make_unique<clsUtil>(*temp.store, ProgramInfo{kApp, appDir.path()},
                                           std::move(owned));
        goUtil->setUserSession(&session);
        // Saved before `stick`, so the enciphering for this save draws securely.
        modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"),
                                  QStringLiteral("PASS_SPCL_CHARS"), QStringLiteral("02"));
        random.stick(c.draws);
        try {
            goUtil->GetRandomPass(20);
            ADD_FAILURE() << c.what << ": a password was made";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("The random generator could not")))
                << c.what << ": " << qPrintable(e.description());
            // Only the first case fails inside GetRandomSpecialCharList: the same special is drawn
            // every time, so two distinct ones are never found.
            EXPECT_EQ(e.description().contains(QStringLiteral("GetRandomSpecialCharList")),
                      c.listFails)
                << c.what;
        }
        // goUtil is cleared so later tests start without a util.
        goUtil.reset();
    }
}
