// What the reading threads make of each account for the tree, and where they leave an account
// for the window thread to make.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <vector>

#include "TimeZoneScope.h"
#include "accounts/AccountText.h"
#include "core/CipherConstants.h"
#include "core/TextCipher.h"
#include "navigator/AccountBranchWork.h"
#include "navigator/AccountTree.h"
#include "navigator/PasswordAge.h"

namespace {

using accounts::PassAcct;

// The same root goes to the maker and to `KeyHashesOf`, so the expected hashes match what the work
// computes.
const QString kRoot = QStringLiteral("arkelo");
// A fixed today makes the ages exact: 2024-04-01 is 48 days before it and 2024-03-31 is 49.
const QDate kToday(2024, 5, 19);
// The seed the cases that make an account expect; their passwords are deciphered with it below.
constexpr qint32 kSeed = CipherConstants::kBuiltInSeed;

// Notes with a CR LF make the account's text carry a line break inside a field.
PassAcct account(const QString& password, const QString& dateModified) {
    return {QStringLiteral("20240101120000"),
            QStringLiteral("Bank"),
            QStringLiteral("https://bank.example"),
            QStringLiteral("me"),
            password,
            QStringLiteral("PIN\r\nletter"),
            QStringLiteral("2024 01/01 12:00:00"),
            dateModified};
}

// The account's text as deciphering its stored value gives it.
QString textOf(const PassAcct& a) {
    // `AccountText` writes the no-break space escaped; turning the escape back into the character
    // gives the text as deciphering the stored value yields it, which is what the per-thread work
    // receives.
    return accounts::AccountText(a).replace(TextCipher::kEscapedNoBreakSpace,
                                            QString(TextCipher::kNoBreakSpace));
}

// `Maker(...)` returns a factory, and calling it gives one thread's work function, applied here to
// the text and the node name "PA_20240101120000". An empty `std::any` means the account is left to
// the window thread.
std::any work(const QString& text, std::optional<qint32> seed, int weeks) {
    const accounts::AccountWork perThread = AccountBranchWork::Maker(kRoot, seed, weeks, kToday)();
    return perThread(text, QStringLiteral("PA_20240101120000"));
}

// One input to the work and what it must give back: `seed` may be absent, and `weeks` 0 turns the
// age flag off.
struct WorkCase {
    const char* what;
    QString password;
    QString dateModified;
    std::optional<qint32> seed;
    int weeks;
    // The folder the account shows; 0: the work leaves it to the window thread.
    int image;
};

TEST(AccountBranchWork, MakesTheAccountOrLeavesItToTheWindowThread) {
    const TimeZoneScope berlin("Europe/Berlin");
    // With weeks 6, the image flips from 1 to 8 between 48 and 49 days. In Berlin, 2024-03-31
    // 02:30 is a time the clock skipped that night, and it must still count as that day. A
    // password with no seed, a seed giving no check numbers, or an unreadable date while weeks is
    // nonzero all leave the account to the window thread.
    const std::vector<WorkCase> cases = {
        {"changed 48 days ago", QStringLiteral("pw"), QStringLiteral("2024 04/01 23:59:59"), kSeed,
         6, 1},
        {"changed 49 days ago", QStringLiteral("pw"), QStringLiteral("2024 03/31 00:00:00"), kSeed,
         6, 8},
        {"changed at a time the clock skipped", QStringLiteral("pw"),
         QStringLiteral("2024 03/31 02:30:00"), kSeed, 6, 8},
        {"no password and no seed", QString(), QStringLiteral("2024 05/19 10:00:00"), std::nullopt,
         6, 1},
        {"a password and no seed", QStringLiteral("pw"), QStringLiteral("2024 05/19 10:00:00"),
         std::nullopt, 6, 0},
        {"a seed that gives no check numbers", QStringLiteral("pw"),
         QStringLiteral("2024 05/19 10:00:00"), 1, 6, 0},
        {"no date while the flag is on", QStringLiteral("pw"), QStringLiteral("not a date"), kSeed,
         6, 0},
        {"no date while the flag is off", QStringLiteral("pw"), QStringLiteral("not a date"), kSeed,
         0, 1},
    };
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PassAcct plain = account(c.password, c.dateModified);
        std::any made = work(textOf(plain), c.seed, c.weeks);
        if (c.image == 0) {
            // Image 0 cases expect nothing at all, not even a `Ready` with an empty account.
            EXPECT_FALSE(made.has_value());
            continue;
        }
        // The pointer form of `any_cast` yields null on a type mismatch instead of throwing, so
        // `ASSERT_NE` reports it.
        const auto* ready = std::any_cast<AccountBranchWork::Ready>(&made);
        ASSERT_NE(ready, nullptr);
        ASSERT_TRUE(ready->account.has_value());
        EXPECT_EQ(ready->image, c.image);
        PassAcct expected = plain;
        // The password is enciphered anew, so it is taken from the result and every other field
        // must equal the plain account.
        expected.Password = ready->account->Password;
        EXPECT_EQ(*ready->account, expected);
        if (c.password.isEmpty()) {
            EXPECT_TRUE(ready->account->Password.isEmpty());
        } else {
            // A non-empty password must come back enciphered, unlike its plain form, and decipher
            // with `kSeed` to it. All such cases that make an account use `kSeed`.
            EXPECT_NE(ready->account->Password, c.password);
            EXPECT_EQ(TextCipher::Decipher(ready->account->Password, kSeed), c.password);
        }
        // The hashes must equal the ones `AccountTree` computes for the same root, account and
        // image.
        EXPECT_EQ(ready->hashes, AccountTree::KeyHashesOf(kRoot, *ready->account, c.image));
    }
}

TEST(AccountBranchWork, AnEmptyTextAddsNothingAndAFieldWithoutItsDelimiterIsLeftToTheWindow) {
    // An empty text still gives a `Ready`, but with no account; this differs from an empty
    // `std::any`, which hands the account to the window thread.
    std::any empty = work(QString(), kSeed, 6);
    const auto* ready = std::any_cast<AccountBranchWork::Ready>(&empty);
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->account.has_value());

    // Dropping the key suffix from the URL field's delimiter leaves that field without its
    // delimiter. Weeks 0 keeps the empty modified date from raising, so only the malformed field
    // decides the result.
    const QString malformed =
        textOf(account(QStringLiteral("pw"), QString()))
            .replace(QStringLiteral("PA_URL_20240101120000"), QStringLiteral("PA_URL"));
    EXPECT_FALSE(work(malformed, kSeed, 0).has_value());
}

}  // namespace
