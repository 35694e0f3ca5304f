/*
 * Tests RowTexts, which builds the stored account text for each list row, where the password
 * column holds the value enciphered by clsUtil. key(r) and text(r) must follow the rows' order.
 * text(r) returns nullopt for a row whose password does not decipher, while textHere(r) raises the
 * same error Decode gives for it.
 */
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
    // The Key is "2024030515" followed by i padded to four digits, so 7 gives "20240305150007".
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
    // The password sits in column 4 and is enciphered, just as the list holds it.
    return {a.Key,   a.Name,        a.URL,         a.UserName, EncipherPassword(util, a.Password),
            a.Notes, a.DateCreated, a.DateModified};
}

}  // namespace

TEST(RowTexts, GiveEveryRowsKeyAndTextInTheRowsOrder) {
    UtilFixture f;
    std::vector<PassAcct> accounts;
    std::vector<QStringList> rows;
    // Counting down puts the rows out of Key order, so the texts must follow the rows and not the
    // Keys.
    for (int i = 50; i > 0; --i) {
        accounts.push_back(accountNumber(i));
        rows.push_back(rowOf(f.util(), accounts.back()));
    }
    RowTexts texts(f.util(), rows);
    ASSERT_EQ(texts.size(), accounts.size());
    for (std::size_t r = 0; r < accounts.size(); ++r) {
        EXPECT_EQ(texts.key(r), accounts[r].Key) << r;
        const std::optional<platform::SecretText> text = texts.text(r);
        ASSERT_TRUE(text.has_value()) << r;
        EXPECT_EQ(text->text(), AccountText(accounts[r])) << r;
        EXPECT_EQ(texts.textHere(r).text(), AccountText(accounts[r])) << r;
    }
    EXPECT_EQ(RowTexts(f.util(), {}).size(), 0U);
}

TEST(RowTexts, APasswordThatDoesNotDecipherGivesNoTextAndRaisesDecodesErrorHere) {
    UtilFixture f;
    std::vector<QStringList> rows;
    for (int i = 1; i <= 3; ++i) {
        rows.push_back(rowOf(f.util(), accountNumber(i)));
    }
    QString& broken = rows[1][4];
    // The corrupted password must make Decode throw, and the AppError it throws is captured below.
    broken = withChangedCheckDigit(broken);
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    std::optional<AppError> expected;
    try {
        (void)f.util().Decode(broken);
    } catch (const AppError& e) {
        expected = e;
    }
    ASSERT_TRUE(expected.has_value());
    RowTexts texts(f.util(), rows);
    EXPECT_TRUE(texts.text(0).has_value());
    // Only the broken row gives no text; the rows on either side of it still give their texts.
    EXPECT_FALSE(texts.text(1).has_value());
    try {
        (void)texts.textHere(1);
        ADD_FAILURE() << "the row gave a text";
    } catch (const AppError& e) {
        // textHere must raise Decode's own error, with the same number and description.
        EXPECT_EQ(e.number(), expected->number());
        EXPECT_EQ(e.description(), expected->description());
    }
}
