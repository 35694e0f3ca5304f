/*
 * Makes and reads the text forms of an account's times: the digit-only Key of a second, a free Key
 * found by stepping through seconds, and the stored date text, whose digits come from the C locale
 * and whose separators come from the given locale. ReadAccountDate and ReadAccountDay share one
 * strict scanner, readDateFields, so both accept the same texts. TimeSeparator gives the separator
 * that AccountDateText writes between hours, minutes and seconds.
 */
#include "accounts/AccountTimes.h"

#include <algorithm>
#include <optional>

#include "core/DateText.h"

namespace accounts {

QString AccountKeyAt(const QDateTime& when) {
    // The C locale keeps the digits ASCII whatever the user's locale; "HH" is the 24-hour hour.
    return QLocale::c().toString(when, QStringLiteral("yyyyMMddHHmmss"));
}

QString NewAccountKey(const QDateTime& now, const std::function<bool(const QString&)>& isTaken) {
    QDateTime when = now;
    QString key = AccountKeyAt(when);
    // Steps one second at a time, so if the Keys of this second and the next two are taken, the
    // Key of the fourth second is returned.
    while (isTaken(key)) {
        when = when.addSecs(1);
        key = AccountKeyAt(when);
    }
    return key;
}

QString AccountDateText(const QDateTime& when, const QLocale& locale) {
    const QLocale c = QLocale::c();
    const QString date = DateText::DateSeparator(locale);
    const QString time = TimeSeparator(locale);
    // Built in pieces so that only the separators come from `locale`; every number is formatted by
    // the C locale.
    return c.toString(when, QStringLiteral("yyyy MM")) + date +
           c.toString(when, QStringLiteral("dd HH")) + time +
           c.toString(when, QStringLiteral("mm")) + time + c.toString(when, QStringLiteral("ss"));
}

namespace {

// The numbers of "yyyy MM/dd hh:mm:ss": four digits, a blank, two digits, one character that is
// neither a digit nor a blank, and so on, with one line feed allowed at the end; digits in ASCII.
struct DateFields {
    QDate date;
    QTime time;
};

std::optional<DateFields> readDateFields(QStringView text) {
    // One trailing line feed is accepted and dropped before scanning.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    qsizetype at = 0;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Reads exactly `digits` ASCII digits, advancing `at`; "07" gives 7, while a short text or a
    // non-ASCII digit gives nothing.
    const auto number = [&](int digits) -> std::optional<int> {
        int value = 0;
        for (int i = 0; i < digits; ++i, ++at) {
            if (at == text.size() || !isDigit(text[at])) {
                return std::nullopt;
            }
            value = 10 * value + (text[at].unicode() - '0');
        }
        return value;
    };
    const auto blank = [&] {
        if (at == text.size() || text[at] != QLatin1Char(' ')) {
            return false;
        }
        ++at;
        return true;
    };
    // A character of any plane: a surrogate pair is one, and half of one is none.
    const auto separator = [&] {
        if (at == text.size() || isDigit(text[at]) || text[at] == QLatin1Char(' ')) {
            return false;
        }
        if (!text[at].isSurrogate()) {
            ++at;
            return true;
        }
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            at += 2;
            return true;
        }
        return false;
    };
    const std::optional<int> year = number(4);
    if (!year || !blank()) {
        return std::nullopt;
    }
    const std::optional<int> month = number(2);
    if (!month || !separator()) {
        return std::nullopt;
    }
    const std::optional<int> day = number(2);
    if (!day || !blank()) {
        return std::nullopt;
    }
    const std::optional<int> hour = number(2);
    if (!hour || !separator()) {
        return std::nullopt;
    }
    const std::optional<int> minute = number(2);
    if (!minute || !separator()) {
        return std::nullopt;
    }
    const std::optional<int> second = number(2);
    // Anything left after the seconds rejects the whole text.
    if (!second || at != text.size()) {
        return std::nullopt;
    }
    DateFields fields{QDate(*year, *month, *day), QTime(*hour, *minute, *second)};
    // QDate and QTime accept out-of-range numbers but come out invalid, so month 13 or hour 24 is
    // rejected here.
    if (!fields.date.isValid() || !fields.time.isValid()) {
        return std::nullopt;
    }
    return fields;
}

}  // namespace

QDateTime ReadAccountDate(const QString& text) {
    const std::optional<DateFields> fields = readDateFields(text);
    return fields ? QDateTime(fields->date, fields->time) : QDateTime();
}

QDate ReadAccountDay(const QString& text) {
    const std::optional<DateFields> fields = readDateFields(text);
    // Never builds a QDateTime, so a time the local clock skipped still yields its day.
    return fields ? fields->date : QDate();
}

QString TimeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const auto separator = std::find_if(format.begin(), format.end(), [](QChar c) {
        // Quotes are skipped because they enclose literal text in Qt formats; "h.mm" gives ".".
        return !c.isLetter() && !c.isSpace() && c != QLatin1Char('\'');
    });
    return separator == format.end() ? QStringLiteral(":") : QString(*separator);
}

}  // namespace accounts
