/*
 * Checks both directions of the account text form. AccountText must write the eight fields in a
 * fixed order, each as tag, Key and value, joined by W, with CR LF pairs turned into {vbCrLf} and
 * no-break spaces into plain spaces. ParseAccountText must read texts joined by R back into a
 * PassAcct: in any order, with tags in any case, enciphering the password through the given cipher
 * once. Malformed fields must raise AppError naming only the field's place. AccountLoad is then
 * fed whole entries one at a time, and must keep the good ones in order and refuse the bad ones
 * alone.
 */
#include <gtest/gtest.h>

#include <array>

#include <optional>
#include <vector>

#include "AccountPrinting.h"
#include "accounts/AccountLoad.h"
#include "accounts/AccountText.h"
#include "platform/error/AppError.h"

using namespace accounts;

namespace {

// kName is "PA_" followed by kKey, so KeyDelimiter(kName) gives "_" followed by kKey; that
// delimiter is what joins each tag to its value, as in "PA_Name" + "_20240305150709" + "Bank".
const QString kKey = QStringLiteral("20240305150709");
const QString kName = QStringLiteral("PA_20240305150709");
// Between fields as written, and as deciphering gives them back.
const QString W = QStringLiteral("\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6");
const QString R = QStringLiteral("\u00B6\u00D1\u00F1\u00A0");

// Marks what it enciphers, and counts the calls.
struct MarkingCipher {
    // The parser tests expect exactly one call when a password is present, and none when it is
    // missing, empty or when the parse fails first.
    int calls = 0;
    PasswordCipher fn() {
        return [this](const QString& plain) {
            ++calls;
            // The "E(...)" wrapper makes an enciphered value visible in the expected records: only
            // the password comes back as "E(pw)", and every other field comes back unchanged.
            return QStringLiteral("E(") + plain + QLatin1Char(')');
        };
    }
};

// Every field is filled and the Key is kKey, so each written tag carries kKey; the notes hold a CR
// LF pair to exercise the {vbCrLf} marker.
PassAcct bank() {
    return {kKey,
            QStringLiteral("Bank"),
            QStringLiteral("https://bank.example/logon"),
            QStringLiteral("ann"),
            QStringLiteral("s3cret"),
            QStringLiteral("line one\r\nline two"),
            QStringLiteral("2024 03/05 15:07:09"),
            QStringLiteral("2024 03/06 08:00:00")};
}

}  // namespace

TEST(AccountTextWriter, WritesTheFieldsInOrderEachWithPrefixAndKey) {
    // The Key field's tag is the bare "PA_", so it reads "PA_" + key + key; the CR LF in the notes
    // comes out as "{vbCrLf}" and nothing else changes.
    EXPECT_EQ(AccountText(bank()),
              QStringLiteral("PA_2024030515070920240305150709") + W +
                  QStringLiteral("PA_Name_20240305150709Bank") + W +
                  QStringLiteral("PA_URL_20240305150709https://bank.example/logon") + W +
                  QStringLiteral("PA_UserName_20240305150709ann") + W +
                  QStringLiteral("PA_Password_20240305150709s3cret") + W +
                  QStringLiteral("PA_Notes_20240305150709line one{vbCrLf}line two") + W +
                  QStringLiteral("PA_DateCreated_202403051507092024 03/05 15:07:09") + W +
                  QStringLiteral("PA_DateModified_202403051507092024 03/06 08:00:00"));
}

// Each case sets one field of bank() and checks only that field's written part: blank notes shrink
// to one space, while non-blank notes keep their spaces.
TEST(AccountTextWriter, ChangesOnlyBlankNotesNoBreakSpacesAndLineBreakPairs) {
    struct Case {
        const char* what;
        AccountField field;
        QString value;
        QString written;
    };
    // A lone CR or LF, or LF followed by CR, stays as it is; only the CR LF order becomes the
    // marker, and it does so in any field, not just the notes.
    const auto cases = std::to_array<Case>({
        {"empty notes", AccountField::Notes, QString(), QStringLiteral("PA_Notes_") + kKey + " "},
        {"blank notes", AccountField::Notes, QStringLiteral("   "),
         QStringLiteral("PA_Notes_") + kKey + " "},
        {"notes with text keep their blanks", AccountField::Notes, QStringLiteral(" a "),
         QStringLiteral("PA_Notes_") + kKey + " a "},
        {"no-break space", AccountField::Name, QStringLiteral("my\u00A0bank"),
         QStringLiteral("PA_Name_") + kKey + "my bank"},
        {"lone CR and LF", AccountField::Notes, QStringLiteral("a\rb\nc"),
         QStringLiteral("PA_Notes_") + kKey + "a\rb\nc"},
        {"LF CR is no pair", AccountField::Notes, QStringLiteral("a\n\rb"),
         QStringLiteral("PA_Notes_") + kKey + "a\n\rb"},
        {"CR LF outside the notes", AccountField::URL, QStringLiteral("a\r\nb"),
         QStringLiteral("PA_URL_") + kKey + "a{vbCrLf}b"},
        {"a bar", AccountField::UserName, QStringLiteral("a|b"),
         QStringLiteral("PA_UserName_") + kKey + "a|b"},
    });
    for (const Case& c : cases) {
        PassAcct account = bank();
        // fieldOf returns a reference to the member the AccountField names, so the assignment
        // changes the account itself.
        fieldOf(account, c.field) = c.value;
        const QStringList fields = AccountText(account).split(W);
        // Eight parts after splitting on W shows that no value, a bar included, adds or removes a
        // separator.
        ASSERT_EQ(fields.size(), 8) << c.what;
        // The field's enum value doubles as its position in the written order, so it indexes the
        // split parts directly.
        EXPECT_EQ(fields.at(static_cast<qsizetype>(c.field)), c.written) << c.what;
    }
}

namespace {

// The stored form's steps as they are written down: every field joined, then the no-break
// spaces and the CR LF pairs replaced over the whole text.
QString textByTheSteps(const PassAcct& account) {
    // This is a reference model for AccountText: join first, replace afterwards.
    QStringList fields;
    for (const AccountFieldForm& form : kAccountFields) {
        QString value = account.*form.member;
        // The copy is stripped only for the test; only plain spaces count as blank. A no-break
        // space therefore keeps notes non-blank here, and is turned into a space only at the end.
        if (form.field == AccountField::Notes && QString(value).remove(' ').isEmpty()) {
            value = QStringLiteral(" ");
        }
        fields << QLatin1String(form.prefix) + account.Key + value;
    }
    // Replacing over the joined text lets a pair form across the key and value boundary. For
    // example, Key "1\r" and Name "\nb" give "PA_Name_1\r\nb", which becomes "PA_Name_1{vbCrLf}b".
    return fields.join(W).replace(QChar(0x00A0), QLatin1Char(' ')).replace("\r\n", "{vbCrLf}");
}

}  // namespace

// Every Key and pair of pieces is compared with textByTheSteps, so AccountText must match joining
// first and replacing afterwards, for pairs split over parts too.
TEST(AccountTextWriter, ReplacesLineBreakPairsOverTheWholeText) {
    // Values that put a CR LF pair, or half of one, at either end of a field's parts.
    const auto pieces = std::to_array<QString>(
        {QString(), "\r", "\n", "\r\n", "\r\r\n\n", "a\r", "\nb", "\n\r", "\u00A0\r\n\u00A0", " "});
    for (const QString& key : {kKey, QStringLiteral("1\r"), QStringLiteral("\n2\r")}) {
        for (const QString& first : pieces) {
            for (const QString& second : pieces) {
                PassAcct account = bank();
                account.Key = key;
                account.Name = first;
                // Putting second before first lets a pair form only by concatenation, as "a\r"
                // followed by "\nb" becomes "a\r\nb".
                account.URL = second + first;
                account.Notes = second;
                account.DateModified = first + second;
                // CR and LF are shown by name so that a failure message stays readable.
                EXPECT_EQ(AccountText(account), textByTheSteps(account))
                    << qPrintable(QString(key + '|' + first + '|' + second)
                                      .replace('\r', "CR")
                                      .replace('\n', "LF"));
            }
        }
    }
}

// Hand-written account texts as deciphering gives them back.
TEST(AccountTextParser, ReadsHandWrittenTexts) {
    const QString k = kKey;
    const QString full = "PA_" + k + k + R + "PA_Name_" + k + "Bank" + R + "PA_URL_" + k + "u" + R +
                         "PA_UserName_" + k + "ann" + R + "PA_Password_" + k + "pw" + R +
                         "PA_Notes_" + k + "a{vbCrLf}b" + R + "PA_DateCreated_" + k + "c" + R +
                         "PA_DateModified_" + k + "m";
    // The expected record holds the password as the cipher returns it, and the notes with the
    // marker turned back into CR LF.
    const PassAcct expected{k, "Bank", "u", "ann", "E(pw)", "a\r\nb", "c", "m"};
    // Each case differs from expected in at most one field; with copies expected and sets that
    // field.
    const auto with = [&](AccountField field, const QString& value) {
        PassAcct a = expected;
        fieldOf(a, field) = value;
        return a;
    };
    struct Case {
        const char* what;
        QString text;
        PassAcct record;
    };
    // These cases fix the parser's rules. An unknown tag is skipped. A missing field stays empty.
    // A later field with the same tag overwrites an earlier one. A value ends at a second
    // delimiter. A missing or empty Key field falls back to the key in the name. Only in notes
    // does the marker become CR LF.
    const auto cases = std::to_array<Case>({
        {"in stored order", full, expected},
        {"in another order",
         "PA_DateModified_" + k + "m" + R + "PA_Notes_" + k + "a{vbCrLf}b" + R + "PA_Name_" + k +
             "Bank" + R + "PA_Password_" + k + "pw" + R + "PA_" + k + k + R + "PA_UserName_" + k +
             "ann" + R + "PA_DateCreated_" + k + "c" + R + "PA_URL_" + k + "u",
         expected},
        {"tags in any case",
         QString(full).replace("PA_URL_", "pa_url_").replace("PA_Name_", "PA_NAME_"), expected},
        {"an unknown tag", full + R + "PA_Colour_" + k + "red", expected},
        {"a missing field", QString(full).remove("PA_UserName_" + k + "ann" + R),
         with(AccountField::UserName, QString())},
        {"a second delimiter drops the rest", QString(full).replace("Bank", "Bank_" + k + "tail"),
         expected},
        {"the key's own field wins over the name",
         QString(full).replace("PA_" + k + k, "PA_" + k + "20991231235959"),
         with(AccountField::Key, QStringLiteral("20991231235959"))},
        {"no Key field takes the name's", QString(full).remove("PA_" + k + k + R), expected},
        {"an empty Key takes the name's", QString(full).replace("PA_" + k + k, "PA_" + k),
         expected},
        {"a later field of one tag wins", full + R + "PA_URL_" + k + "v",
         with(AccountField::URL, QStringLiteral("v"))},
        {"blank notes stay one blank", QString(full).replace("a{vbCrLf}b", " "),
         with(AccountField::Notes, QStringLiteral(" "))},
        {"line-break markers only in notes become line breaks",
         QString(full).replace("Bank", "B{vbCrLf}k"), with(AccountField::Name, "B{vbCrLf}k")},
        {"bars are only text", QString(full).replace("ann", "a|n|n"),
         with(AccountField::UserName, "a|n|n")},
    });
    for (const Case& c : cases) {
        MarkingCipher cipher;
        // kName supplies the delimiter, and every case holds a password, so the cipher must run
        // once.
        const std::optional<PassAcct> record = ParseAccountText(c.text, kName, cipher.fn());
        ASSERT_TRUE(record.has_value()) << c.what;
        EXPECT_EQ(*record, c.record) << c.what;
        EXPECT_EQ(cipher.calls, 1) << c.what;
    }
}

TEST(AccountTextParser, KeyDelimiterIsTheNameWithoutEveryPa) {
    EXPECT_EQ(KeyDelimiter(kName), "_" + kKey);
    // Every "pa" is removed regardless of case: "pa_12pA3" loses "pa" and "pA" and becomes "_123".
    EXPECT_EQ(KeyDelimiter(QStringLiteral("pa_12pA3")), QStringLiteral("_123"));
}

TEST(AccountTextParser, AnEmptyTextIsNoAccount) {
    MarkingCipher cipher;
    // An empty text returns nullopt rather than throwing.
    EXPECT_FALSE(ParseAccountText(QString(), kName, cipher.fn()).has_value());
}

// The first text has no Password field at all; the second has its tag and delimiter with nothing
// after them.
TEST(AccountTextParser, APasswordThatIsMissingOrEmptyStaysEmptyAndIsNotEnciphered) {
    for (const QString& text : {"PA_" + kKey + kKey + R + "PA_Name_" + kKey + "n",
                                "PA_" + kKey + kKey + R + "PA_Password_" + kKey}) {
        MarkingCipher cipher;
        const std::optional<PassAcct> record = ParseAccountText(text, kName, cipher.fn());
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->Password, QString());
        EXPECT_EQ(cipher.calls, 0);
    }
}

// A field that lacks "_" + key, is empty, or holds a different key must throw SubscriptOutOfRange.
// The message names kName and "field N of M", where M counts the parts split by R, and never shows
// the field's content.
TEST(AccountTextParser, AFieldWithoutItsDelimiterIsMalformedAndNamedByPlaceOnly) {
    const QString k = kKey;
    struct Case {
        const char* what;
        QString text;
        QString place;
    };
    // For example, a trailing R leaves an empty second part, giving "field 2 of 2"; text with no R
    // at all is a single part, "field 1 of 1".
    const auto cases = std::to_array<Case>({
        {"password without delimiter",
         "PA_" + k + k + R + "PA_Password_s3cret-20240305" + R + "PA_Name_" + k + "n",
         QStringLiteral("field 2 of 3")},
        {"another account's key", "PA_" + k + k + R + "PA_Name_20240101000000n",
         QStringLiteral("field 2 of 2")},
        {"an empty field", "PA_" + k + k + R + R + "PA_Name_" + k + "n",
         QStringLiteral("field 2 of 3")},
        {"a separator at the end", "PA_" + k + k + R, QStringLiteral("field 2 of 2")},
        {"no field at all holds it", QStringLiteral("garbage"), QStringLiteral("field 1 of 1")},
    });
    for (const Case& c : cases) {
        MarkingCipher cipher;
        try {
            (void)ParseAccountText(c.text, kName, cipher.fn());
            ADD_FAILURE() << c.what << ": parsed";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::SubscriptOutOfRange) << c.what;
            EXPECT_TRUE(e.description().contains(c.place)) << c.what << ": " << e.what();
            EXPECT_TRUE(e.description().contains(kName)) << c.what;
            EXPECT_FALSE(e.description().contains(QStringLiteral("s3cret"))) << c.what;
        }
        // No case may reach the cipher, including the first case, whose only password is the
        // malformed field.
        EXPECT_EQ(cipher.calls, 0) << c.what;
    }
}

TEST(AccountTextParser, AFailingEncipherEndsTheParse) {
    const PasswordCipher failing = [](const QString&) -> QString {
        throw AppError(ErrNum::TextTooLong, QStringLiteral("Encode"), QStringLiteral("too long"));
    };
    // Replacing W with R turns the written form into the form deciphering returns, so the parse
    // reaches the password and the thrown error escapes.
    EXPECT_THROW((void)ParseAccountText(AccountText(bank()).replace(W, R), kName, failing),
                 AppError);
}

namespace {

// Builds a minimal entry of Key, Name and Password fields, joined as deciphering returns them.
QString entry(const QString& key, const QString& name) {
    return "PA_" + key + key + R + "PA_Name_" + key + name + R + "PA_Password_" + key + "pw";
}

}  // namespace

// An empty entry adds nothing and raises nothing. A Key already held is refused with 35602, and so
// is "2024010100000a" after "2024010100000A", so Keys match regardless of letter case.
TEST(AccountLoadTest, KeepsGoodEntriesInOrderAndRefusesBadOnesAlone) {
    MarkingCipher cipher;
    AccountLoad load(cipher.fn());
    struct Entry {
        QString text;
        QString keyName;
        std::optional<qint32> error;
    };
    const auto entries = std::to_array<Entry>({
        {entry("20240101000001", "one"), "PA_20240101000001", std::nullopt},
        {QStringLiteral("PA_Name_x"), "PA_20240101000002", ErrNum::SubscriptOutOfRange},
        {QString(), "PA_20240101000003", std::nullopt},
        // Stored under a name of its own, but holding the Key of the first account.
        {"PA_20240101000004"
         "20240101000001" +
             R + "PA_Name_20240101000004dup",
         "PA_20240101000004", 35602},
        {entry("20240101000005", "five"), "PA_20240101000005", std::nullopt},
        {entry("2024010100000A", "A"), "PA_2024010100000A", std::nullopt},
        {entry("2024010100000a", "a"), "PA_2024010100000a", 35602},
    });
    for (const Entry& e : entries) {
        try {
            load.add(e.text, e.keyName);
            EXPECT_FALSE(e.error.has_value()) << qPrintable(e.keyName);
        } catch (const AppError& error) {
            // Wrapping the number in an optional makes an error on an entry expected to pass fail
            // the comparison too.
            EXPECT_EQ(std::optional<qint32>(error.number()), e.error) << qPrintable(e.keyName);
        }
    }
    std::vector<QString> names;
    for (const PassAcct& a : load.accounts()) {
        names.push_back(a.Name);
        EXPECT_EQ(a.Password, QStringLiteral("E(pw)"));
    }
    // Only the accepted entries remain, in the order they were added.
    EXPECT_EQ(names, (std::vector<QString>{"one", "five", "A"}));
    // take returns the records and leaves the load empty.
    EXPECT_EQ(load.take().size(), 3u);
    EXPECT_TRUE(load.accounts().empty());
    // Taking starts afresh: the Keys of the records taken are free again.
    EXPECT_NE(load.add(entry("20240101000001", "one"), "PA_20240101000001"), nullptr);
}
