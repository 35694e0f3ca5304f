/*
 * Tests the times an account carries. A Key must be fourteen plain digits for the second it is
 * made, on the 24-hour clock whatever the default locale, and moves to the next free second while
 * the predicate reports it taken. Date texts must be "year month?day hour?minute?second", using
 * the locale's separators. ReadAccountDate must read that form back with any single character as
 * separator, and ReadAccountDay must give its day without consulting the time zone. DefaultLocale
 * and TimeZoneScope switch the default locale or zone for a scope and restore it at the end.
 */
#include <gtest/gtest.h>

#include <array>

#include <QSet>

#include "TimeZoneScope.h"
#include "accounts/AccountTimes.h"

using namespace accounts;

namespace {

const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(15, 7, 9));

// Makes `locale` the default for the scope, as a user's settings would.
struct DefaultLocale {
    // saved is constructed before the constructor body runs, so it holds the default in force on
    // entry; the destructor puts that default back.
    QLocale saved;
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved); }
    // Copying is deleted, so each scope restores the default only once.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;
};

// The Key and read-back tests repeat under each of these locales as the default.
const auto kLocales =
    std::to_array({"en_US", "de_DE", "fi_FI", "ar_EG", "hi_IN", "fr_CA", "bg_BG"});

}  // namespace

TEST(AccountKey, IsFourteenPlainDigitsOnTheTwentyFourHourClockInEveryLocale) {
    for (const char* name : kLocales) {
        const DefaultLocale scope{QLocale(QString::fromLatin1(name))};
        EXPECT_EQ(AccountKeyAt(kAfternoon), QStringLiteral("20240305150709")) << name;
        // Year 987 is padded to four digits, giving "0987".
        EXPECT_EQ(AccountKeyAt(QDateTime(QDate(987, 1, 2), QTime(0, 0, 1))),
                  QStringLiteral("09870102000001"))
            << name;
    }
}

TEST(AccountKey, TakesTheNextFreeSecondWhenTheSecondIsTaken) {
    struct Case {
        const char* what;
        QDateTime now;
        QSet<QString> taken;
        QString key;
    };
    const auto cases = std::to_array<Case>({
        {"a free second", kAfternoon, {}, QStringLiteral("20240305150709")},
        {"others taken",
         kAfternoon,
         {QStringLiteral("20240305150708")},
         QStringLiteral("20240305150709")},
        {"two accounts in one second",
         kAfternoon,
         {QStringLiteral("20240305150709")},
         QStringLiteral("20240305150710")},
        {"a run taken",
         kAfternoon,
         {QStringLiteral("20240305150709"), QStringLiteral("20240305150710"),
          QStringLiteral("20240305150711")},
         QStringLiteral("20240305150712")},
        {"over midnight and the year",
         QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
         {QStringLiteral("20231231235959")},
         QStringLiteral("20240101000000")},
    });
    for (const Case& c : cases) {
        // The predicate answers whether a Key is taken; the result is the first free second
        // counting from now. Here 23:59:59 is taken, so the Key rolls into the next day and year.
        EXPECT_EQ(NewAccountKey(c.now, [&c](const QString& key) { return c.taken.contains(key); }),
                  c.key)
            << c.what;
    }
}

TEST(AccountDate, UsesTheLocalesSeparatorsWithPlainDigitsAndTheTwentyFourHourClock) {
    struct Case {
        const char* locale;
        QString text;
    };
    // The space after the year is fixed, while the month and day separator and the time separator
    // come from the locale; fi_FI, for example, writes "15.07.09".
    const auto cases = std::to_array<Case>({
        {"en_US", QStringLiteral("2024 03/05 15:07:09")},
        {"de_DE", QStringLiteral("2024 03.05 15:07:09")},
        {"fi_FI", QStringLiteral("2024 03.05 15.07.09")},
        {"nl_NL", QStringLiteral("2024 03-05 15:07:09")},
        // Arabic digits are not written; the separator is what the short date format has.
        {"ar_EG", QStringLiteral("2024 03\u200F05 15:07:09")},
    });
    for (const Case& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(AccountDateText(kAfternoon, locale), c.text) << c.locale;
        const DefaultLocale scope{locale};
        // The overload without a locale must give the same text under that locale as the default.
        EXPECT_EQ(AccountDateText(kAfternoon), c.text) << c.locale;
    }
}

// Whichever locale wrote the text, the read must return the same local date and time.
TEST(AccountDate, ReadsBackWhateverLocaleWroteIt) {
    for (const char* name : kLocales) {
        const QString text = AccountDateText(kAfternoon, QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(ReadAccountDate(text), kAfternoon) << name << " " << qPrintable(text);
    }
}

TEST(AccountDate, ReadsNothingFromATextOfAnotherForm) {
    // Rejected: out-of-range fields such as month 13, February 30 and hour 24; another field
    // order; unpadded fields; a missing time; and trailing text.
    for (const QString& text :
         {QString(), QStringLiteral("2024 13/05 15:07:09"), QStringLiteral("2024 02/30 15:07:09"),
          QStringLiteral("2024 03/05 24:00:00"), QStringLiteral("03/05/2024 15:07:09"),
          QStringLiteral("2024 3/5 15:07:09"), QStringLiteral("2024 03/05"),
          QStringLiteral("2024 03/05 15:07:09 PM"), QStringLiteral("garbage")}) {
        EXPECT_FALSE(ReadAccountDate(text).isValid()) << qPrintable(text);
    }
}

TEST(AccountDate, ReadsTheFormWithAnyOneCharacterAsASeparator) {
    struct Case {
        const char* what;
        QString text;
        QDateTime read;  // invalid: no date
    };
    const QDateTime afternoon = kAfternoon;
    // A separator is one character, counted by code point: a character outside the first plane is
    // accepted, but a lone surrogate half is not. A space, a digit, extra blanks, digits of
    // another script, and any trailing text except a single line feed make the text unreadable.
    const auto cases = std::to_array<Case>({
        {"the stored form", QStringLiteral("2024 03/05 15:07:09"), afternoon},
        {"one line feed after it", QStringLiteral("2024 03/05 15:07:09\n"), afternoon},
        {"two line feeds", QStringLiteral("2024 03/05 15:07:09\n\n"), {}},
        {"a carriage return and line feed", QStringLiteral("2024 03/05 15:07:09\r\n"), {}},
        {"a separator beyond the first plane",
         QStringLiteral("2024 03") + QString::fromUcs4(U"\U0001F600") +
             QStringLiteral("05 15:07:09"),
         afternoon},
        {"half of a surrogate pair",
         QStringLiteral("2024 03") + QChar(0xD800) + QStringLiteral("05 15:07:09"),
         {}},
        {"the other half",
         QStringLiteral("2024 03") + QChar(0xDC00) + QStringLiteral("05 15:07:09"),
         {}},
        {"a line feed, a tab or a no-break space as a separator",
         QStringLiteral("2024 03\n05 15\t07\u00A009"), afternoon},
        {"a format character as a separator", QStringLiteral("2024 03\u200F05 15.07.09"),
         afternoon},
        {"digits of another script", QStringLiteral("\u0662\u0660\u0662\u0664 03/05 15:07:09"), {}},
        {"a leading blank", QStringLiteral(" 2024 03/05 15:07:09"), {}},
        {"a trailing blank", QStringLiteral("2024 03/05 15:07:09 "), {}},
        {"a blank as a separator", QStringLiteral("2024 03/05 15 07:09"), {}},
        {"a digit as a separator", QStringLiteral("2024 03005 15:07:09"), {}},
        {"the last second of a leap day", QStringLiteral("2024 02/29 23:59:59"),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {"no leap day", QStringLiteral("2023 02/29 12:00:00"), {}},
        {"a second too many", QStringLiteral("2024 03/05 15:07:60"), {}},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAccountDate(c.text), c.read) << c.what;
        // The date of an invalid QDateTime is an invalid QDate, so the day must be unreadable
        // exactly when the full read is.
        EXPECT_EQ(ReadAccountDay(c.text), c.read.date()) << c.what;
    }
}

// The day alone asks no time zone: a time that the local clock skipped keeps its day, and every
// other text gives the day of its date and time.
TEST(AccountDay, IsTheDayOfTheDateAndTimeAlsoWhereTheClockSkippedTheTime) {
    // In Berlin, 2024-03-31 02:30 falls in the spring gap and 2024-10-27 02:30 occurs twice, yet
    // both must keep their day.
    const TimeZoneScope berlin("Europe/Berlin");
    struct Case {
        QString text;
        QDate day;
    };
    const auto cases = std::to_array<Case>({
        {QStringLiteral("2024 03/31 01:59:59"), QDate(2024, 3, 31)},
        {QStringLiteral("2024 03/31 02:30:00"), QDate(2024, 3, 31)},
        {QStringLiteral("2024 03/31 03:00:00"), QDate(2024, 3, 31)},
        {QStringLiteral("2024 10/27 02:30:00"), QDate(2024, 10, 27)},
        {QStringLiteral("2024 12/31 23:59:59"), QDate(2024, 12, 31)},
        {QStringLiteral("1970 01/01 00:00:00"), QDate(1970, 1, 1)},
        {QStringLiteral("0987 01/02 00:00:01"), QDate(987, 1, 2)},
        {QStringLiteral("2024 13/05 15:07:09"), QDate()},
        {QStringLiteral("2024 03/05 24:00:00"), QDate()},
        {QStringLiteral("not a date"), QDate()},
        {QString(), QDate()},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAccountDay(c.text), c.day) << qPrintable(c.text);
        const QDateTime read = ReadAccountDate(c.text);
        // Agreement with the full read is checked only where that read is valid.
        if (read.isValid()) {
            EXPECT_EQ(ReadAccountDay(c.text), read.date()) << qPrintable(c.text);
        }
    }
}
