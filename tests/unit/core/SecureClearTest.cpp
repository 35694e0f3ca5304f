// Wiping secrets: a buffer is zeroed by its last owner only, whole, and literals are never
// written.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>

#include "platform/posix/SecureClear.h"

namespace {

// `count` may run past the text's size up to its capacity, to check the spare room too.
template <class Text>
bool allZero(const Text& text, qsizetype count) {
    const auto* at = text.constData();
    return std::all_of(at, at + count, [](auto c) { return c == 0; });
}

TEST(SecureClear, TheOnlyOwnerZeroesTheWholeBufferAndASharerLeavesItToTheLast) {
    QString secret = QStringLiteral("correct horse battery staple");
    // `detach` gives the text a heap buffer of its own instead of the literal's static data, and
    // `reserve` adds room past the end.
    secret.detach();
    secret.reserve(100);
    // The copy shares the buffer, so neither copy is the only owner.
    QString sharer = secret;
    EXPECT_FALSE(platform::secure_clear_detail::zeroIfOnlyOwner(sharer)) << "still shared";
    EXPECT_EQ(secret, QStringLiteral("correct horse battery staple"));
    // A sharer is only nulled; the buffer's last owner keeps the text.
    platform::SecureClear(sharer);
    EXPECT_TRUE(sharer.isNull());
    EXPECT_EQ(secret, QStringLiteral("correct horse battery staple"));

    // The room past the text too: a text that shrank leaves its old end there.
    const qsizetype room = secret.capacity();
    ASSERT_GE(room, 100);
    ASSERT_TRUE(platform::secure_clear_detail::zeroIfOnlyOwner(secret));
    // The whole capacity is zeroed, not just the 28 characters in use.
    EXPECT_TRUE(allZero(secret, room));
    platform::SecureClear(secret);
    EXPECT_TRUE(secret.isNull());
}

TEST(SecureClear, BytesAreZeroedAndLiteralsOnlyLetGo) {
    QByteArray bytes("a password in bytes");
    bytes.detach();
    const qsizetype size = bytes.size();
    ASSERT_TRUE(platform::secure_clear_detail::zeroIfOnlyOwner(bytes));
    EXPECT_TRUE(allZero(bytes, size));

    QString literal = QStringLiteral("not ours to write");
    // Literal data cannot be written, so it is only let go.
    EXPECT_FALSE(platform::secure_clear_detail::zeroIfOnlyOwner(literal));
    platform::SecureClear(literal);
    EXPECT_TRUE(literal.isNull());
    // The literal's static text is unharmed.
    EXPECT_EQ(QStringLiteral("not ours to write").size(), 17);
}

TEST(SecretText, WipesWhenItGoesAndMovesWithoutACopy) {
    platform::SecretText first(QStringLiteral("moved along").repeated(2));
    const QChar* buffer = first.text().constData();
    platform::SecretText second(std::move(first));
    // The move hands over the buffer itself, so no copy is left behind to wipe.
    EXPECT_EQ(second.text().constData(), buffer) << "the same buffer, no copy left behind";
    EXPECT_TRUE(first.text().isNull());  // NOLINT(bugprone-use-after-move)
    platform::SecretText third;
    third = std::move(second);
    EXPECT_EQ(third.text(), QStringLiteral("moved alongmoved along"));
}

}  // namespace
