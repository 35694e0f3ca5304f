/*
 * Reads typed dates in two passes: first as numbers split by one repeated separator, then as words
 * around a month name. The locale's short date format decides only whether an ambiguous pair such
 * as 03/04 is month-day or day-month. Month and weekday names are matched both in the locale and
 * in English.
 */
#include "core/DateText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace DateText {
namespace {

enum class Order { MonthDayYear, DayMonthYear, YearMonthDay };

// The order comes from where d, M and y first appear: "dd.MM.yyyy" has day at 0 and month at 3, so
// DayMonthYear; a format without d or M falls back to MonthDayYear unless y comes first.
Order orderOf(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    if (year >= 0 && (month < 0 || year < month) && (day < 0 || year < day)) {
        return Order::YearMonthDay;
    }
    if (day >= 0 && month >= 0 && day < month) {
        return Order::DayMonthYear;
    }
    return Order::MonthDayYear;
}

// Two digits or fewer pivot at 30: "29" becomes 2029 and "30" becomes 1930. Three or more digits
// are taken as written, so "099" stays year 99.
int fullYear(const QString& digits) {
    const int year = digits.toInt();
    if (digits.size() <= 2) {
        return year < 30 ? 2000 + year : 1900 + year;
    }
    return year;
}

// The locale's order is tried first and swapped only when it is no valid date: with day first,
// 13/05 and 05/13 both read as day 13 of May. When neither order is valid, the result is invalid.
QDate dayMonth(int year, int first, int second, bool dayFirst) {
    const QDate asOrdered = dayFirst ? QDate(year, second, first) : QDate(year, first, second);
    if (asOrdered.isValid()) {
        return asOrdered;
    }
    return dayFirst ? QDate(year, first, second) : QDate(year, second, first);
}

QDate numericDate(const QString& text, Order order) {
    // The second separator must repeat the first, so "1/2-3" does not match. A point may follow
    // the last number.
    static const QRegularExpression three(
        QStringLiteral(R"(^(\d{1,4})\s*([/.\-])\s*(\d{1,2})\s*\2\s*(\d{1,4})\.?$)"));
    static const QRegularExpression two(QStringLiteral(R"(^(\d{1,4})\s*([/.\-])\s*(\d{1,4})$)"));
    if (const QRegularExpressionMatch m = three.match(text); m.hasMatch()) {
        const QString a = m.captured(1);
        const QString b = m.captured(3);
        const QString c = m.captured(4);
        // With a three- or four-digit first number, or YearMonthDay order, no swap is tried, so an
        // impossible month leaves the date invalid for the named-month pass.
        if (a.size() >= 3 || order == Order::YearMonthDay) {
            return {fullYear(a), b.toInt(), c.toInt()};
        }
        return dayMonth(fullYear(c), a.toInt(), b.toInt(), order == Order::DayMonthYear);
    }
    if (const QRegularExpressionMatch m = two.match(text); m.hasMatch()) {
        const QString a = m.captured(1);
        const QString b = m.captured(3);
        // One number above 31, or of three or more digits, must be a year and the day becomes 1,
        // so "5/99" is May of 1999. Otherwise the pair is a day and month in the current year.
        if (b.size() >= 3 || b.toInt() > 31) {
            return {fullYear(b), a.toInt(), 1};  // month and year
        }
        if (a.size() >= 3) {
            return {fullYear(a), b.toInt(), 1};  // year and month
        }
        return dayMonth(QDate::currentDate().year(), a.toInt(), b.toInt(),
                        order == Order::DayMonthYear);
    }
    return {};
}

// The month a word names (long or short, ignoring case, a trailing point allowed), in the
// locale or in English.
std::optional<int> monthOf(QString word, const QLocale& locale) {
    if (word.endsWith(QLatin1Char('.'))) {
        word.chop(1);
    }
    const QLocale english(QLocale::English);
    for (int month = 1; month <= 12; ++month) {
        for (const QLocale* l : {&locale, &english}) {
            for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                // Names that end in a point, as some locales' short names do, are compared without
                // it, the same way the typed word was trimmed.
                QString name = l->monthName(month, type);
                if (name.endsWith(QLatin1Char('.'))) {
                    name.chop(1);
                }
                if (QString::compare(word, name, Qt::CaseInsensitive) == 0) {
                    return month;
                }
            }
        }
    }
    return std::nullopt;
}

bool isWeekday(const QString& word, const QLocale& locale) {
    const QLocale english(QLocale::English);
    for (int day = 1; day <= 7; ++day) {
        for (const QLocale* l : {&locale, &english}) {
            for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                if (QString::compare(word, l->dayName(day, type), Qt::CaseInsensitive) == 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

QDate namedMonthDate(const QString& text, const QLocale& locale) {
    static const QRegularExpression separators(QStringLiteral(R"([\s,/\-]+)"));
    static const QRegularExpression number(QStringLiteral(R"(^\d{1,4}\.?$)"));
    std::optional<int> month;
    QStringList numbers;
    // A weekday is allowed only before any number or month name. Any other word, or a second month
    // name, rejects the whole text.
    for (const QString& word : text.split(separators, Qt::SkipEmptyParts)) {
        if (number.match(word).hasMatch()) {
            numbers << QString(word).remove(QLatin1Char('.'));
        } else if (const std::optional<int> m = monthOf(word, locale); m && !month) {
            month = m;
        } else if (!isWeekday(word, locale) || !numbers.isEmpty() || month) {
            return {};
        }
    }
    if (!month || numbers.isEmpty() || numbers.size() > 2) {
        return {};
    }
    // A single number is a year with day 1 when above 31 or longer than two digits, and otherwise
    // a day of the current year.
    if (numbers.size() == 1) {
        const QString& n = numbers.front();
        if (n.size() >= 3 || n.toInt() > 31) {
            return {fullYear(n), *month, 1};
        }
        return {QDate::currentDate().year(), *month, n.toInt()};
    }
    // With two numbers, the first is the year only when it has three or more digits; otherwise the
    // last is the year, so "5 May 24" reads as day 5, year 2024.
    if (numbers.front().size() >= 3) {
        return {fullYear(numbers.front()), *month, numbers.back().toInt()};
    }
    return {fullYear(numbers.back()), *month, numbers.front().toInt()};
}

}  // namespace

QDate ReadDate(const QString& text, const QLocale& locale) {
    static const QRegularExpression timeOnly(
        QStringLiteral(R"(^\d{1,2}:\d{2}(:\d{2})?(\s*[AaPp][Mm])?$)"));
    static const QRegularExpression trailingTime(
        QStringLiteral(R"(^(.*\S)\s+\d{1,2}:\d{2}(:\d{2})?(\s*[AaPp][Mm])?$)"));
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    // Checked before the trailing time is stripped, because that pattern needs text before the
    // time and would leave a bare time unread.
    if (timeOnly.match(t).hasMatch()) {
        return {1899, 12, 30};
    }
    // A time after a date is dropped, so "5/6 14:30" is read as "5/6".
    if (const QRegularExpressionMatch m = trailingTime.match(t); m.hasMatch()) {
        t = m.captured(1);
    }
    const QDate numeric = numericDate(t, orderOf(locale));
    // The named-month pass runs only when the numeric pass gives an invalid date, including
    // numbers that no order makes valid.
    return numeric.isValid() ? numeric : namedMonthDate(t, locale);
}

QString DateSeparator(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Takes the first character that is neither a letter, a space nor a quote: "dd.MM.yyyy" gives
    // ".".
    const auto separator = std::find_if(format.begin(), format.end(), [](QChar c) {
        return !c.isLetter() && !c.isSpace() && c != QLatin1Char('\'');
    });
    return separator == format.end() ? QStringLiteral("/") : QString(*separator);
}

}  // namespace DateText
