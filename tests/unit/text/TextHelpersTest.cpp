/*
 * Tests clsUtil's text helpers through a fresh UtilFixture per test. They cover SQL and value
 * cleaning, file-name cleaning, date checking under a fixed locale, the numeric sort format,
 * character checks and scrubbing, and the dictionary, collection and array helpers. Most tests run
 * a table of inputs against expected outputs and print the input when a case fails.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QVariant>

#include <vector>

#include "TestSupport.h"

namespace {

class TextHelpers : public ::testing::Test {
protected:
    // Each test gets its own fixture, so goUtil and its store start fresh every time.
    UtilFixture f;
    clsUtil& util() { return f.util(); }
};

// The sort format of a whole number: 15 digits, the point, 45 zeros.
QString whole(qint64 n) {
    // Example: whole(12) is 13 zeros, 12, a point and 45 zeros, 61 characters in all.
    return QString::number(n).rightJustified(15, QLatin1Char('0')) + QLatin1Char('.') +
           QString(45, QLatin1Char('0'));
}

// Sets the default locale for one test.
class ScopedLocale {
public:
    // previous_ is initialized before this body runs, so it holds the default locale from before
    // setDefault. The destructor puts it back at the end of the test.
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale previous_;
};

}  // namespace

TEST_F(TextHelpers, CleanSqlStringDoublesApostrophesOfTextsOnly) {
    EXPECT_EQ(util().utCleanSQLString(QStringLiteral("O'Brien's")), QStringLiteral("O''Brien''s"));
    // Apostrophes are doubled, not removed, so two become four.
    EXPECT_EQ(util().utCleanSQLString(QStringLiteral("''")), QStringLiteral("''''"));
    EXPECT_EQ(util().utCleanSQLString(QVariant(QStringLiteral("it's"))),
              QVariant(QStringLiteral("it''s")));
    // A non-text variant comes back with its type and value unchanged, and an invalid one stays
    // invalid.
    const QVariant number = util().utCleanSQLString(QVariant(42));
    EXPECT_EQ(number.metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(number.toInt(), 42);
    EXPECT_FALSE(util().utCleanSQLString(QVariant()).isValid());
}

TEST_F(TextHelpers, CleanValStringKeepsTheTextFromItsFirstDigitWithoutSeparators) {
    struct Case {
        QString in, out;
    };
    // The expected outputs drop everything before the first digit, including a minus sign, and
    // remove group commas. They also cut trailing non-digits such as % and !, while an inner blank
    // between digits stays.
    const std::vector<Case> cases = {
        {QStringLiteral("  $1,234.50% "), QStringLiteral("1234.50")},
        {QStringLiteral("USD 12!"), QStringLiteral("12")},
        {QStringLiteral("-5"), QStringLiteral("5")},
        {QStringLiteral("12 34"), QStringLiteral("12 34")},
        {QStringLiteral("x1,000,000"), QStringLiteral("1000000")},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utCleanValString(c.in), c.out) << qPrintable(c.in);
    }
}

TEST_F(TextHelpers, CleanValTextValueLosesPercentAndBang) {
    // Every % and ! goes wherever it sits, while the blank between 50 and off stays.
    QString text = QStringLiteral("!50%! off%");
    util().utCleanValTextBox(text);
    EXPECT_EQ(text, QStringLiteral("50 off"));
}

TEST_F(TextHelpers, CleanFileFolderNameValue) {
    struct Case {
        QString in;
        bool filePath;
        QString out;
    };
    // Without filePath, / : * and backslash are removed. With it, the backslash and colon are kept
    // but the slash still goes. ? " < > | CR and LF go either way.
    const std::vector<Case> cases = {
        {QStringLiteral("jo/h:n*"), false, QStringLiteral("john")},
        {QStringLiteral("jo/h:n*"), true, QStringLiteral("joh:n")},
        {QStringLiteral("a\\b"), false, QStringLiteral("ab")},
        {QStringLiteral("a\\b"), true, QStringLiteral("a\\b")},
        {QStringLiteral("x?\"<>|\r\ny"), false, QStringLiteral("xy")},
        {QStringLiteral("x?\"<>|\r\ny"), true, QStringLiteral("xy")},
        {QStringLiteral("plain name"), false, QStringLiteral("plain name")},
    };
    for (const auto& c : cases) {
        QString text = c.in;
        util().utCleanFileFolderName(text, c.filePath);
        EXPECT_EQ(text, c.out) << qPrintable(c.in) << " filePath " << c.filePath;
    }
}

TEST_F(TextHelpers, ValidDateWritesTwoDigitMonthDayYearOrTheEmptyTime) {
    const ScopedLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    // The text expected whenever no date is read.
    const QString none = QStringLiteral("12:00:00 AM");
    struct Case {
        QString in, out;
    };
    // Day-first text is read when the first number cannot be a month, and named months and
    // weekdays are read too. 1900 is the earliest year taken. Times alone, impossible days and
    // lone numbers give none.
    const std::vector<Case> cases = {
        {QStringLiteral("1/2/2003"), QStringLiteral("01/02/03")},
        {QStringLiteral("2003-12-31"), QStringLiteral("12/31/03")},
        {QStringLiteral("31/12/1999"), QStringLiteral("12/31/99")},
        {QStringLiteral("December 31, 1999"), QStringLiteral("12/31/99")},
        {QStringLiteral("31 Dec 1999"), QStringLiteral("12/31/99")},
        {QStringLiteral("Monday, January 2, 2006 10:00 AM"), QStringLiteral("01/02/06")},
        {QStringLiteral("1/2/29"), QStringLiteral("01/02/29")},
        {QStringLiteral("1/2/30"), QStringLiteral("01/02/30")},
        {QStringLiteral("1/1/1900"), QStringLiteral("01/01/00")},
        {QStringLiteral("12/31/1899"), none},
        {QStringLiteral("10:30"), none},
        {QStringLiteral("2/30/2003"), none},
        {QStringLiteral("hello"), none},
        {QStringLiteral("12"), none},
        {QString(), none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utValidDate(c.in), c.out) << qPrintable(c.in);
    }
}

TEST_F(TextHelpers, ValidDateFollowsTheLocalesOrderAndSeparator) {
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The expected texts use the dot separator, and the March case shows a German month name being
    // read.
    EXPECT_EQ(util().utValidDate(QStringLiteral("2.1.2003")), QStringLiteral("01.02.03"));
    EXPECT_EQ(util().utValidDate(QStringLiteral("3. März 2004")), QStringLiteral("03.03.04"));
}

TEST_F(TextHelpers, ValidSsnIsAlwaysEmpty) {
    // Empty text comes back whatever the input, well-formed or not.
    for (const QString& ssn : {QStringLiteral("123-45-6789"), QString(), QStringLiteral("x")}) {
        EXPECT_EQ(util().utValidSSN(ssn), QString());
    }
}

TEST_F(TextHelpers, NumInTextSortFormatRewritesNumbersAndDigitRuns) {
    // Worked example: 1.5 becomes 000000000000001.5 plus 44 zeros, because the decimals are padded
    // to 45 places. 0. followed by 45 nines and a 5 rounds at that width and carries into
    // whole(1).
    const QString zeros45(45, QLatin1Char('0'));
    struct Case {
        QString in, out;
    };
    // Each number becomes 15 integer digits, a point and 45 decimals, after commas are removed and
    // exponents applied, so 2.5E-1 gives 0.25. A minus sign stays in front of the magnitude,
    // except on zero. A second point starts a new number. More than 15 integer digits are kept
    // unpadded, and 1e999 is read as two separate digit runs.
    const std::vector<Case> cases = {
        {QStringLiteral("12"), whole(12)},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("v12b3"), QStringLiteral("v") + whole(12) + QStringLiteral("b") + whole(3)},
        {QStringLiteral("a  b"), QStringLiteral("a  b")},
        {QStringLiteral(" 7"), QStringLiteral(" ") + whole(7)},
        {QStringLiteral("1.5"),
         QStringLiteral("000000000000001.5") + QString(44, QLatin1Char('0'))},
        {QStringLiteral("-2"), QStringLiteral("-") + whole(2)},
        {QStringLiteral("1,000"), whole(1000)},
        {QStringLiteral("1e3"), whole(1000)},
        {QStringLiteral("2.5E-1"),
         QStringLiteral("000000000000000.25") + QString(43, QLatin1Char('0'))},
        {QStringLiteral("12.5.6"),
         whole(12) + QStringLiteral(".") + whole(5) + QStringLiteral(".") + whole(6)},
        {QStringLiteral("007"), whole(7)},
        {QStringLiteral("1234567890123456789"), QStringLiteral("1234567890123456789.") + zeros45},
        {QStringLiteral("0.") + QString(45, QLatin1Char('9')) + QStringLiteral("5"), whole(1)},
        {QStringLiteral("-0"), whole(0)},
        {QStringLiteral("1e999"), whole(1) + QStringLiteral("e") + whole(999)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utNumInTextSortFormat(c.in), c.out) << qPrintable(c.in);
    }
}

TEST_F(TextHelpers, NumInTextSortFormatMakesTextsSortLikeTheirNumbers) {
    QStringList texts = {QStringLiteral("item 10"), QStringLiteral("item 9"),
                         QStringLiteral("item 100"), QStringLiteral("item 9.5")};
    // Comparing the formatted texts puts 9 before 9.5 before 10 before 100. Comparing the raw
    // texts would put item 10 and item 100 before item 9.
    std::sort(texts.begin(), texts.end(), [this](const QString& a, const QString& b) {
        return util().utNumInTextSortFormat(a) < util().utNumInTextSortFormat(b);
    });
    EXPECT_EQ(texts, (QStringList{QStringLiteral("item 9"), QStringLiteral("item 9.5"),
                                  QStringLiteral("item 10"), QStringLiteral("item 100")}));
}

TEST_F(TextHelpers, IsAlphaNumericTakesOneLetterOrDigitAndWithSpacesAlsoUnderscoreHyphenBlank) {
    struct Case {
        QString letter;
        bool allowSpaces, result;
    };
    // Only ASCII letters and digits count, so the accented letter is refused. allowSpaces adds
    // underscore, hyphen and blank but no other punctuation, and anything but exactly one
    // character fails.
    const std::vector<Case> cases = {
        {QStringLiteral("a"), false, true}, {QStringLiteral("Z"), false, true},
        {QStringLiteral("5"), false, true}, {QStringLiteral("_"), false, false},
        {QStringLiteral("_"), true, true},  {QStringLiteral("-"), true, true},
        {QStringLiteral(" "), true, true},  {QStringLiteral(" "), false, false},
        {QStringLiteral("!"), true, false}, {QStringLiteral("ab"), false, false},
        {QString(), true, false},           {QStringLiteral("\u00E9"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utIsAlphaNumeric(c.letter, c.allowSpaces), c.result)
            << qPrintable(c.letter) << " " << c.allowSpaces;
    }
    // Scrubbing keeps the same characters the checks above accept. The accented letter, comma and
    // ! go, and the flag keeps blank, underscore and hyphen.
    EXPECT_EQ(util().utScrubAlphaNumeric(QStringLiteral("Hello, W\u00F6rld_1-2!")),
              QStringLiteral("HelloWrld12"));
    EXPECT_EQ(util().utScrubAlphaNumeric(QStringLiteral("Hello, World_1-2!"), true),
              QStringLiteral("Hello World_1-2"));
}

TEST_F(TextHelpers, IsNumericTakesOneDigitAndWhatTheFlagsAllow) {
    struct Case {
        QString letter;
        bool decimal, percent, result;
    };
    // Underscore passes when either flag is set. The point needs the decimal flag and the % needs
    // the percent flag; neither passes under the other flag.
    const std::vector<Case> cases = {
        {QStringLiteral("5"), false, false, true}, {QStringLiteral("."), false, false, false},
        {QStringLiteral("."), true, false, true},  {QStringLiteral("_"), true, false, true},
        {QStringLiteral("%"), false, true, true},  {QStringLiteral("_"), false, true, true},
        {QStringLiteral("%"), true, false, false}, {QStringLiteral("_"), false, false, false},
        {QStringLiteral("12"), true, true, false}, {QString(), true, true, false},
        {QStringLiteral("a"), true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utIsNumeric(c.letter, c.decimal, c.percent), c.result)
            << qPrintable(c.letter) << " " << c.decimal << c.percent;
    }
}

TEST_F(TextHelpers, ScrubNumericKeepsDigitsTheFirstPointAndOnePercentAtTheEnd) {
    struct Case {
        QString in;
        bool decimal, percent;
        QString out;
    };
    // Only the first point survives, and later points, blanks and letters are dropped. A %
    // survives only with the percent flag, and only at the end. Example: 1.2.3 4%5 keeps 1.2, then
    // 3, 4 and 5, then the %, giving 1.2345%. A lone % gives empty text.
    const std::vector<Case> cases = {
        {QStringLiteral("1.2.3 4%5"), true, true, QStringLiteral("1.2345%")},
        {QStringLiteral("abc"), true, true, QString()},
        {QStringLiteral("12a3"), false, false, QStringLiteral("123")},
        {QStringLiteral("1.5.5"), true, false, QStringLiteral("1.55")},
        {QStringLiteral("1.5"), false, false, QStringLiteral("15")},
        {QStringLiteral("50%"), false, false, QStringLiteral("50")},
        {QStringLiteral("  7 % "), false, true, QStringLiteral("7%")},
        {QStringLiteral("%"), false, true, QString()},
        {QString(), false, true, QString()},
        {QStringLiteral("1_000"), true, false, QStringLiteral("1_000")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utScrubNumeric(c.in, c.decimal, c.percent), c.out)
            << qPrintable(c.in) << " " << c.decimal << c.percent;
    }
}

TEST_F(TextHelpers, DictionaryKeysCompareExactly) {
    std::unique_ptr<KeyedDictionary> dictionary;
    // A null dictionary reads as empty text and refuses removal, and the first add creates it.
    EXPECT_EQ(util().GetItemFromDictionary(dictionary.get(), QStringLiteral("k")), QString());
    EXPECT_FALSE(util().RemoveItemFromDictionary(dictionary.get(), QStringLiteral("k")));
    EXPECT_TRUE(
        util().AddItemToDictionary(dictionary, QStringLiteral("one"), QStringLiteral("Key")));
    ASSERT_NE(dictionary, nullptr) << "created by the first add";
    // Keys match case-sensitively: a second Key is refused, key is a separate entry, and KEY finds
    // nothing.
    EXPECT_FALSE(
        util().AddItemToDictionary(dictionary, QStringLiteral("again"), QStringLiteral("Key")));
    EXPECT_TRUE(
        util().AddItemToDictionary(dictionary, QStringLiteral("two"), QStringLiteral("key")));
    EXPECT_EQ(util().GetItemFromDictionary(dictionary.get(), QStringLiteral("Key")),
              QStringLiteral("one"));
    EXPECT_EQ(util().GetItemFromDictionary(dictionary.get(), QStringLiteral("key")),
              QStringLiteral("two"));
    EXPECT_EQ(util().GetItemFromDictionary(dictionary.get(), QStringLiteral("KEY")), QString());
    EXPECT_FALSE(util().RemoveItemFromDictionary(dictionary.get(), QStringLiteral("KEY")));
    EXPECT_TRUE(util().RemoveItemFromDictionary(dictionary.get(), QStringLiteral("Key")));
    EXPECT_EQ(util().GetItemFromDictionary(dictionary.get(), QStringLiteral("Key")), QString());
}

TEST_F(TextHelpers, CollectionKeysIgnoreCaseAndKeepTheOrder) {
    std::unique_ptr<KeyedCollection> col;
    // Removing from a null collection reports success, unlike the dictionary above.
    EXPECT_TRUE(util().RemoveItemFromCollection(col.get(), QStringLiteral("k"))) << "no collection";
    EXPECT_EQ(util().GetItemFromCollection(col.get(), QStringLiteral("k")), QVariant(QString()));
    EXPECT_TRUE(util().AddItemToCollection(col, QVariant(1), QStringLiteral("Key")));
    ASSERT_NE(col, nullptr);
    // Refused because collection keys ignore case, so KEY clashes with Key.
    EXPECT_FALSE(util().AddItemToCollection(col, QVariant(2), QStringLiteral("KEY")));
    EXPECT_TRUE(
        util().AddItemToCollection(col, QVariant(QStringLiteral("b")), QStringLiteral("other")));
    EXPECT_EQ(util().GetItemFromCollection(col.get(), QStringLiteral("kEy")), QVariant(1));
    // Items come back in insertion order, not key order.
    EXPECT_EQ(col->Items(), (std::vector<QVariant>{QVariant(1), QVariant(QStringLiteral("b"))}));
    EXPECT_FALSE(util().RemoveItemFromCollection(col.get(), QStringLiteral("missing")));
    EXPECT_TRUE(util().RemoveItemFromCollection(col.get(), QStringLiteral("KEY")));
    EXPECT_EQ(util().GetItemFromCollection(col.get(), QStringLiteral("key")), QVariant(QString()));
    EXPECT_EQ(col->Count(), 1);
}

TEST_F(TextHelpers, DynamicArraySetOnlyForListsWithElements) {
    struct Case {
        QVariant value;
        bool result;
    };
    // Only a QVariantList or QStringList with at least one element counts. Scalars, text, byte
    // arrays and empty lists do not.
    const std::vector<Case> cases = {
        {QVariant(), false},
        {QVariant(5), false},
        {QVariant(QStringLiteral("abc")), false},
        {QVariant(QByteArray("ab")), false},
        {QVariant(QVariantList{}), false},
        {QVariant(QStringList{}), false},
        {QVariant(QVariantList{1}), true},
        {QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utDynamicArraySet(c.value), c.result) << c.value.typeName();
    }
}
