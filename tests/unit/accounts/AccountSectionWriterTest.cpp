/*
 * Checks accounts::ReplaceAllAccounts against replacing the accounts literally, step by step. Each
 * WriteCase writes the same starting entries into two sections, then replaces them literally in
 * one and with the writer in the other. The deciphered contents must match, every account name
 * must be enciphered afresh, and every other entry must keep its stored form. Further tests check
 * the stored name and its length, and that a name that fails to decipher or a text that fails to
 * encipher leaves the section as it was. A last test checks that GetCryptSetting look-ups follow a
 * replacement but not a failed one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SectionBuilder.h"
#include "TestSupport.h"
#include "accounts/AccountSectionReader.h"
#include "accounts/AccountSectionWriter.h"
#include "core/TextCipher.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

using accounts::AccountToSave;

const QString kLiteral = QStringLiteral("ann_SECURITY");
const QString kWriter = QStringLiteral("bob_SECURITY");

// Keys are "2024010112" plus i as four zero-padded digits, so numbered(2, 98) gives keys ending
// 0098 and 0099 with texts "account text 98 with notes" and "account text 99 with notes".
std::vector<AccountToSave> numbered(int count, int from = 0) {
    std::vector<AccountToSave> list;
    for (int i = from; i < from + count; ++i) {
        list.push_back({QStringLiteral("2024010112%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("account text %1 with notes").arg(i)});
    }
    return list;
}

// Settings and accounts interleaved, with one account name in lower case and a bare "PA" that has
// no key after the prefix.
void settingsAndAccounts(SectionBuilder& b) {
    b.entry(QStringLiteral("USER_NAME"), QStringLiteral("ann"));
    b.entry(QStringLiteral("PA_20240101120001"), QStringLiteral("old account 1"));
    b.entry(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    b.entry(QStringLiteral("pa_20240101120002"), QStringLiteral("old lower-case account"));
    b.entry(QStringLiteral("PA"), QStringLiteral("no account"));
    b.entry(QStringLiteral("LOCK_APP_MIN"), QStringLiteral("15"));
}

// The section as every save leaves it: the accounts after every other entry.
void settingsThenAccounts(SectionBuilder& b) {
    b.entry(QStringLiteral("USER_NAME"), QStringLiteral("ann"));
    b.entry(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    for (const auto& a : numbered(5, 100)) {
        // AccountToSave keys carry no prefix, so PA_ is added here, as the writer test below also
        // does.
        b.entry(QStringLiteral("PA_") + a.key, a.text);
    }
}

struct WriteCase {
    const char* what;
    std::function<void(SectionBuilder&)> fill;
    std::vector<AccountToSave> accounts;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.what;
}

class WriterMatchesTheWritingSteps : public ::testing::TestWithParam<WriteCase> {
protected:
    UtilFixture f;
};

TEST_P(WriterMatchesTheWritingSteps, OnTheSameSection) {
    SectionBuilder b;
    GetParam().fill(b);
    b.write(f.util(), kLiteral);
    b.write(f.util(), kWriter);
    const auto before = f.store().GetAllSettings(kApp, kWriter);

    // The literal replacement runs first, then restartUtil, then the writer on its own copy of the
    // same entries.
    replaceLiterally(kLiteral, GetParam().accounts);
    restartUtil();
    accounts::ReplaceAllAccounts(*goUtil, kWriter, GetParam().accounts);

    EXPECT_EQ(deciphered(kWriter), deciphered(kLiteral));
    // Every account is enciphered afresh; the other entries keep their stored form.
    for (const auto& entry : f.store().GetAllSettings(kApp, kWriter)) {
        const QString& name = entry.first;
        // Stored names are compared in their enciphered form. A name found before the write must
        // be a non-account, and an account name must be new even when its key was already stored.
        const bool old = std::any_of(before.begin(), before.end(),
                                     [&](const auto& pair) { return pair.first == name; });
        const QString plain = goUtil->Decode(name);
        EXPECT_EQ(old, !plain.startsWith(QStringLiteral("PA_"), Qt::CaseInsensitive))
            << qPrintable(plain);
    }
}

const std::vector<WriteCase> kWriteCases = {
    {"an absent section", [](SectionBuilder&) {}, numbered(3)},
    {"settings and accounts, replaced", settingsAndAccounts, numbered(4)},
    {"settings and accounts, all removed", settingsAndAccounts, {}},
    {"keys repeated in another case",
     settingsAndAccounts,
     {{QStringLiteral("a1"), QStringLiteral("first")},
      {QStringLiteral("b2"), QStringLiteral("second")},
      {QStringLiteral("A1"), QStringLiteral("replaces the first")},
      {QStringLiteral("20240101120001"), QStringLiteral("an old key again")}}},
    {"accounts last, fewer written back", settingsThenAccounts, numbered(3)},
    {"accounts last, more written back", settingsThenAccounts, numbered(7, 98)},
    {"accounts last, all removed", settingsThenAccounts, {}},
    {"accounts last, keys repeated",
     settingsThenAccounts,
     {{QStringLiteral("b2"), QStringLiteral("first")},
      {QStringLiteral("20240101120100"), QStringLiteral("an old key again")},
      {QStringLiteral("B2"), QStringLiteral("replaces the first")}}},
    {"numbered keys, one of them twice",
     settingsAndAccounts,
     {{QStringLiteral("20240101120001"), QStringLiteral("first")},
      {QStringLiteral("20240101120009"), QStringLiteral("second")},
      {QStringLiteral("20240101120001"), QStringLiteral("replaces the first")}}},
    {"texts that trimming and escaping change",
     [](SectionBuilder&) {},
     {{QStringLiteral("1"), QStringLiteral("   ")},
      {QStringLiteral("2"), QString()},
      {QStringLiteral("3"), QStringLiteral("  blanks \u00A0 and \u00F1\u00D1\u00B6 inside  ")},
      {QStringLiteral("4"), QStringLiteral("line\r\nbreak")}}},
    {"keys with markers, long enough to go unpadded",
     [](SectionBuilder&) {},
     {{QStringLiteral("x\u00DE\u00F1y"), QStringLiteral("marked")},
      {QStringLiteral("ABCDEFGHIJKLMNO\u00DE\u00F1Z"), QStringLiteral("cut short one")},
      {QStringLiteral("ABCDEFGHIJKLMNO\u00DE\u00F1Z"), QStringLiteral("cut short two")},
      {QStringLiteral("ABCDEFGHIJKLMNO"), QStringLiteral("replaces the first cut one")},
      {QStringLiteral("x\u00DE\u00F1Y"), QStringLiteral("replaces marked")}}},
    {"hundreds of accounts over hundreds",
     [](SectionBuilder& b) {
         // Replaces 300 stored accounts, keys 100 to 399, with 400 accounts, keys 0 to 399.
         for (const auto& a : numbered(300, 100)) {
             b.entry(QStringLiteral("PA_") + a.key, a.text);
         }
     },
     numbered(400)},
};

INSTANTIATE_TEST_SUITE_P(Sections, WriterMatchesTheWritingSteps, ::testing::ValuesIn(kWriteCases));

class AccountSectionWriter : public ::testing::Test {
protected:
    UtilFixture f;
    const QString kSection = QStringLiteral("ann_SECURITY");
};

TEST_F(AccountSectionWriter, StoresWhatSaveCryptSettingStores) {
    const std::vector<AccountToSave> list = numbered(50);
    accounts::ReplaceAllAccounts(f.util(), kSection, list);

    const auto entries = f.store().GetAllSettings(kApp, kSection);
    // On an absent section, the writer stores one entry per account and nothing else.
    ASSERT_EQ(entries.size(), list.size());
    std::vector<std::pair<QString, QString>> handed;
    accounts::ReadAccountSection(f.util(), kSection, [&](const QString& text, const QString& key) {
        handed.emplace_back(key, text);
    });
    ASSERT_EQ(handed.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const QString key = QStringLiteral("PA_") + list[i].key;
        // Every stored name is 231 characters long. Deciphered, it is the 17-character "PA_" plus
        // key, then the marker and "A": 20 characters.
        EXPECT_EQ(entries[i].first.size(), 231);
        EXPECT_EQ(f.util().Decode(entries[i].first), key + QStringLiteral("\u00DE\u00F1A"));
        EXPECT_EQ(handed[i], std::pair(key, list[i].text));
        // The key is looked up in lower case and still finds the text, so look-ups ignore case.
        EXPECT_EQ(modUtil::GetCryptSetting(kApp, kSection, key.toLower()), list[i].text);
    }
}

TEST_F(AccountSectionWriter, AnUndecipheredNameLeavesTheSectionAsItWas) {
    SectionBuilder b;
    settingsAndAccounts(b);
    b.badName();
    // This account lies behind the undeciphered name.
    b.entry(QStringLiteral("PA_20240101120003"), QStringLiteral("behind the damage"));
    b.write(f.util(), kSection);
    const auto before = f.store().GetAllSettings(kApp, kSection);

    try {
        accounts::ReplaceAllAccounts(f.util(), kSection, numbered(3));
        ADD_FAILURE() << "the damaged name went unnoticed";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Decode")))
            << qPrintable(e.description());
    }
    // The writer failed before changing anything: every stored entry is as it was.
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection), before);

    // Step by step, the accounts before the damage would be gone with nothing written.
    replaceLiterally(kSection, numbered(3));
    // The literal steps remove the two accounts from settingsAndAccounts and then stop at the bad
    // name, so two entries are gone.
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection).size(), before.size() - 2);
}

TEST_F(AccountSectionWriter, AnAccountThatCannotBeEncipheredLeavesTheSectionAsItWas) {
    SectionBuilder b;
    settingsAndAccounts(b);
    b.write(f.util(), kSection);
    const auto before = f.store().GetAllSettings(kApp, kSection);

    std::vector<AccountToSave> list = numbered(20);
    // Account 15's text is one character over maxPaddedLength, so enciphering fails partway
    // through the list.
    list[15].text = QString(TextCipher::maxPaddedLength() + 1, QLatin1Char('x'));
    try {
        accounts::ReplaceAllAccounts(f.util(), kSection, list);
        ADD_FAILURE() << "the text too long was saved";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Public Sub SaveCryptSetting")))
            << qPrintable(e.description());
    }
    // Although 15 accounts could have been written, none were.
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection), before);
}

}  // namespace

namespace {

// The key finder remembers the names it deciphered; what the writer removes and adds must show
// at once, and what a failed replacement did must not.
TEST(AccountSectionWriterLookUps, EncipheredReadsFollowTheReplacement) {
    UtilFixture f;
    const QString section = QStringLiteral("ann_SECURITY");
    // Returns "default" when no stored name deciphers to key.
    const auto get = [&](const QString& key) {
        return modUtil::GetCryptSetting(kApp, section, key, QStringLiteral("default"));
    };
    modUtil::SaveCryptSetting(kApp, section, QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    modUtil::SaveCryptSetting(kApp, section, QStringLiteral("PA_old"), QStringLiteral("old one"));
    ASSERT_EQ(get(QStringLiteral("PA_old")), QStringLiteral("old one"));

    accounts::ReplaceAllAccounts(f.util(), section,
                                 {{QStringLiteral("new"), QStringLiteral("new one")}});
    // PA_old was removed, so the look-up falls back to the default instead of a remembered name.
    EXPECT_EQ(get(QStringLiteral("PA_old")), QStringLiteral("default"));
    EXPECT_EQ(get(QStringLiteral("PA_new")), QStringLiteral("new one"));
    EXPECT_EQ(get(QStringLiteral("PASSWORD")), QStringLiteral("secret"));

    // The first account can be enciphered and the second cannot, so the whole replacement must
    // fail. PA_new stays, and PA_other never appears.
    std::vector<AccountToSave> failing = {
        {QStringLiteral("other"), QStringLiteral("x")},
        {QStringLiteral("long"), QString(TextCipher::maxPaddedLength() + 1, QLatin1Char('x'))}};
    EXPECT_THROW(accounts::ReplaceAllAccounts(f.util(), section, failing), AppError);
    EXPECT_EQ(get(QStringLiteral("PA_new")), QStringLiteral("new one"));
    EXPECT_EQ(get(QStringLiteral("PA_other")), QStringLiteral("default"));
}

}  // namespace
