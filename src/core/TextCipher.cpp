#include "core/TextCipher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/CipherConstants.h"
#include "core/RandomSource.h"
#include "platform/error/AppError.h"

namespace TextCipher {
namespace {

constexpr qsizetype kCheckDigits = 6;
// A piece without its number: letter, character, check number, letter, no-break space.
constexpr qsizetype kPieceFixedChars = 4 + kCheckDigits;
// Longer digit runs cannot be a position or check number of this format.
constexpr qsizetype kMaxNumberDigits = 9;

[[noreturn]] void malformed(const char* why) {
    throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("Decode"),
                   QStringLiteral("The enciphered text is malformed: %1.").arg(QLatin1String(why)));
}

// A whole number written in decimal digits only.
qint64 readNumber(QStringView digits) {
    if (digits.isEmpty()) {
        malformed("a number field is empty");
    }
    if (digits.size() > kMaxNumberDigits) {
        throw AppError(ErrNum::Overflow, QStringLiteral("Decode"),
                       QStringLiteral("The enciphered text is malformed: a number is too long."));
    }
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            throw AppError(ErrNum::TypeMismatch, QStringLiteral("Decode"),
                           QStringLiteral("Type mismatch: a number field of the enciphered text "
                                          "holds other characters."));
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

qsizetype drawIndex(RandomSource& random, qsizetype count) {
    const auto index = static_cast<qsizetype>(std::floor(random.nextUnit() * double(count)));
    return std::clamp<qsizetype>(index, 0, count - 1);
}

QChar drawLetter(RandomSource& random, char16_t first) {
    return {static_cast<char16_t>(first + drawIndex(random, 26))};
}

// Decimal digits without a locale or temporary strings: enciphering writes two numbers a piece.
void appendDecimal(QString& out, qint64 value, int width = 1) {
    std::array<char16_t, 20> digits{};
    int count = 0;
    do {
        digits[static_cast<size_t>(count++)] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = count; pad < width; ++pad) {
        out.append(QLatin1Char('0'));
    }
    while (count > 0) {
        out.append(QChar(digits[static_cast<size_t>(--count)]));
    }
}

QString reversed(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    std::reverse_copy(text.begin(), text.end(), out.begin());
    return out;
}

}  // namespace

bool isValidSeed(qint64 seed) {
    return seed >= CipherConstants::kSeedMin && seed <= CipherConstants::kSeedMax;
}

qsizetype maxPaddedLength() {
    return 999999 - (qsizetype{CipherConstants::kSeedMax} - CipherConstants::kCheckAddend);
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) {
        ++begin;
    }
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString quarterShuffle(const QString& text, bool encode) {
    QString work = text;
    if (encode) {
        while (work.size() % 4 != 0) {
            work.append(QLatin1Char(' '));
        }
    }
    const qsizetype half = work.size() / 2;
    const QStringView first = QStringView(work).left(half);
    const QStringView second = QStringView(work).mid(half);
    const QStringView q1 = first.left(first.size() / 2);
    const QStringView q2 = first.mid(first.size() / 2);
    const QStringView q3 = second.left(second.size() / 2);
    const QStringView q4 = second.mid(second.size() / 2);
    QString out;
    out.reserve(work.size());
    if (encode) {
        out.append(reversed(q2)).append(q4).append(q3).append(reversed(q1));
    } else {
        out.append(reversed(q4)).append(reversed(q1)).append(q3).append(q2);
    }
    return out;
}

QString buildPieces(const QString& shuffled, qint32 seed, RandomSource& random) {
    const qsizetype n = shuffled.size();
    if (n > maxPaddedLength()) {
        throw AppError(ErrNum::TextTooLong, QStringLiteral("Encode"),
                       QStringLiteral("The text is too long to encipher (at most %1 characters).")
                           .arg(maxPaddedLength()));
    }
    // A random order of the positions 1..n. Each draw takes the position at its place among
    // those left, and the rest close up in their order: the stored form is defined by the draws.
    std::vector<qint32> left(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        left[static_cast<size_t>(i)] = static_cast<qint32>(i + 1);
    }
    std::vector<qint32> order;
    order.reserve(static_cast<size_t>(n));
    while (!left.empty()) {
        const auto at = left.begin() + drawIndex(random, qsizetype(left.size()));
        order.push_back(*at);
        left.erase(at);
    }

    QString joined;
    joined.reserve(n * (kPieceFixedChars + 6));
    const qint64 offset = qint64{seed} - CipherConstants::kCheckAddend;
    for (qsizetype k = 1; k <= n; ++k) {
        const qint32 position = order[static_cast<size_t>(n - k)];  // the mirrored slot
        joined.append(drawLetter(random, u'a'));
        appendDecimal(joined, position);
        joined.append(shuffled.at(order[static_cast<size_t>(k - 1)] - 1));
        appendDecimal(joined, position + offset, int(kCheckDigits));
        joined.append(drawLetter(random, u'A'));
        joined.append(kNoBreakSpace);
    }
    return reversed(joined);
}

QString escapeNoBreakSpaces(const QString& trimmed) {
    return QString(trimmed).replace(kNoBreakSpace, kEscapedNoBreakSpace);
}

QString finishDeciphered(const QString& unshuffled) {
    return trimBlanks(unshuffled).replace(kEscapedNoBreakSpace, QString(kNoBreakSpace));
}

QString Encipher(const QString& plain, qint32 seed, RandomSource& random) {
    const QString escaped = escapeNoBreakSpaces(trimBlanks(plain));
    if (escaped.isEmpty()) {
        return {};
    }
    return buildPieces(quarterShuffle(escaped, true), seed, random);
}

QString Decipher(const QString& encrypted, qint32 seed) {
    return finishDeciphered(quarterShuffle(readPieces(encrypted, seed), false));
}

QString readPieces(const QString& encrypted, qint32 seed) {
    if (encrypted.isEmpty()) {
        malformed("it is empty");
    }
    const QString text = reversed(encrypted);
    std::vector<qint64> numbers;
    QString characters;
    qsizetype start = 0;
    do {
        const qsizetype end = text.indexOf(kNoBreakSpace, start);
        if (end < 0) {
            malformed("a piece has no end mark");
        }
        const QStringView piece = QStringView(text).mid(start, end - start + 1);
        const qsizetype p = piece.size();
        if (p < kPieceFixedChars + 1) {
            malformed("a piece is too short");
        }
        const qint64 number = readNumber(piece.mid(1, p - kPieceFixedChars));
        if (numbers.empty()) {
            const qint64 check = readNumber(piece.mid(p - 2 - kCheckDigits, kCheckDigits));
            if (std::llabs(number - CipherConstants::kCheckAddend - check) != seed) {
                throw AppError(ErrNum::IntegrityFailed, QStringLiteral("Decode"),
                               QStringLiteral("The enciphered text failed its integrity test."));
            }
        }
        numbers.push_back(number);
        characters.append(piece.at(p - 3 - kCheckDigits));
        start = end + 1;
    } while (text.size() - start > 7);
    // Whole texts end with a piece and number their pieces 1..n; anything else was cut short
    // or damaged, and would decipher to a wrong text.
    if (start != text.size()) {
        malformed("it ends inside a piece");
    }

    // Character j of the shuffled text sits in the piece whose number is j.
    const auto n = qsizetype(numbers.size());
    const QString byPiece = reversed(characters);
    std::vector<qsizetype> pieceOf(static_cast<size_t>(n) + 1, -1);
    for (qsizetype k = 0; k < n; ++k) {
        const qint64 j = numbers[static_cast<size_t>(k)];
        if (j < 1 || j > n || pieceOf[static_cast<size_t>(j)] >= 0) {
            malformed("its pieces are incomplete");
        }
        pieceOf[static_cast<size_t>(j)] = k;
    }
    QString shuffled;
    shuffled.reserve(n);
    for (qsizetype j = 1; j <= n; ++j) {
        shuffled.append(byPiece.at(pieceOf[static_cast<size_t>(j)]));
    }
    return shuffled;
}

}  // namespace TextCipher
