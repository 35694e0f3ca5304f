/*
 * Parses a number text into its sign, its digits run together, and the place of the decimal point
 * after the exponent. ReadsAsNumber only checks that the parse succeeds. SortFormat shifts, rounds
 * and pads those digits into a text with at least 15 integer digits and exactly 45 fraction
 * digits.
 */
#include "core/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace NumberText {
namespace {

constexpr int kIntegerDigits = 15;
constexpr int kFractionDigits = 45;
constexpr int kMaxExponent = 308;

struct Parsed {
    bool negative = false;
    QString digits;   // integer and fraction digits run together
    int pointAt = 0;  // digits before the decimal point, after the exponent
};

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<Parsed> parse(const QString& text) {
    Parsed out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        out.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int integerDigits = 0;
    bool lastWasDigit = false;
    for (; i < n; ++i) {
        if (isDigit(text[i])) {
            out.digits += text[i];
            ++integerDigits;
            lastWasDigit = true;
        } else if (text[i] == QLatin1Char(',') && lastWasDigit) {
            lastWasDigit = false;
        } else {
            break;
        }
    }
    if (integerDigits > 0 && !lastWasDigit) {
        return std::nullopt;  // a trailing group comma
    }
    int fractionDigits = 0;
    if (i < n && text[i] == QLatin1Char('.')) {
        for (++i; i < n && isDigit(text[i]); ++i) {
            out.digits += text[i];
            ++fractionDigits;
        }
    }
    // A lone sign, ".", or an empty text has no digits and is refused, while ".5" and "5." are
    // accepted.
    if (integerDigits + fractionDigits == 0) {
        return std::nullopt;
    }
    int exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            negativeExponent = text[i] == QLatin1Char('-');
            ++i;
        }
        const qsizetype start = i;
        for (; i < n && isDigit(text[i]); ++i) {
            // The clamp keeps a long exponent from overflowing int; a value that large fails the
            // range check below or rounds to zero anyway.
            exponent = std::min(exponent * 10 + (text[i].unicode() - '0'), 100000);
        }
        if (i == start) {
            return std::nullopt;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    // Anything left over, such as a space or a second point, refuses the whole text.
    if (i != n) {
        return std::nullopt;
    }
    // Out of a double's range: the place of the first significant digit decides.
    const qsizetype firstSignificant =
        out.digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    // This sum counts the integer digits from the first significant one on. "1e308" gives 1 - 0 +
    // 308 = 309 and passes, while "10e308" gives 310 and fails. A zero has no significant digit
    // and passes with any exponent.
    if (firstSignificant >= 0 && integerDigits - firstSignificant + exponent > kMaxExponent + 1) {
        return std::nullopt;
    }
    // pointAt may fall before or after the digits. For example, "12.5e-3" has the digits "125",
    // two integer digits, and pointAt -1.
    out.pointAt = integerDigits + exponent;
    return out;
}

// Adds one to a run of digits, growing it when every digit was 9.
QString incremented(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

}  // namespace

bool ReadsAsNumber(const QString& text) {
    return parse(text).has_value();
}

QString SortFormat(const QString& number) {
    const std::optional<Parsed> parsed = parse(number);
    if (!parsed) {
        return number;
    }
    QString digits = parsed->digits;
    // Further right than the rounding digit, every digit rounds away to zero.
    int pointAt = std::max(parsed->pointAt, -(kFractionDigits + 1));
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    }
    // Missing places before the point become zeros: "12e3" becomes "12000" with pointAt 5.
    if (pointAt > digits.size()) {
        digits.append(QString(pointAt - digits.size(), QLatin1Char('0')));
    }
    const qsizetype kept = pointAt + kFractionDigits;
    if (digits.size() > kept) {
        // digits[kept] is the first digit dropped. The sign is handled apart, so rounding the
        // magnitude up on 5 or more rounds half away from zero.
        const bool roundUp = digits[kept] >= QLatin1Char('5');
        digits.truncate(kept);
        if (roundUp) {
            const qsizetype before = digits.size();
            digits = incremented(digits);
            // When every kept digit is 9, the carry adds a digit in front and moves the point
            // right by one: 9.99…9 with 46 nines rounds to 10.000….
            pointAt += static_cast<int>(digits.size() - before);
        }
    }
    digits.append(QString(kept - digits.size(), QLatin1Char('0')));
    QString integer = digits.left(pointAt);
    // Leading zeros come from the input, as in "007", or from padding. Once they are stripped, a
    // short integer part is padded to 15 digits and a longer one keeps its own width.
    while (integer.size() > 1 && integer.startsWith(QLatin1Char('0'))) {
        integer.remove(0, 1);
    }
    integer = integer.rightJustified(kIntegerDigits, QLatin1Char('0'));
    const QString fraction = digits.mid(pointAt);
    // A value that rounds to zero drops its minus sign, so "-0" and "-1e-50" give the same text as
    // "0".
    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (parsed->negative && !zero ? QStringLiteral("-") : QString()) + integer +
           QLatin1Char('.') + fraction;
}

}  // namespace NumberText
