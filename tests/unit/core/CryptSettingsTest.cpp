/*
 * Tests modUtil's enciphered settings, which keep each key under an enciphered, padded name and
 * each value enciphered in a per-user section of the store. GetCryptSetting and SaveCryptSetting
 * work through GetCryptKey, which finds the stored name for a plain key by walking the section and
 * deciphering each name. The fixture fixes the application and section, and `entries` shows the
 * raw stored pairs so tests can check what actually landed. The tests cover case-insensitive
 * look-up, trimming, replacement on re-save, and stored names used as direct addresses. They also
 * check that tampered values, undecipherable names and store failures are raised rather than
 * answered with the default.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <initializer_list>

#include "TestSupport.h"
#include "core/TextCipher.h"
#include "core/modUtil.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

class CryptSettings : public ::testing::Test {
protected:
    // A fresh fixture per test; saves made through modUtil show up in `f.store()`, so the
    // fixture's util is the one the crypt calls use.
    UtilFixture f;

    // "default" is the tests' sign that no entry was found, so no test saves that text as a value.
    QString get(const QString& key, const QString& fallback = QStringLiteral("default")) {
        return modUtil::GetCryptSetting(kApp, kSection, key, fallback);
    }
    void save(const QString& key, const QString& value) {
        modUtil::SaveCryptSetting(kApp, kSection, key, value);
    }
    // Raw (enciphered name, enciphered value) pairs, read past the cipher.
    std::vector<platform::SettingPair> entries() {
        return f.store().GetAllSettings(kApp, kSection);
    }
    // The plain key of a stored name, as the key finder reads it.
    QString plainKey(const QString& storedName) {
        // The override is set to -1 and left there; the tests that check the override afterwards
        // do not call this helper.
        f.util().setMySeed(-1);
        QString key = f.util().Decode(storedName);
        // The cut is taken at the last marker. A name without a marker gives lastIndexOf -1, and
        // `left(-1)` then returns the whole text.
        return key.left(key.lastIndexOf(QStringLiteral("\u00DE\u00F1")));
    }
};

// From now on the store at `path` cannot list a section (it still reads a value by its name), as
// when its file fails under the key finder's walk.
void breakListing(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Any query naming the `key` column now fails with SQLite's "no such column", which the
    // store-failure test looks for in the error text.
    EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE entries RENAME COLUMN key TO hidden_key", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closing this second connection releases the file; the fixture's own connection sees the
    // renamed column on its next statement.
    sqlite3_close(db);
}

}  // namespace

// Keys under 18 characters get the marker plus 'A's up to 20 characters: "PASSWORD" has 8, plus 2
// for the marker, plus 10 'A's. An empty key gets the marker and 18 'A's. "LOGON_HINT_ENABLED" has
// 18 and comes back unchanged, without the marker.
TEST(PaddedKeyName, PadsToTwentyUpToSeventeenCharacters) {
    const struct {
        QString key;
        QString padded;
    } cases[] = {
        {QStringLiteral("PASSWORD"), QStringLiteral("PASSWORD\u00DE\u00F1AAAAAAAAAA")},
        {QStringLiteral("SECURITY_SEED"), QStringLiteral("SECURITY_SEED\u00DE\u00F1AAAAA")},
        {QStringLiteral("SECURITY_SEED10"), QStringLiteral("SECURITY_SEED10\u00DE\u00F1AAA")},
        {QStringLiteral("SEVENTEEN_CHARS_X"), QStringLiteral("SEVENTEEN_CHARS_X\u00DE\u00F1A")},
        {QStringLiteral("LOGON_HINT_ENABLED"), QStringLiteral("LOGON_HINT_ENABLED")},
        {QString(), QStringLiteral("\u00DE\u00F1AAAAAAAAAAAAAAAAAA")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modUtil::PaddedKeyName(c.key), c.padded) << qPrintable(c.key);
    }
}

TEST_F(CryptSettings, SavedValueReadsBackUnderAnyCaseOfItsKey) {
    // The value is trimmed on the way in, and the key matches in any case.
    save(QStringLiteral("PASSWORD"), QStringLiteral("  s3cret  "));
    EXPECT_EQ(get(QStringLiteral("password")), QStringLiteral("s3cret"));
    EXPECT_EQ(get(QStringLiteral("PassWord")), QStringLiteral("s3cret"));
    // Neither the name nor the value is stored in the clear.
    ASSERT_EQ(entries().size(), 1u);
    // `first` is the enciphered name, `second` the enciphered value.
    EXPECT_FALSE(entries().front().first.contains(QStringLiteral("PASSWORD")));
    EXPECT_FALSE(entries().front().second.contains(QStringLiteral("s3cret")));
}

// The enciphered form spreads a text over pieces one UTF-16 unit each, so a character beyond
// U+FFFF is stored as two lone surrogates far apart.
TEST_F(CryptSettings, EveryUnitSequenceReadsBackAsValueKeyAndSectionName) {
    // Builds text from raw UTF-16 units, so lone and swapped surrogates can be tested;
    // QStringLiteral cannot express those.
    const auto units = [](std::initializer_list<char16_t> list) {
        QString text;
        for (const char16_t unit : list) {
            text.append(QChar(unit));
        }
        return text;
    };
    // The last entry has U+00A0 at both ends and must read back whole, so the trimming seen
    // elsewhere does not strip a no-break space.
    const QString texts[] = {
        QStringLiteral("pw\U0001F511\U0001F600!"),
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
        QStringLiteral("Zo\u00EB e\u0301 a\u0308\u0304 \u0915\u094D\u0937"),
        units({u'a', 0xD83D, u'b'}),
        units({0xDE00, u'x', 0xD800}),
        units({0xDE00, 0xD83D}),
        QStringLiteral("\u00A0\U0001F511\u00A0"),
    };
    // QString::toUpper would turn a lone surrogate into U+FFFD.
    const auto upperBmp = [](QString text) {
        for (QChar& unit : text) {
            unit = unit.isSurrogate() ? unit : unit.toUpper();
        }
        return text;
    };
    for (const QString& text : texts) {
        // The same text also forms part of a section name, so section names must survive
        // enciphering too.
        const QString section = text + QStringLiteral("_SECURITY");
        modUtil::SaveCryptSetting(kApp, section, text, text);
        // Each pass overwrites the one PASSWORD entry in the fixed section.
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("PASSWORD"), text);
        EXPECT_EQ(modUtil::GetCryptSetting(kApp, section, text), text);
        // Only BMP units are upper-cased; the look-up still finds the key.
        EXPECT_EQ(modUtil::GetCryptSetting(kApp, section, upperBmp(text)), text);
        EXPECT_EQ(get(QStringLiteral("PASSWORD")), text);
    }
}

// Saving a key again removes the old entry and writes a new one.
TEST_F(CryptSettings, SavingAgainLeavesOneEntryUnderAFreshName) {
    save(QStringLiteral("PASSWORD"), QStringLiteral("one"));
    const QString firstName = entries().front().first;
    save(QStringLiteral("password"), QStringLiteral("two"));
    ASSERT_EQ(entries().size(), 1u);
    // The same key gets a different stored name each time, because enciphering draws random
    // pieces.
    EXPECT_NE(entries().front().first, firstName);
    EXPECT_EQ(get(QStringLiteral("PASSWORD")), QStringLiteral("two"));
}

// The keys are 1, 17, 18 and 35 characters long. Only the first two are padded with the marker;
// the other two are stored as they are.
TEST_F(CryptSettings, KeysOfEveryLengthAreFound) {
    const QString keys[] = {QStringLiteral("A"), QStringLiteral("SEVENTEEN_CHARS_X"),
                            QStringLiteral("LOGON_HINT_ENABLED"),
                            QStringLiteral("A_KEY_WELL_BEYOND_TWENTY_CHARACTERS")};
    for (const QString& key : keys) {
        save(key, key + QStringLiteral("=value"));
    }
    for (const QString& key : keys) {
        // Keys are looked up in lower case, to check case-insensitive matching.
        EXPECT_EQ(get(key.toLower()), key + QStringLiteral("=value"));
    }
}

// The key "A<marker>B" is padded to "A<marker>B<marker>" plus 14 'A's. The last marker sits at
// index 4, so the cut gives back "A<marker>B".
TEST_F(CryptSettings, NameHoldingTheMarkerTwiceIsCutAtTheLast) {
    const QString key = QStringLiteral("A\u00DE\u00F1B");
    save(key, QStringLiteral("marked"));
    EXPECT_EQ(plainKey(entries().front().first), key);
    EXPECT_EQ(get(key), QStringLiteral("marked"));
    // A cut at the first marker would have matched "A"; this line proves the cut is taken at the
    // last one.
    EXPECT_EQ(get(QStringLiteral("A")), QStringLiteral("default"));
}

TEST_F(CryptSettings, BlankValueReadsAsTheDefault) {
    save(QStringLiteral("LOGON_HINT_Q"), QStringLiteral("   "));
    ASSERT_EQ(entries().size(), 1u);
    // After trimming, the value is stored as an empty text rather than an enciphered blank.
    EXPECT_EQ(entries().front().second, QString());
    EXPECT_EQ(get(QStringLiteral("LOGON_HINT_Q")), QStringLiteral("default"));
}

// A stored name passed as the key reaches its own entry without being padded again.
TEST_F(CryptSettings, StoredNameAddressesItsEntryDirectly) {
    save(QStringLiteral("PA_1"), QStringLiteral("account one"));
    save(QStringLiteral("PA_2"), QStringLiteral("account two"));
    for (const auto& [name, value] : entries()) {
        // `plainKey` tells the two entries apart, since their stored names are random.
        const QString expected = plainKey(name) == QStringLiteral("PA_1")
                                     ? QStringLiteral("account one")
                                     : QStringLiteral("account two");
        EXPECT_EQ(get(name), expected);
    }
}

// A read of a missing section writes nothing; the first save creates the section.
TEST_F(CryptSettings, AbsentSectionReadsTheDefaultAndSaveCreatesIt) {
    EXPECT_EQ(get(QStringLiteral("USER_NAME")), QStringLiteral("default"));
    EXPECT_TRUE(entries().empty());
    save(QStringLiteral("USER_NAME"), QStringLiteral("Ann"));
    EXPECT_EQ(get(QStringLiteral("USER_NAME")), QStringLiteral("Ann"));
}

// The key finder changes the seed override while it deciphers names and must put the caller's
// value back, with or without its third argument.
TEST_F(CryptSettings, KeyFinderRestoresTheSeedOverride) {
    save(QStringLiteral("PASSWORD"), QStringLiteral("x"));
    f.util().setMySeed(-42);
    modUtil::GetCryptKey(kSection, QStringLiteral("PASSWORD"));
    modUtil::GetCryptKey(kSection, QStringLiteral("PASSWORD"), true);
    EXPECT_EQ(f.util().MySeed(), -42);
}

// With both flags set, the entry is removed, its still-enciphered value is handed back through
// `old`, and a fresh name is returned but not written.
TEST_F(CryptSettings, KeyFinderHandsBackTheReplacedValue) {
    save(QStringLiteral("PASSWORD"), QStringLiteral("old"));
    const QString storedValue = entries().front().second;
    QString old;
    const QString fresh =
        modUtil::GetCryptKey(kSection, QStringLiteral("PASSWORD"), true, true, &old);
    EXPECT_EQ(old, storedValue);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(plainKey(fresh), QStringLiteral("PASSWORD"));
}

// `withChangedCheckDigit` damages the stored value so that it fails the integrity check.
TEST_F(CryptSettings, TamperedValueCarriesTheCorruptDataSignal) {
    save(QStringLiteral("PASSWORD"), QStringLiteral("s3cret"));
    const auto [name, value] = entries().front();
    f.store().SaveSetting(kApp, kSection, name, withChangedCheckDigit(value));
    const auto before = entries();
    try {
        get(QStringLiteral("PASSWORD"));
        FAIL() << "a tampered value was deciphered";
    } catch (const AppError& e) {
        // The number is kept and the source is emptied, as in the five-line shape. The Decode
        // message stays inside the description, and the plain value never appears in it.
        EXPECT_EQ(e.number(), ErrNum::IntegrityFailed);
        EXPECT_TRUE(e.source().isEmpty());
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("arkelo\r\nmodUtil\r\nPublic Function GetCryptSetting\r\nError # ")));
        EXPECT_TRUE(e.description().contains(QStringLiteral("Error in Public Function Decode: ")));
        EXPECT_FALSE(e.description().contains(QStringLiteral("s3cret")));
    }
    // A failed read leaves the store as it was.
    EXPECT_EQ(entries(), before);
}

TEST_F(CryptSettings, UndecipherableNameBlocksReadsAndSavesOfItsSection) {
    save(QStringLiteral("PASSWORD"), QStringLiteral("s3cret"));
    // A name that is not enciphered sits in the section next to a good entry.
    f.store().SaveSetting(kApp, kSection, QStringLiteral("plain name"), QStringLiteral("x"));
    // Every look-up that reaches the broken name gives up.
    EXPECT_EQ(get(QStringLiteral("NOT_THERE")), QStringLiteral("default"));
    const auto before = entries();
    try {
        save(QStringLiteral("NOT_THERE"), QStringLiteral("value"));
        FAIL() << "a save reported success without writing";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Public Sub SaveCryptSetting")));
    }
    EXPECT_EQ(entries(), before);
}

// A failing store is no missing key: answering the default would let the next save write over
// the real value.
TEST_F(CryptSettings, AStoreFailureUnderTheKeyFinderIsRaisedNotReadAsTheDefault) {
    save(QStringLiteral("LOCK_APP_MIN"), QStringLiteral("15"));
    // From here on the stored value still exists, but the section can no longer be listed.
    breakListing(f.temp.path());
    try {
        get(QStringLiteral("LOCK_APP_MIN"));
        FAIL() << "a read that met a store failure answered";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Public Function GetCryptSetting")));
        EXPECT_TRUE(e.description().contains(QStringLiteral("no such column"))) << e.what();
    }
    try {
        save(QStringLiteral("LOCK_APP_MIN"), QStringLiteral("20"));
        FAIL() << "a save that met a store failure went on";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Public Sub SaveCryptSetting")));
        EXPECT_TRUE(e.description().contains(QStringLiteral("no such column"))) << e.what();
    }
    try {
        modUtil::GetCryptKey(kSection, QStringLiteral("LOCK_APP_MIN"));
        FAIL() << "the key finder hid a store failure";
    } catch (const AppError& e) {
        // The key finder itself raises StoreFailure, without the heading the public calls add.
        EXPECT_EQ(e.number(), ErrNum::StoreFailure);
    }
}

TEST_F(CryptSettings, FailedSaveKeepsTheOldValue) {
    save(QStringLiteral("NOTES"), QStringLiteral("the old notes"));
    // Too long for the cipher: the save fails after the old entry was taken out.
    const QString tooLong(TextCipher::maxPaddedLength() + 10, QLatin1Char('n'));
    // The save fails after the old entry was taken out.
    EXPECT_THROW(save(QStringLiteral("NOTES"), tooLong), AppError);
    // The old value and its single entry are back after the failed save.
    EXPECT_EQ(get(QStringLiteral("NOTES")), QStringLiteral("the old notes"));
    EXPECT_EQ(entries().size(), 1u);
}

// Without a fixture, goUtil is empty. Reads and saves then raise AppError, while the key finder
// returns an empty text.
TEST(CryptSettingsWithoutUtil, ReadAndSaveRaiseInsteadOfCrashing) {
    ASSERT_FALSE(goUtil);
    EXPECT_THROW(modUtil::GetCryptSetting(kApp, kSection, QStringLiteral("K")), AppError);
    EXPECT_THROW(
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("K"), QStringLiteral("v")),
        AppError);
    EXPECT_EQ(modUtil::GetCryptKey(kSection, QStringLiteral("K")), QString());
}
