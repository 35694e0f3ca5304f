/*
 * Text helpers for SQL quoting, numeric and alphanumeric scrubbing, date normalising and
 * number-aware sort keys. The one-character tests utIsAlphaNumeric and utIsNumeric are the filters
 * the scrub functions apply character by character, so widening either one changes what the scrubs
 * keep. digitRunsInSortFormat and NumberText::SortFormat turn numbers inside text into sort keys.
 * Every public method except utValidSSN and utDynamicArraySet runs inside replacing.
 */
#include <QLocale>
#include <QSequentialIterable>
#include <QStringList>
#include <QVariant>

#include <algorithm>

#include "core/DateText.h"
#include "core/NumberText.h"
#include "core/TextBlanks.h"
#include "core/TextCleaning.h"
#include "core/clsUtilReraise.h"

namespace {

// Only ASCII 0–9 count here; QChar::isDigit would also accept digits from other scripts.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Rewrites every run of digits in the sort format, leaving the other characters.
QString digitRunsInSortFormat(const QString& word) {
    QString out;
    qsizetype i = 0;
    while (i < word.size()) {
        if (!isAsciiDigit(word[i])) {
            out += word[i++];
            continue;
        }
        // A run is the longest stretch of digits: "ab12c3" yields "ab" + SortFormat("12") + "c" +
        // SortFormat("3").
        const qsizetype start = i;
        while (i < word.size() && isAsciiDigit(word[i])) {
            ++i;
        }
        out += NumberText::SortFormat(word.mid(start, i - start));
    }
    return out;
}

}  // namespace

QString clsUtil::utCleanSQLString(const QString& pvText) const {
    return replacing("Error in Public Function utCleanSQLString: ", [&] {
        // Each single quote is doubled: O'Neil becomes O''Neil.
        return QString(pvText).replace(QLatin1Char('\''), QStringLiteral("''"));
    });
}

QVariant clsUtil::utCleanSQLString(const QVariant& pvText) const {
    return replacing("Error in Public Function utCleanSQLString: ", [&] {
        // Only QString payloads are quoted; numbers, null variants and other types come back
        // unchanged.
        if (pvText.metaType() != QMetaType::fromType<QString>()) {
            return pvText;
        }
        return QVariant(pvText.toString().replace(QLatin1Char('\''), QStringLiteral("''")));
    });
}

QString clsUtil::utCleanValString(const QString& psValText) const {
    return replacing("Error in Public Function utCleanValString: ", [&] {
        const QString text = TrimBlanks(psValText);
        // Everything before the first digit is dropped, including a sign or point: " -$1,234.5% "
        // trims to "-$1,234.5%", starts at "1,234.5%", then loses the comma and percent to give
        // "1234.5".
        const auto first = std::find_if(text.begin(), text.end(), isAsciiDigit);
        if (first == text.end()) {
            return QString();
        }
        QString value = text.mid(first - text.begin());
        value.remove(QLatin1Char(','));
        value.remove(QLatin1Char('%'));
        value.remove(QLatin1Char('!'));
        return value;
    });
}

QString clsUtil::utValidDate(const QString& psDate) const {
    return replacing("Error in Public Function utValidDate: ", [&] {
        const QLocale locale;
        const QDate date = DateText::ReadDate(psDate, locale);
        // Unreadable dates and any year up to 1899 give the text "12:00:00 AM".
        if (!date.isValid() || date.year() <= 1899) {
            return QStringLiteral("12:00:00 AM");
        }
        const QString separator = DateText::DateSeparator(locale);
        const auto two = [](int n) {
            // n % 100 keeps the last two digits, zero-padded, so a year ending in 5 prints as
            // "05".
            return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
        };
        return two(date.month()) + separator + two(date.day()) + separator + two(date.year());
    });
}

QString clsUtil::utValidSSN(const QString& /*psSSN*/) const {
    return {};
}

QString clsUtil::utNumInTextSortFormat(const QString& psText) const {
    return replacing("Error in Public Function utNumInTextSortFormat: ", [&] {
        // Splits on single spaces, so runs of spaces keep their empty words. A word that reads
        // wholly as a number is formatted whole; any other word has only its digit runs rewritten.
        QStringList words = psText.split(QLatin1Char(' '));
        std::transform(words.begin(), words.end(), words.begin(), [](const QString& word) {
            return NumberText::ReadsAsNumber(word) ? NumberText::SortFormat(word)
                                                   : digitRunsInSortFormat(word);
        });
        return words.join(QLatin1Char(' '));
    });
}

bool clsUtil::utIsAlphaNumeric(const QString& psLetter, bool pbAllowSpaces) const {
    return replacing("Error in Public Function utIsAlphaNumeric: ", [&] {
        // Anything but exactly one UTF-16 unit, including empty text, is rejected.
        if (psLetter.size() != 1) {
            return false;
        }
        const QChar c = psLetter.front();
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c)) {
            return true;
        }
        // With pbAllowSpaces, underscore, hyphen and space are also accepted.
        return pbAllowSpaces &&
               (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(' '));
    });
}

QString clsUtil::utScrubAlphaNumeric(const QString& psScrubMe, bool pbAllowSpaces) const {
    return replacing("Error in Public Function utScrubAlphaNumeric: ", [&] {
        QString kept;
        for (const QChar c : psScrubMe) {
            if (utIsAlphaNumeric(QString(c), pbAllowSpaces)) {
                kept += c;
            }
        }
        return kept;
    });
}

bool clsUtil::utIsNumeric(const QString& psLetter, bool pbAllowDecimal, bool pbAllowPercent) const {
    return replacing("Error in Public Function utIsNumeric: ", [&] {
        if (psLetter.size() != 1) {
            return false;
        }
        const QChar c = psLetter.front();
        if (isAsciiDigit(c)) {
            return true;
        }
        // Underscore passes when either flag is set.
        if (pbAllowDecimal && (c == QLatin1Char('_') || c == QLatin1Char('.'))) {
            return true;
        }
        return pbAllowPercent && (c == QLatin1Char('_') || c == QLatin1Char('%'));
    });
}

QString clsUtil::utScrubNumeric(const QString& psScrubMe, bool pbAllowDecimal,
                                bool pbAllowPercent) const {
    return replacing("Error in Public Function utScrubNumeric: ", [&] {
        QString text = psScrubMe;
        // With percent allowed, every % moves to the end of the trimmed text: "5%0" becomes "50%".
        if (pbAllowPercent) {
            text = TrimBlanks(text);
            if (!text.isEmpty()) {
                text.remove(QLatin1Char('%'));
                text += QLatin1Char('%');
            }
        }
        QString kept;
        bool pointKept = false;
        for (const QChar c : text) {
            if (!utIsNumeric(QString(c), pbAllowDecimal, pbAllowPercent)) {
                continue;
            }
            // Only the first point is kept: "1.2.3" becomes "1.23".
            if (c == QLatin1Char('.') && pbAllowDecimal) {
                if (pointKept) {
                    continue;
                }
                pointKept = true;
            }
            kept += c;
        }
        // Text without digits but with percent allowed would leave only "%", which becomes empty.
        return kept == QStringLiteral("%") ? QString() : kept;
    });
}

void clsUtil::utCleanValTextBox(QString& pvText) const {
    replacing("Error in Public Sub utCleanValTextBox: ",
              [&] { pvText = TextCleaning::withoutPercentAndBang(pvText); });
}

void clsUtil::utCleanFileFolderName(QString& pvText, bool pbFilePath) const {
    replacing("Error in Public Sub utCleanFileFolderName: ",
              [&] { pvText = TextCleaning::withoutFileNameCharacters(pvText, pbFilePath); });
}

bool clsUtil::utDynamicArraySet(const QVariant& pVarArray) const {
    try {
        const QMetaType type = pVarArray.metaType();
        // Strings and byte arrays are excluded here, so only other sequential containers can
        // answer true, and only when they hold at least one element.
        if (!type.isValid() || type == QMetaType::fromType<QString>() ||
            type == QMetaType::fromType<QByteArray>() ||
            !QMetaType::canView(type, QMetaType::fromType<QSequentialIterable>())) {
            return false;
        }
        return pVarArray.value<QSequentialIterable>().size() > 0;
    } catch (const std::exception&) {
        return false;
    }
}
