#include "core/TextCipher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CipherConstants.h"
#include "core/PositionsLeft.h"
#include "core/RandomSource.h"
#include "core/TextBlanks.h"
#include "platform/error/AppError.h"
#include "platform/posix/SecureClear.h"

namespace TextCipher {
namespace {

constexpr qsizetype kCheckDigits = 6;
// A piece without its number: letter, character, check number, letter, no-break space.
constexpr qsizetype kPieceFixedChars = 4 + kCheckDigits;
// Longer digit runs cannot be a position or check number of this format.
constexpr qsizetype kMaxNumberDigits = 9;
// Whatever is left after the last piece, up to this many characters, ends the walk.
constexpr qsizetype kTailChars = 7;
constexpr char16_t kNbsp = 0x00A0;

[[noreturn]] void malformed(const char* why) {
    throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("Decode"),
                   QStringLiteral("The enciphered text is malformed: %1.").arg(QLatin1String(why)));
}

// A whole number written in decimal digits only, most significant first at `first` and going
// down in memory: the stored text is read from its end.
qint64 readNumber(const char16_t* first, qsizetype count) {
    if (count <= 0) {
        malformed("a number field is empty");
    }
    if (count > kMaxNumberDigits) {
        throw AppError(ErrNum::Overflow, QStringLiteral("Decode"),
                       QStringLiteral("The enciphered text is malformed: a number is too long."));
    }
    qint64 value = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = *(first - i);
        if (c < u'0' || c > u'9') {
            throw AppError(ErrNum::TypeMismatch, QStringLiteral("Decode"),
                           QStringLiteral("Type mismatch: a number field of the enciphered text "
                                          "holds other characters."));
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

constexpr std::uint64_t kLaneLow = 0x7FFF7FFF7FFF7FFF;

// Whether one of the four characters from `four` on is a no-break space.
bool noBreakSpaceInFour(const char16_t* four) {
    std::uint64_t lanes = 0;
    std::memcpy(&lanes, four, sizeof lanes);
    lanes ^= 0x00A000A000A000A0;
    // The top bit of each 16-bit lane that is now zero, and of no other.
    return (~(((lanes & kLaneLow) + kLaneLow) | lanes | kLaneLow)) != 0;
}

// Whether one of the `count` characters from `low` on, at least four, is a no-break space.
bool noBreakSpaceIn(const char16_t* low, qsizetype count) {
    bool found = noBreakSpaceInFour(low + count - 4);
    for (qsizetype i = 0; i + 4 < count; i += 4) {
        found |= noBreakSpaceInFour(low + i);
    }
    return found;
}

// The place of the nearest no-break space at or below `from` in `text`, or -1.
qsizetype noBreakSpaceAtOrBelow(const char16_t* text, qsizetype from) {
    for (qsizetype at = from; at >= 0; --at) {
        if (text[at] == kNbsp) {
            return at;
        }
    }
    return -1;
}

// floor(r x count), kept to 0..count-1 whatever the generator gives.
qsizetype drawIndex(RandomSource& random, qsizetype count) {
    const double scaled = random.nextChoiceUnit() * double(count);
    if (!(scaled >= 0)) {
        return 0;
    }
    if (scaled >= double(count)) {
        return count - 1;
    }
    return static_cast<qsizetype>(scaled);
}

char16_t drawLetter(RandomSource& random, char16_t first) {
    return static_cast<char16_t>(first + drawIndex(random, 26));
}

// Positions reach six digits at most.
int decimalDigits(qint32 position) {
    return 1 + int(position >= 10) + int(position >= 100) + int(position >= 1000) +
           int(position >= 10000) + int(position >= 100000);
}

// The number of digits of all the numbers 1..n.
qsizetype digitsOfOneTo(qsizetype n) {
    qsizetype total = 0;
    for (qsizetype low = 1, digits = 1; low <= n; low *= 10, ++digits) {
        total += (std::min(n, low * 10 - 1) - low + 1) * digits;
    }
    return total;
}

using DigitPairs = std::array<std::array<char16_t, 2>, 100>;

// Each number below 100 as two digits, the units first.
constexpr DigitPairs reversedPairs() {
    DigitPairs pairs{};
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = {static_cast<char16_t>(u'0' + i % 10), static_cast<char16_t>(u'0' + i / 10)};
    }
    return pairs;
}
constexpr DigitPairs kReversedPairs = reversedPairs();

// Writes six decimal digits of `value`, below a million, from `low` on, least significant
// first: a number as it reads in reversed text. Leading zeros fill the six.
void writeSixReversed(char16_t* low, qint32 value) {
    const auto v = static_cast<std::uint32_t>(value);
    std::memcpy(low, kReversedPairs[v % 100].data(), 2 * sizeof(char16_t));
    std::memcpy(low + 2, kReversedPairs[v / 100 % 100].data(), 2 * sizeof(char16_t));
    std::memcpy(low + 4, kReversedPairs[v / 10000].data(), 2 * sizeof(char16_t));
}

char16_t* data(QString& text) {
    static_assert(sizeof(QChar) == sizeof(char16_t));
    return reinterpret_cast<char16_t*>(text.data());
}

}  // namespace

bool isValidSeed(qint64 seed) {
    return seed >= CipherConstants::kSeedMin && seed <= CipherConstants::kSeedMax;
}

qsizetype maxPaddedLength() {
    return 999999 - (qsizetype{CipherConstants::kSeedMax} - CipherConstants::kCheckAddend);
}

QString quarterShuffle(const QString& text, bool encode) {
    QString work = text;
    if (encode && work.size() % 4 != 0) {
        work.resize(work.size() + 4 - work.size() % 4, QLatin1Char(' '));
    }
    const qsizetype n = work.size();
    const qsizetype half = n / 2;
    const QChar* q1 = work.constData();
    const QChar* q2 = q1 + half / 2;
    const QChar* q3 = q1 + half;
    const QChar* q4 = q3 + (n - half) / 2;
    const QChar* end = q1 + n;
    QString out(n, Qt::Uninitialized);
    QChar* at = out.data();
    if (encode) {
        at = std::reverse_copy(q2, q3, at);
        at = std::copy(q4, end, at);
        at = std::copy(q3, q4, at);
        std::reverse_copy(q1, q2, at);
    } else {
        at = std::reverse_copy(q4, end, at);
        at = std::reverse_copy(q1, q2, at);
        at = std::copy(q3, q4, at);
        std::copy(q2, q3, at);
    }
    // The padded copy holds the plain text; a copy still shared is the caller's to wipe.
    platform::SecureClear(work);
    return out;
}

QString buildPieces(const QString& shuffled, qint32 seed, RandomSource& random) {
    const qsizetype n = shuffled.size();
    if (n > maxPaddedLength()) {
        throw AppError(ErrNum::TextTooLong, QStringLiteral("Encode"),
                       QStringLiteral("The text is too long to encipher (at most %1 characters).")
                           .arg(maxPaddedLength()));
    }
    const qint64 offset = qint64{seed} - CipherConstants::kCheckAddend;
    if (n > 0 && (1 + offset < 0 || n + offset > 999999)) {
        // Deciphering reads exactly six check digits: such a text could never be read back.
        throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("Encode"),
                       QStringLiteral("The seed %1 gives no six-digit check numbers.").arg(seed));
    }
    std::vector<qint32> order(static_cast<size_t>(n));
    PositionsLeft left(n);
    for (qsizetype k = 0; k < n; ++k) {
        order[static_cast<size_t>(k)] = left.take(drawIndex(random, n - k));
    }

    // Two letters a piece, the lower-case one first: drawn in the order the pieces are built.
    std::vector<char16_t> letters(static_cast<size_t>(2 * n));
    for (qsizetype k = 0; k < n; ++k) {
        letters[static_cast<size_t>(2 * k)] = drawLetter(random, u'a');
        letters[static_cast<size_t>(2 * k + 1)] = drawLetter(random, u'A');
    }

    // The pieces are joined and the whole reversed: the last piece comes first, each one
    // reversed. A position number is written as six digits and the characters after it then
    // write over its leading zeros; the room past the end takes those of the last.
    constexpr qsizetype kSpill = kCheckDigits - 1;
    const qsizetype length = n * kPieceFixedChars + digitsOfOneTo(n);
    QString out(length + kSpill, Qt::Uninitialized);
    char16_t* at = data(out);
    const auto* text = reinterpret_cast<const char16_t*>(shuffled.utf16());
    for (qsizetype k = n; k >= 1; --k) {
        const qint32 position = order[static_cast<size_t>(n - k)];  // the mirrored slot
        *at++ = kNbsp;
        *at++ = letters[static_cast<size_t>(2 * k - 1)];
        writeSixReversed(at, static_cast<qint32>(position + offset));
        at += kCheckDigits;
        *at++ = text[order[static_cast<size_t>(k - 1)] - 1];
        writeSixReversed(at, position);
        at += decimalDigits(position);
        *at++ = letters[static_cast<size_t>(2 * k - 2)];
    }
    out.truncate(length);
    return out;
}

QString readPieces(const QString& encrypted, qint32 seed) {
    if (encrypted.isEmpty()) {
        malformed("it is empty");
    }
    // The pieces are read in the reversed text R, where R[i] is the stored character at
    // size - 1 - i.
    const qsizetype size = encrypted.size();
    const auto* first = reinterpret_cast<const char16_t*>(encrypted.utf16());
    const char16_t* last = first + size - 1;
    const auto r = [last](qsizetype i) { return last - i; };
    struct Piece {
        qint32 number;
        char16_t character;
    };
    // Every piece holds at least one digit.
    std::vector<Piece> pieces(static_cast<size_t>(size / (kPieceFixedChars + 1)) + 1);
    // Also when a damaged text ends the reading part-way.
    const platform::SecureZeroOnExit wipePieces(pieces);
    qsizetype n = 0;
    qsizetype start = 0;
    qsizetype lastLength = kPieceFixedChars + 3;
    do {
        // Most pieces are as long as the one before: a guess that holds saves the search.
        const qsizetype top = size - 1 - start;
        qsizetype mark = top - (lastLength - 1);
        if (mark < 0 || first[mark] != kNbsp || noBreakSpaceIn(first + mark + 1, lastLength - 1)) {
            mark = noBreakSpaceAtOrBelow(first, top);
            if (mark < 0) {
                malformed("a piece has no end mark");
            }
        }
        const qsizetype end = size - 1 - mark;
        const qsizetype p = end - start + 1;
        if (p < kPieceFixedChars + 1) {
            malformed("a piece is too short");
        }
        const qint64 number = readNumber(r(start + 1), p - kPieceFixedChars);
        if (n == 0) {
            const qint64 check = readNumber(r(start + p - 2 - kCheckDigits), kCheckDigits);
            if (std::llabs(number - CipherConstants::kCheckAddend - check) != seed) {
                throw AppError(ErrNum::IntegrityFailed, QStringLiteral("Decode"),
                               QStringLiteral("The enciphered text failed its integrity test."));
            }
        }
        pieces[static_cast<size_t>(n++)] = {static_cast<qint32>(number),
                                            *r(start + p - 3 - kCheckDigits)};
        lastLength = p;
        start = end + 1;
    } while (size - start > kTailChars);
    // Whole texts end with a piece and number their pieces 1..n; anything else was cut short
    // or damaged, and would decipher to a wrong text.
    if (start != size) {
        malformed("it ends inside a piece");
    }

    // Character j of the shuffled text sits in the piece whose number is j; the characters
    // of the pieces, reversed, are those of the text.
    QString shuffled(n, Qt::Uninitialized);
    char16_t* out = data(shuffled);
    std::vector<std::uint8_t> seen(static_cast<size_t>(n) + 1, 0);
    for (qsizetype k = 0; k < n; ++k) {
        const qint32 j = pieces[static_cast<size_t>(k)].number;
        if (j < 1 || j > n || seen[static_cast<size_t>(j)] != 0) {
            platform::SecureClear(shuffled);
            malformed("its pieces are incomplete");
        }
        seen[static_cast<size_t>(j)] = 1;
        out[j - 1] = pieces[static_cast<size_t>(n - 1 - k)].character;
    }
    return shuffled;
}

QString escapeNoBreakSpaces(const QString& trimmed) {
    return QString(trimmed).replace(kNoBreakSpace, kEscapedNoBreakSpace);
}

QString finishDeciphered(const QString& unshuffled) {
    QString trimmed = TrimBlanks(unshuffled);
    const platform::SecureClearOnExit wipeTrimmed(trimmed);
    const qsizetype size = trimmed.size();
    const auto* in = reinterpret_cast<const char16_t*>(trimmed.utf16());
    QString out(size, Qt::Uninitialized);
    char16_t* at = data(out);
    for (qsizetype i = 0; i < size;) {
        if (in[i] == 0x00F1 && i + 2 < size && in[i + 1] == 0x00D1 && in[i + 2] == 0x00B6) {
            *at++ = kNbsp;
            i += 3;
        } else {
            *at++ = in[i++];
        }
    }
    out.truncate(at - data(out));
    return out;
}

// Every step's text is wiped as soon as the next one is made.
QString Encipher(const QString& plain, qint32 seed, RandomSource& random) {
    QString trimmed = TrimBlanks(plain);
    QString escaped = escapeNoBreakSpaces(trimmed);
    platform::SecureClear(trimmed);
    const platform::SecureClearOnExit wipeEscaped(escaped);
    if (escaped.isEmpty()) {
        return {};
    }
    QString shuffled = quarterShuffle(escaped, true);
    const platform::SecureClearOnExit wipeShuffled(shuffled);
    return buildPieces(shuffled, seed, random);
}

QString Decipher(const QString& encrypted, qint32 seed) {
    QString shuffled = readPieces(encrypted, seed);
    QString unshuffled = quarterShuffle(shuffled, false);
    platform::SecureClear(shuffled);
    const platform::SecureClearOnExit wipeUnshuffled(unshuffled);
    return finishDeciphered(unshuffled);
}

}  // namespace TextCipher
