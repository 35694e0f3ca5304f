/*
 * Checks how each account is stored as one enciphered text and loaded back. The AccountStore
 * fixture saves accounts with SaveCryptSetting under their padded key names. Its load deciphers
 * each stored name, cuts it at its last marker, and keeps names beginning "PA_" in any case. It
 * then feeds each value to an AccountLoad, collecting any error per account. Tests cover the exact
 * stored texts, hand-written texts with misplaced or faulty fields, values at their limits, values
 * cannotStore refuses, and an account loaded without a password.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include <optional>
#include <vector>

#include "AccountPrinting.h"
#include "TestSupport.h"
#include "accounts/AccountLimits.h"
#include "accounts/AccountLoad.h"
#include "accounts/AccountText.h"
#include "accounts/PasswordCipher.h"
#include "core/modUtil.h"

using namespace accounts;

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");
const QString kPad = QStringLiteral("\u00DE\u00F1");
// W is the field separator as written into a stored text. R is what it deciphers back to, with its
// last three characters turned into one no-break space.
const QString W = QStringLiteral("\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6");
const QString R = QStringLiteral("\u00B6\u00D1\u00F1\u00A0");

struct SectionLoad {
    std::vector<PassAcct> accounts;
    // One error per account that AccountLoad refused, in stored order.
    std::vector<AppError> errors;
};

class AccountStore : public ::testing::Test {
protected:
    UtilFixture f;

    clsUtil& util() { return f.util(); }

    // What SavePA stores for one account.
    void save(const PassAcct& account) {
        modUtil::SaveCryptSetting(kApp, kSection, AccountKeyName(account.Key),
                                  AccountText(account));
    }
    void saveText(const QString& key, const QString& plainText) {
        modUtil::SaveCryptSetting(kApp, kSection, AccountKeyName(key), plainText);
    }
    QString decipher(const QString& stored) {
        // The seed is set again before every decode, so the result does not depend on what was
        // deciphered before.
        util().setMySeed(modUtil::TickSeed(util()));
        return util().Decode(stored);
    }
    // The section read entry by entry as the readers read it; a bad account is kept aside.
    SectionLoad load() {
        // The loader is given a PasswordEncipherer, so loaded passwords stay enciphered until
        // plain() deciphers them.
        AccountLoad accounts(PasswordEncipherer(util()));
        SectionLoad result;
        for (const auto& [storedName, storedValue] : f.store().GetAllSettings(kApp, kSection)) {
            QString name = decipher(storedName);
            // "PA_" plus the key, then the marker and "A", is cut back to "PA_" plus the key. A
            // name without the marker is kept whole.
            if (const qsizetype cut = name.lastIndexOf(kPad); cut >= 0) {
                name.truncate(cut);
            }
            if (!name.startsWith(QStringLiteral("PA_"), Qt::CaseInsensitive)) {
                continue;
            }
            const QString text = modUtil::GetCryptSetting(kApp, kSection, storedName, QString());
            // A failing add records its error and the loop goes on, so one bad account hides none
            // after it.
            try {
                accounts.add(text, name);
            } catch (const AppError& e) {
                result.errors.push_back(e);
            }
        }
        result.accounts = accounts.take();
        return result;
    }
    // A read record with its password deciphered again, as the writer takes it.
    PassAcct plain(PassAcct account) {
        account.Password = DecipherPassword(util(), account.Password);
        return account;
    }
    // What one account reads back as after it was stored alone.
    std::optional<PassAcct> roundTrip(const PassAcct& account) {
        // The section is cleared first, so the load holds only this account. Any count other than
        // one gives nullopt.
        f.store().DeleteSection(kApp, kSection);
        save(account);
        const SectionLoad loaded = load();
        if (loaded.accounts.size() != 1) {
            return std::nullopt;
        }
        return plain(loaded.accounts.front());
    }
};

// The URL comes from the lower-cased name and the password is "pw-" plus the name. The user name
// and creation date are fixed.
PassAcct account(const QString& key, const QString& name, const QString& notes,
                 const QString& modified) {
    return {key,
            name,
            QStringLiteral("https://") + name.toLower() + QStringLiteral(".example/"),
            QStringLiteral("ann"),
            QStringLiteral("pw-") + name,
            notes,
            QStringLiteral("2023 01/02 03:04:05"),
            modified};
}

}  // namespace

TEST_F(AccountStore, WriterStoresEachAccountUnderItsPaddedKeyName) {
    const auto accounts = std::to_array<PassAcct>({
        account("20230102030405", "Old", "", "2023 01/02 03:04:05"),
        account("20240305150709", "Noted", "first\r\nsecond", "2024 03/05 15:07:09"),
        account("20240305150710", "Plain", " ", "2024 03/05 15:07:10"),
    });
    // The texts as deciphering gives them back.
    const auto expected = std::to_array<QString>({
        "PA_2023010203040520230102030405" + R + "PA_Name_20230102030405Old" + R +
            "PA_URL_20230102030405https://old.example/" + R + "PA_UserName_20230102030405ann" + R +
            "PA_Password_20230102030405pw-Old" + R + "PA_Notes_20230102030405 " + R +
            "PA_DateCreated_202301020304052023 01/02 03:04:05" + R +
            "PA_DateModified_202301020304052023 01/02 03:04:05",
        "PA_2024030515070920240305150709" + R + "PA_Name_20240305150709Noted" + R +
            "PA_URL_20240305150709https://noted.example/" + R + "PA_UserName_20240305150709ann" +
            R + "PA_Password_20240305150709pw-Noted" + R +
            "PA_Notes_20240305150709first{vbCrLf}second" + R +
            "PA_DateCreated_202403051507092023 01/02 03:04:05" + R +
            "PA_DateModified_202403051507092024 03/05 15:07:09",
        "PA_2024030515071020240305150710" + R + "PA_Name_20240305150710Plain" + R +
            "PA_URL_20240305150710https://plain.example/" + R + "PA_UserName_20240305150710ann" +
            R + "PA_Password_20240305150710pw-Plain" + R + "PA_Notes_20240305150710 " + R +
            "PA_DateCreated_202403051507102023 01/02 03:04:05" + R +
            "PA_DateModified_202403051507102024 03/05 15:07:10",
    });
    // The setting is saved first, so the three accounts are entries 1 to 3.
    modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("USER_NAME"), QStringLiteral("ann"));
    for (const PassAcct& a : accounts) {
        save(a);
    }

    const std::vector<platform::SettingPair> entries = f.store().GetAllSettings(kApp, kSection);
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [storedName, storedValue] = entries.at(i + 1);
        const QString name = decipher(storedName);
        EXPECT_EQ(name, "PA_" + accounts[i].Key + kPad + "A");
        // 3 characters of prefix, 14 of key, 2 of marker and 1 more make 20.
        EXPECT_EQ(name.size(), 20);
        // The password must not appear in the stored value.
        EXPECT_FALSE(storedValue.contains(accounts[i].Password));
        EXPECT_EQ(decipher(storedValue), expected[i]);
    }

    const SectionLoad loaded = load();
    EXPECT_TRUE(loaded.errors.empty());
    ASSERT_EQ(loaded.accounts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const PassAcct& read = loaded.accounts.at(i);
        // The loaded password differs from the one written because it stays enciphered.
        EXPECT_NE(read.Password, accounts[i].Password);
        PassAcct written = accounts[i];
        if (i == 0) {
            written.Notes = QStringLiteral(" ");  // blank notes come back as one blank
        }
        EXPECT_EQ(plain(read), written);
    }
}

TEST_F(AccountStore, HandWrittenStoredTextsLoadAndABadOneHidesNoOther) {
    const QString k1 = QStringLiteral("20240101000001");
    const QString k2 = QStringLiteral("20240101000002");
    const QString k3 = QStringLiteral("20240101000003");
    const QString k4 = QStringLiteral("20240101000004");
    const QString k5 = QStringLiteral("20240101000005");
    const QString k6 = QStringLiteral("20240101000006");
    // Written with the separator as stored; the cipher turns it into the one that is read.
    saveText(k1, "PA_Notes_" + k1 + "a{vbCrLf}b" + W + "pa_url_" + k1 + "u1" + W + "PA_" + k1 + k1 +
                     W + "PA_Password_" + k1 + "p1" + W + "PA_Name_" + k1 + "One" + W +
                     "PA_Colour_" + k1 + "red");
    // The "PA_URL" field lacks the underscore and key after its tag, so this account fails with
    // SubscriptOutOfRange naming PA_<k2>.
    saveText(k2, "PA_" + k2 + k2 + W + "PA_Name_" + k2 + "Two" + W + "PA_URL" + "u2");
    // A setting whose value begins "PA_" is skipped, because only its name is tested for the
    // prefix.
    modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("PASS_SPCL_CHARS"),
                              QStringLiteral("PA_x"));
    saveText(k3, "PA_" + k3 + k3 + W + "PA_Name_" + k3 + "Three");
    // k4's key field holds k1, which was already loaded, so this account fails with error 35602.
    saveText(k4, "PA_" + k4 + k1 + W + "PA_Name_" + k4 + "Four");
    // Bars inside fields are kept as they are.
    saveText(k5, "PA_" + k5 + k5 + W + "PA_Name_" + k5 + "Fi|ve" + W + "PA_Password_" + k5 + "p|5");
    // Two separators in a row make an empty field, and this account fails with SubscriptOutOfRange
    // naming PA_<k6>.
    saveText(k6, "PA_" + k6 + k6 + W + "PA_Name_" + k6 + "Six" + W + W + "PA_URL_" + k6 + "u6");

    const SectionLoad loaded = load();
    std::vector<PassAcct> read;
    std::transform(loaded.accounts.begin(), loaded.accounts.end(), std::back_inserter(read),
                   [this](const PassAcct& a) { return plain(a); });
    EXPECT_EQ(read, (std::vector<PassAcct>{
                        {k1, "One", "u1", "", "p1", "a\r\nb", "", ""},
                        {k3, "Three", "", "", "", "", "", ""},
                        {k5, "Fi|ve", "", "", "p|5", "", "", ""},
                    }));
    // The field without its delimiter, the Key already loaded and the empty field.
    ASSERT_EQ(loaded.errors.size(), 3u);
    EXPECT_EQ(loaded.errors.at(0).number(), ErrNum::SubscriptOutOfRange);
    EXPECT_EQ(loaded.errors.at(1).number(), 35602);
    EXPECT_EQ(loaded.errors.at(2).number(), ErrNum::SubscriptOutOfRange);
    EXPECT_TRUE(loaded.errors.at(0).description().contains("PA_" + k2));
    EXPECT_TRUE(loaded.errors.at(2).description().contains("PA_" + k6));
}

TEST_F(AccountStore, ValuesAtTheirLimitsAndAwkwardValuesComeBackAsTheyWere) {
    const QString k = QStringLiteral("20240305150709");
    struct Case {
        const char* what;
        AccountField field;
        QString value;
        QString readBack;
    };
    const auto cases = std::to_array<Case>({
        {"50 characters", AccountField::Name, QString(50, QLatin1Char('n')), {}},
        {"2,000 characters", AccountField::URL, QString(2000, QLatin1Char('u')), {}},
        {"2,000 characters of notes",
         AccountField::Notes,
         QString(1000, QLatin1Char('t')) + QString(500, QChar(0x00E9)) +
             QStringLiteral("\r\n").repeated(250),
         {}},
        {"bars", AccountField::Password, QStringLiteral("|a||b|"), {}},
        {"bars in the notes", AccountField::Notes, QStringLiteral("x|y\r\n|"), {}},
        {"lone CR and LF", AccountField::Notes, QStringLiteral("a\rb\nc\n\rd"), {}},
        {"the marker outside the notes", AccountField::UserName, QStringLiteral("{vbCrLf}"), {}},
        {"another account's key", AccountField::Notes, QStringLiteral("_20240101000000"), {}},
        {"the key without its underscore", AccountField::Name, k, {}},
        {"half a separator", AccountField::Name, QStringLiteral("\u00B6\u00D1\u00F1"), {}},
        {"ending in its first half", AccountField::Name, QStringLiteral("a\u00F1"), {}},
        {"a no-break space reads back as a blank", AccountField::Name, QStringLiteral("a\u00A0b"),
         QStringLiteral("a b")},
        {"blank notes read back as one blank", AccountField::Notes, QString(), QStringLiteral(" ")},
        {"ñÑ at the very end", AccountField::DateModified, QStringLiteral("x\u00F1\u00D1"), {}},
    });
    for (const Case& c : cases) {
        PassAcct a = account(k, "Name", "notes", "2024 03/05 15:07:09");
        // fieldOf returns a reference, so this sets the chosen field in place.
        fieldOf(a, c.field) = c.value;
        // cannotStore accepts every one of these values.
        EXPECT_FALSE(cannotStore(a).has_value()) << c.what;
        PassAcct expected = a;
        // A default-constructed readBack is null and means the value comes back unchanged. The
        // blank-notes case holds a non-null " ", so it expects one blank.
        if (!c.readBack.isNull()) {
            fieldOf(expected, c.field) = c.readBack;
        }
        EXPECT_EQ(roundTrip(a), std::optional<PassAcct>(expected)) << c.what;
    }
}

TEST_F(AccountStore, ValuesTheStoredFormCannotCarryAreRefusedAndWouldNotComeBack) {
    const QString k = QStringLiteral("20240305150709");
    struct Case {
        AccountField field;
        QString value;
        StoreLimit limit;
    };
    const auto cases = std::to_array<Case>({
        {AccountField::Name, "a" + W + "b", StoreLimit::FieldSeparator},
        {AccountField::Notes, "a" + R + "b", StoreLimit::ReadFieldSeparator},
        {AccountField::Password, QStringLiteral("p\u00F1\u00D1\u00B6w"),
         StoreLimit::EscapedNoBreakSpace},
        {AccountField::UserName, QStringLiteral("ann\u00F1\u00D1"), StoreLimit::EndsInHalfEscape},
        {AccountField::DateCreated, QStringLiteral("x\u00F1\u00D1"), StoreLimit::EndsInHalfEscape},
        {AccountField::URL, "https://x/_" + k, StoreLimit::OwnKeyDelimiter},
        {AccountField::Password, "_" + k + "!", StoreLimit::OwnKeyDelimiter},
        {AccountField::Notes, QStringLiteral("a{vbCrLf}b"), StoreLimit::LineBreakMarkerInNotes},
        {AccountField::Name, QStringLiteral("a\r\nb"), StoreLimit::LineBreakOutsideNotes},
    });
    for (const Case& c : cases) {
        // Each value is refused for its field when checked alone with the key, and again inside a
        // whole account. A round trip must then fail to give the account back.
        const std::optional<StoreRefusal> refusal = cannotStore(c.field, c.value, k);
        ASSERT_TRUE(refusal.has_value()) << qPrintable(c.value);
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->limit, c.limit) << qPrintable(c.value);
        EXPECT_FALSE(refusal->reason.isEmpty());

        PassAcct a = account(k, "Name", "notes", "2024 03/05 15:07:09");
        fieldOf(a, c.field) = c.value;
        EXPECT_TRUE(cannotStore(a).has_value());
        EXPECT_NE(roundTrip(a), std::optional<PassAcct>(a)) << qPrintable(c.value);
    }
}

TEST_F(AccountStore, AnAccountStoredWithoutAPasswordIsSavedAgain) {
    const QString k = QStringLiteral("20240305150709");
    // The stored text has no Password field.
    saveText(k, "PA_" + k + k + W + "PA_Name_" + k + "NoPass" + W + "PA_Notes_" + k + "n");
    const SectionLoad first = load();
    ASSERT_EQ(first.accounts.size(), 1u);
    // The loaded password is empty, not an enciphered empty string.
    EXPECT_EQ(first.accounts.front().Password, QString());
    // The plain password for the writer: "" does not decipher, so it must never be tried.
    EXPECT_THROW((void)util().Decode(QString()), AppError);
    const PassAcct again = plain(first.accounts.front());

    f.store().DeleteSection(kApp, kSection);
    save(again);
    const SectionLoad second = load();
    ASSERT_EQ(second.accounts.size(), 1u);
    // Saved again and reloaded, the account equals the first load, still without a password.
    EXPECT_EQ(second.accounts.front(), first.accounts.front());
}
