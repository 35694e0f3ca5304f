/*
 * Tests the text cipher by running its stages in the program's order and checking what comes out.
 * The local encipher helper trims the text, escapes its no-break spaces, shuffles it forward, and
 * builds pieces under a seed; decipher runs the same stages backwards. The tests check round
 * trips, the layout of the pieces, fresh randomness on each call, and that tampering, a wrong seed
 * or malformed text raises the expected error number. They also check the length limit that keeps
 * check numbers at six digits, and that PositionsLeft matches erasing from a plain list.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "core/CipherConstants.h"
#include "core/PositionsLeft.h"
#include "core/TextBlanks.h"
#include "core/TextCipher.h"
#include "core/modUtil.h"

namespace {

// Stored text uses this character to mark where each piece starts, so any no-break space in the
// plain text is swapped for TextCipher::kEscapedNoBreakSpace before pieces are built.
const QChar kNbsp(0x00A0);
constexpr qint32 kSeed = 300001;

// Enciphers under a fixed seed with the secure generator, as the program does.
QString encipher(const QString& plain, qint32 seed = kSeed) {
    // The helper makes a new secure source on every call, which is why two encipherings of the
    // same text differ (SameTextEnciphersDifferentlyEachTime).
    SecureRandomSource random;
    // Blanks are trimmed before no-break spaces are escaped, so a no-break space at either end
    // stays in place (the fifth round-trip case).
    const QString trimmed = TrimBlanks(plain);
    QString escaped = trimmed;
    escaped.replace(kNbsp, TextCipher::kEscapedNoBreakSpace);
    // Text that is empty or only blanks returns an empty string and builds no pieces.
    if (escaped.isEmpty()) {
        return {};
    }
    return TextCipher::buildPieces(TextCipher::quarterShuffle(escaped, true), seed, random);
}

QString decipher(const QString& encrypted, qint32 seed = kSeed) {
    // The stages run in reverse: read the pieces under the seed, undo the shuffle, trim, then turn
    // the escape back into a no-break space. Because of that last step, the sixth round-trip
    // case's typed sequence comes back as one no-break space.
    QString text =
        TrimBlanks(TextCipher::quarterShuffle(TextCipher::readPieces(encrypted, seed), false));
    return text.replace(TextCipher::kEscapedNoBreakSpace, QString(kNbsp));
}

// The reversed text split at its no-break spaces: the pieces in the order they were built.
QStringList piecesOf(const QString& encrypted) {
    // Each stored piece starts with a no-break space, so in the reversed text each piece ends with
    // one. Splitting leaves an empty string after the last separator, which removeLast drops. The
    // pieces returned do not include their separator.
    QString r = encrypted;
    std::reverse(r.begin(), r.end());
    QStringList pieces = r.split(kNbsp);
    pieces.removeLast();
    return pieces;
}

}  // namespace

// Outer blanks are trimmed but inner ones are kept. Tabs, line breaks, non-ASCII letters and a
// character outside the basic plane all survive a round trip.
TEST(TextCipher, RoundTripsTexts) {
    const struct {
        QString plain;
        QString expected;
    } cases[] = {
        {QStringLiteral("PASSWORD"), QStringLiteral("PASSWORD")},
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("  inner  blanks stay  "), QStringLiteral("inner  blanks stay")},
        {QStringLiteral("tab\tand\r\nbreak"), QStringLiteral("tab\tand\r\nbreak")},
        {QString(kNbsp) + QStringLiteral("x") + kNbsp + QStringLiteral("y") + kNbsp,
         QString(kNbsp) + QStringLiteral("x") + kNbsp + QStringLiteral("y") + kNbsp},
        {QStringLiteral("typed \u00F1\u00D1\u00B6 mark"), QStringLiteral("typed \u00A0 mark")},
        {QStringLiteral("Gr\u00F6\u00DFe \u00DE\u00F1 \U0001F511"),
         QStringLiteral("Gr\u00F6\u00DFe \u00DE\u00F1 \U0001F511")},
        {QStringLiteral("12345678"), QStringLiteral("12345678")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decipher(encipher(c.plain)), c.expected) << qPrintable(c.plain);
    }
}

TEST(TextCipher, EmptyOrBlankTextEnciphersToNothing) {
    EXPECT_EQ(encipher(QString()), QString());
    EXPECT_EQ(encipher(QStringLiteral("    ")), QString());
}

TEST(TextCipher, FormatOfPieces) {
    // One character pads to four pieces; a padded key name of 20 gives 231 characters.
    EXPECT_EQ(piecesOf(encipher(QStringLiteral("a"))).size(), 4);
    EXPECT_EQ(encipher(modUtil::PaddedKeyName(QStringLiteral("PASSWORD"))).size(), 231);

    // Every piece: lower-case letter, position, character, check = position + seed - addend,
    // upper-case letter; the positions are a permutation of 1..n.
    const QStringList pieces = piecesOf(encipher(QStringLiteral("abcdefghijklmnopqrstuvwxyz")));
    ASSERT_EQ(pieces.size(), 28);
    // Positions run from 1 to 28, so index 28 must exist; seen marks each position once to catch
    // repeats.
    std::vector<bool> seen(29, false);
    for (const QString& piece : pieces) {
        // Adding the separator back makes p the stored piece length. For p = 11 the reversed piece
        // has: the lower-case letter at 0, a one-digit position at 1, the character at 2, six
        // check digits at 3 to 8, and the upper-case letter at 9.
        const qsizetype p = piece.size() + 1;  // counting the no-break space
        ASSERT_GE(p, 11);
        EXPECT_TRUE(piece.at(0).isLower() && piece.at(0).unicode() < 128);
        EXPECT_TRUE(piece.at(p - 2).isUpper() && piece.at(p - 2).unicode() < 128);
        bool ok = false;
        const int position = piece.mid(1, p - 10).toInt(&ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(position >= 1 && position <= 28);
        EXPECT_FALSE(seen[static_cast<size_t>(position)]);
        seen[static_cast<size_t>(position)] = true;
        // The check digits read in the right order only in the reversed piece, and they must equal
        // position plus seed minus the addend.
        EXPECT_EQ(piece.mid(p - 8, 6).toInt(), position + kSeed - CipherConstants::kCheckAddend);
    }
}

TEST(TextCipher, SameTextEnciphersDifferentlyEachTime) {
    const QString first = encipher(QStringLiteral("secret"));
    const QString second = encipher(QStringLiteral("secret"));
    EXPECT_NE(first, second);
    EXPECT_EQ(decipher(first), QStringLiteral("secret"));
    EXPECT_EQ(decipher(second), QStringLiteral("secret"));
}

TEST(TextCipher, ChangedCheckDigitOfLastStoredPieceIsDetected) {
    const QString stored = encipher(QStringLiteral("hunter2"));
    const QStringList pieces = piecesOf(stored);
    // Change one check digit of the first built piece, which ends the stored text.
    const QString first = pieces.first();
    const qsizetype p = first.size() + 1;
    const qsizetype digitInPiece = p - 8;  // first check digit
    // The first piece built ends the stored text with its characters reversed. So index d of the
    // reversed piece is stored.size() - 1 - d; for p = 11 the first check digit is four places
    // from the end.
    const qsizetype inStored = stored.size() - 1 - digitInPiece;
    QString tampered = stored;
    // Swapping between '1' and '2' means the digit always changes, whatever it was before.
    tampered[inStored] =
        tampered.at(inStored) == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    try {
        decipher(tampered);
        FAIL() << "a changed check digit went unnoticed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::IntegrityFailed);
    }
}

TEST(TextCipher, LetterFieldsCarryNothing) {
    const QString stored = encipher(QStringLiteral("unchanged by letters"));
    QString changed = stored;
    // The bound i + 1 < size keeps changed[i + 1] inside the text when a no-break space is the
    // last character.
    for (qsizetype i = 0; i + 1 < changed.size(); ++i) {
        // The upper-case letter follows each no-break space in the stored text.
        if (changed.at(i) == kNbsp) {
            changed[i + 1] =
                changed.at(i + 1) == QLatin1Char('Q') ? QLatin1Char('R') : QLatin1Char('Q');
        }
    }
    // This makes sure at least one letter really changed, so a passing decipher shows that the
    // letter fields are never checked.
    ASSERT_NE(changed, stored);
    EXPECT_EQ(decipher(changed), QStringLiteral("unchanged by letters"));
}

TEST(TextCipher, AnotherSeedFailsTheTest) {
    // Check numbers are built from the seed, so reading with seed + 1 makes every check mismatch.
    EXPECT_THROW(decipher(encipher(QStringLiteral("x"), kSeed), kSeed + 1), AppError);
}

TEST(TextCipher, MalformedTextRaisesAndNeverHangs) {
    const QString good = encipher(QStringLiteral("well formed"));
    // With every digit replaced by 'x', no position or check number can be parsed.
    QString letters = good;
    for (QChar& c : letters) {
        if (c.isDigit()) {
            c = QLatin1Char('x');
        }
    }
    // The noise is 100000 random characters from 32 to 0x24F. nbspNoise also puts a separator
    // every 17 characters, so the reader meets many short, bad pieces.
    QString noise(100000, Qt::Uninitialized);
    for (QChar& c : noise) {
        c = QChar(static_cast<char16_t>(QRandomGenerator::global()->bounded(32, 0x250)));
    }
    QString nbspNoise = noise;
    for (qsizetype i = 0; i < nbspNoise.size(); i += 17) {
        nbspNoise[i] = kNbsp;
    }
    // Each case must end in an AppError: empty text, no separator, cut pieces, one bare separator,
    // twenty separators, an overlong number, noise, and a long run of digits.
    const QString cases[] = {
        QString(),
        QStringLiteral("no no-break space here"),
        good.left(good.size() / 2),
        good.mid(good.size() / 3),
        letters,
        QString(kNbsp),
        QString(20, kNbsp),
        QStringLiteral("\u00A0A999999999999999999a"),
        noise,
        nbspNoise,
        QString(100000, QLatin1Char('7')),
    };
    for (const QString& text : cases) {
        EXPECT_THROW(decipher(text), AppError) << text.size();
    }
}

TEST(TextCipher, MalformedTextsGiveTheirErrors) {
    // "Ab", no-break space, "c" under kSeed, eight pieces.
    const QString good = QStringLiteral(
        "\u00A0S574691c3h\u00A0T374691 1g\u00A0U084691b8f\u00A0V774691\u00F15e"
        "\u00A0W474691\u00B62d\u00A0X974691A7c\u00A0Y674691\u00D14b\u00A0Z874691 6a");
    ASSERT_EQ(decipher(good), QStringLiteral("Ab\u00A0c"));
    QString withoutAPiece = good;
    // Every piece of good is eleven characters (separator plus ten), so this cut removes exactly
    // the second stored piece.
    withoutAPiece.remove(11, 11);  // the piece numbered 1
    struct Case {
        const char* what;
        QString stored;
        qint32 number;
    };
    // The expected numbers separate the kinds of failure. Bad structure gives
    // InvalidProcedureCall, a number too long to fit gives Overflow, a letter where digits belong
    // gives TypeMismatch, and a well-formed check that does not match gives IntegrityFailed.
    const std::vector<Case> cases = {
        {"empty", QString(), ErrNum::InvalidProcedureCall},
        {"no end mark", QStringLiteral("abc"), ErrNum::InvalidProcedureCall},
        {"a piece too short", QStringLiteral("x\u00A0"), ErrNum::InvalidProcedureCall},
        {"a number of ten digits", QStringLiteral("\u00A0Z874691X0987654321a"), ErrNum::Overflow},
        {"a letter in the number", QStringLiteral("\u00A0Z874691Xx1a"), ErrNum::TypeMismatch},
        {"a letter in the check number", QStringLiteral("\u00A0Zb74691X1a"), ErrNum::TypeMismatch},
        {"a check number of another seed", good.left(good.size() - 9) + QStringLiteral("974691 6a"),
         ErrNum::IntegrityFailed},
        {"text before the last piece", QStringLiteral("abc") + good, ErrNum::InvalidProcedureCall},
        {"eight characters before the last piece", QStringLiteral("abcdefgh") + good,
         ErrNum::InvalidProcedureCall},
        {"a piece missing", withoutAPiece, ErrNum::InvalidProcedureCall},
        {"a piece twice", good.left(11) + good, ErrNum::InvalidProcedureCall},
    };
    for (const auto& c : cases) {
        try {
            decipher(c.stored);
            ADD_FAILURE() << c.what << ": deciphered";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
        }
    }
}

TEST(TextCipher, LongTextsRoundTripUpToTheFormatsLimit) {
    QString text(100000, QLatin1Char('k'));
    // The one different character at 4711 makes any misplaced position in a 100000-character text
    // show up in the comparison.
    text[4711] = QLatin1Char('!');
    EXPECT_EQ(decipher(encipher(text)), text);

    // One character past maxPaddedLength must raise TextTooLong rather than be enciphered.
    const QString tooLong(TextCipher::maxPaddedLength() + 1, QLatin1Char('k'));
    try {
        encipher(tooLong);
        FAIL() << "a text beyond the six-digit check numbers was enciphered";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::TextTooLong);
    }
}

TEST(TextCipher, QuarterShuffleIsUndoneForEveryLength) {
    // Only multiples of four are tried, from 4 to 64. The letters cycle so that shuffled text
    // differs from the input, and EXPECT_NE requires the shuffle to move something at every
    // length.
    for (int n = 4; n <= 64; n += 4) {
        QString text;
        for (int i = 0; i < n; ++i) {
            text.append(QChar(u'A' + i % 26));
        }
        const QString shuffled = TextCipher::quarterShuffle(text, true);
        EXPECT_NE(shuffled, text);
        EXPECT_EQ(TextCipher::quarterShuffle(shuffled, false), text) << n;
    }
}

TEST(TextCipher, BuiltInSeedTextHoldsAValidSeed) {
    const QString text = CipherConstants::builtInSeedText();
    EXPECT_EQ(text.size(), 88);
    bool ok = false;
    // The 88-character built-in text must decipher under kBuiltInSeed to a number that is a valid
    // seed and is not kBuiltInSeed itself.
    const qint64 seed = decipher(text, CipherConstants::kBuiltInSeed).toLongLong(&ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(TextCipher::isValidSeed(seed));
    EXPECT_NE(seed, CipherConstants::kBuiltInSeed);
}

TEST(TextCipher, CheckNumbersKeepSixDigitsAcrossTheRange) {
    EXPECT_GE(TextCipher::maxPaddedLength(), 100000);
    // The smallest check comes from position 1 with the lowest seed, and the largest from the
    // longest padded text with the highest seed. Keeping both between 100000 and 999999 is what
    // lets every check field be exactly six digits.
    const qint64 smallest = 1 + qint64{CipherConstants::kSeedMin} - CipherConstants::kCheckAddend;
    const qint64 largest = TextCipher::maxPaddedLength() + qint64{CipherConstants::kSeedMax} -
                           CipherConstants::kCheckAddend;
    EXPECT_GE(smallest, 100000);
    EXPECT_LE(largest, 999999);
}

// Against the plain definition: the positions left kept in a list, each take erasing its place.
TEST(PositionsLeft, TakesWhatErasingFromTheListOfPositionsLeftTakes) {
    struct Draws {
        const char* name;
        std::function<qsizetype(qsizetype left, qsizetype k, std::mt19937_64& random)> place;
    };
    const std::vector<Draws> draws = {
        {"random",
         [](qsizetype left, qsizetype, std::mt19937_64& random) {
             // Each draw picks a place in [0, left), where left is the number of positions still
             // untaken.
             return static_cast<qsizetype>(random() % static_cast<std::uint64_t>(left));
         }},
        {"always the first", [](qsizetype, qsizetype, std::mt19937_64&) { return qsizetype{0}; }},
        {"always the last", [](qsizetype left, qsizetype, std::mt19937_64&) { return left - 1; }},
        {"first and last in turn",
         [](qsizetype left, qsizetype k, std::mt19937_64&) { return k % 2 == 0 ? 0 : left - 1; }},
        {"the middle", [](qsizetype left, qsizetype, std::mt19937_64&) { return left / 2; }},
        {"the second and the last but one",
         [](qsizetype left, qsizetype k, std::mt19937_64&) {
             // Even draws take index 1 and odd draws take left - 2, clamped into range. With left
             // = 1 both give 0: min(0, 1) and min(0, max(0, -1)).
             return std::min(left - 1,
                             k % 2 == 0 ? qsizetype{1} : std::max<qsizetype>(0, left - 2));
         }},
    };
    // Word and block edges (64 and 4096 positions), an account's length, the format's limit.
    const qsizetype limit = TextCipher::maxPaddedLength();
    // The sizes sit on both sides of 64 and 4096, plus 600, 680 and the format's limit.
    const std::vector<qsizetype> sizes = {1,   2,    3,    63,   64,   65,   127,  128,   129,  600,
                                          680, 4095, 4096, 4097, 8191, 8193, 9000, 20000, limit};
    for (const qsizetype n : sizes) {
        for (const Draws& d : draws) {
            // Seeding with n makes the random draws repeatable for each size.
            std::mt19937_64 random(static_cast<std::uint64_t>(n));
            std::vector<qint32> list(static_cast<size_t>(n));
            std::iota(list.begin(), list.end(), 1);
            TextCipher::PositionsLeft left(n);
            // Erasing from a list of half a million would take minutes for every draw: past a
            // thousand, the rest are taken in order.
            const qsizetype drawn = n <= 20000 ? n : 1000;
            qsizetype mismatch = -1;
            for (qsizetype k = 0; k < drawn && mismatch < 0; ++k) {
                // n - k is how many positions are left before draw k, so the place is always valid
                // for both the list and PositionsLeft.
                const qsizetype place = d.place(n - k, k, random);
                const qint32 expected = list[static_cast<size_t>(place)];
                list.erase(list.begin() + place);
                if (left.take(place) != expected) {
                    mismatch = k;
                }
            }
            // The list is not erased in this loop, so the (k - drawn)-th remaining entry is what
            // taking index 0 should give next.
            for (qsizetype k = drawn; k < n && mismatch < 0; ++k) {
                if (left.take(0) != list[static_cast<size_t>(k - drawn)]) {
                    mismatch = k;
                }
            }
            EXPECT_EQ(mismatch, -1) << d.name << ", " << n << " positions";
        }
    }
}
