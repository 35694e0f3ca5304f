#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TestSupport.h"
#include "accounts/AccountText.h"
#include "accounts/AccountsToSave.h"
#include "accounts/PasswordCipher.h"
#include "core/modUtil.h"
#include "platform/error/AppError.h"

using namespace accounts;

namespace {

PassAcct accountNumber(int i) {
    return {QStringLiteral("2024030515%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("Account %1").arg(i), QStringLiteral("https://example.org/%1").arg(i),
            QStringLiteral("user%1").arg(i),
            // Every seventh account has no password.
            i % 7 == 0 ? QString() : QStringLiteral("pw %1").arg(i),
            QStringLiteral("line one\r\nline %1").arg(i), QStringLiteral("2024 03/05 15:07:09"),
            QStringLiteral("2024 03/06 08:00:00")};
}

// A list row of the account, its password enciphered as the list holds it.
QStringList rowOf(clsUtil& util, const PassAcct& a) {
    return {a.Key,   a.Name,        a.URL,         a.UserName, EncipherPassword(util, a.Password),
            a.Notes, a.DateCreated, a.DateModified};
}

}  // namespace

TEST(AccountsOfRows, GivesEveryRowsKeyAndTextInTheRowsOrder) {
    UtilFixture f;
    // Enough rows for many pieces of work.
    std::vector<PassAcct> accounts;
    std::vector<QStringList> rows;
    for (int i = 500; i > 0; --i) {
        accounts.push_back(accountNumber(i));
        rows.push_back(rowOf(f.util(), accounts.back()));
    }
    const std::vector<AccountToSave> saved = AccountsOfRows(f.util(), rows);
    ASSERT_EQ(saved.size(), accounts.size());
    for (std::size_t r = 0; r < accounts.size(); ++r) {
        EXPECT_EQ(saved[r].key, accounts[r].Key) << r;
        EXPECT_EQ(saved[r].text, AccountText(accounts[r])) << r;
    }
    EXPECT_TRUE(AccountsOfRows(f.util(), {}).empty());
}

TEST(AccountsOfRows, APasswordThatDoesNotDecipherRaisesDecodesError) {
    UtilFixture f;
    std::vector<QStringList> rows;
    for (int i = 1; i <= 200; ++i) {
        rows.push_back(rowOf(f.util(), accountNumber(i)));
    }
    QString& broken = rows[150][4];
    broken = withChangedCheckDigit(broken);
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    std::optional<AppError> expected;
    try {
        (void)f.util().Decode(broken);
    } catch (const AppError& e) {
        expected = e;
    }
    ASSERT_TRUE(expected.has_value());
    try {
        (void)AccountsOfRows(f.util(), rows);
        ADD_FAILURE() << "the rows were taken";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), expected->number());
        EXPECT_EQ(e.description(), expected->description());
    }
}
