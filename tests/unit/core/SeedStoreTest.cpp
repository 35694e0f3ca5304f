/*
 * Tests how clsUtil makes and keeps the installation seed. The first cipher call on a store
 * without one writes section SECURITY with eleven entries: SECURITY_SEED and ten decoys,
 * SECURITY_SEED1 to SECURITY_SEED10. Each name and value there is enciphered under a second-level
 * seed, which is itself deciphered from a built-in text under the built-in seed. The helpers
 * decipher with TextCipher directly, so the tests read the section without going through clsUtil.
 * The tests cover reuse on the next run, replacing an unusable seed only while no user data
 * exists, leaving damaged sections untouched, forgetting a rolled-back seed, and in-range
 * overrides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "TestSupport.h"
#include "core/CipherConstants.h"
#include "core/TextBlanks.h"
#include "core/TextCipher.h"
#include "core/modUtil.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSecurity = QStringLiteral("SECURITY");

// This reverses enciphering: read the pieces, undo the quarter shuffle, trim the padding. It
// raises AppError on text that was not enciphered under `seed`.
QString plainUnder(const QString& encrypted, qint32 seed) {
    return TrimBlanks(TextCipher::quarterShuffle(TextCipher::readPieces(encrypted, seed), false));
}

qint32 secondLevelSeed() {
    return plainUnder(CipherConstants::builtInSeedText(), CipherConstants::kBuiltInSeed).toInt();
}

// The section "SECURITY" deciphered: plain key (cut at the marker) to plain value.
std::map<QString, QString> securityEntries(platform::SettingsStore& store) {
    // Every key here is under 18 characters, so each name carries the marker and the truncate
    // never receives -1.
    std::map<QString, QString> entries;
    for (const auto& [name, value] : store.GetAllSettings(kApp, kSecurity)) {
        QString key = plainUnder(name, secondLevelSeed());
        key.truncate(key.lastIndexOf(QStringLiteral("\u00DE\u00F1")));
        entries[key] = plainUnder(value, secondLevelSeed());
    }
    return entries;
}

// A stored value enciphered under the second-level seed, as the bootstrap writes it.
QString underSecondLevel(const QString& plain) {
    // The forward shuffle and fresh random pieces, the mirror of `plainUnder`.
    SecureRandomSource random;
    return TextCipher::buildPieces(TextCipher::quarterShuffle(plain, true), secondLevelSeed(),
                                   random);
}

// Leaves SECURITY with just the seed's entry, holding whatever raw value is given; it need not be
// enciphered.
void storeSeedValue(platform::SettingsStore& store, const QString& storedValue) {
    store.DeleteSection(kApp, kSecurity);
    store.SaveSetting(kApp, kSecurity,
                      underSecondLevel(modUtil::PaddedKeyName(QStringLiteral("SECURITY_SEED"))),
                      storedValue);
}

qint32 installationSeed(platform::SettingsStore& store) {
    // `at` throws if the section has no SECURITY_SEED entry.
    return securityEntries(store).at(QStringLiteral("SECURITY_SEED")).toInt();
}

}  // namespace

TEST(SeedStore, FirstCipherCallOnEmptyStoreMakesTheInstallationSeed) {
    UtilFixture f;
    QString plain = QStringLiteral("first");
    const QString encrypted = f.util().Encode(plain);

    const auto entries = securityEntries(f.store());
    // One seed and ten decoys.
    ASSERT_EQ(entries.size(), 11u);
    const qint32 seed = installationSeed(f.store());
    EXPECT_TRUE(TextCipher::isValidSeed(seed));
    EXPECT_EQ(plainUnder(encrypted, seed), QStringLiteral("first"));
    for (int i = 1; i <= 10; ++i) {
        const QString decoy = entries.at(QStringLiteral("SECURITY_SEED") + QString::number(i));
        EXPECT_TRUE(TextCipher::isValidSeed(decoy.toInt())) << i;
    }
    // The section is enciphered under the second-level seed only.
    const auto [name, value] = f.store().GetAllSettings(kApp, kSecurity).front();
    EXPECT_THROW(plainUnder(name, seed), AppError);
    EXPECT_THROW(plainUnder(value, seed), AppError);
    // The bootstrap leaves the override outside the valid range.
    EXPECT_FALSE(TextCipher::isValidSeed(f.util().MySeed()));
}

TEST(SeedStore, DecodeAsFirstCallAlsoBootstraps) {
    UtilFixture f;
    // Decoding an empty text fails, but the bootstrap has already run by then.
    EXPECT_THROW(f.util().Decode(QString()), AppError);
    EXPECT_EQ(securityEntries(f.store()).size(), 11u);
}

TEST(SeedStore, NextRunKeepsTheSeedAndRewritesEveryEntry) {
    TempStore temp;
    ProgramInfo program{kApp, temp.dir.path()};
    QString encrypted;
    std::vector<platform::SettingPair> before;
    {
        // The first run ends at this brace, before a second one opens the same store.
        clsUtil run(*temp.store, program);
        encrypted = run.Encode(QStringLiteral("kept across runs"));
        before = temp.store->GetAllSettings(kApp, kSecurity);
    }
    const qint32 seed = installationSeed(*temp.store);
    clsUtil next(*temp.store, program);
    EXPECT_EQ(next.Decode(encrypted), QStringLiteral("kept across runs"));
    EXPECT_EQ(installationSeed(*temp.store), seed);
    const auto after = temp.store->GetAllSettings(kApp, kSecurity);
    ASSERT_EQ(after.size(), 11u);
    for (const auto& [oldName, oldValue] : before) {
        for (const auto& [newName, newValue] : after) {
            // Each run rewrites every entry with fresh pieces, so no old name or value stays.
            EXPECT_NE(oldName, newName);
            EXPECT_NE(oldValue, newValue);
        }
    }
}

TEST(SeedStore, UnusableSeedIsReplacedWhileNoUsersExist) {
    const qint32 below = CipherConstants::kSeedMin - 1;
    const qint32 above = CipherConstants::kSeedMax + 1;
    // Each of these is unusable as a seed: nothing, a raw "0", an enciphered 0, and values one
    // below and one above the range.
    const QString cases[] = {QString(), QStringLiteral("0"), underSecondLevel(QStringLiteral("0")),
                             underSecondLevel(QString::number(below)),
                             underSecondLevel(QString::number(above))};
    for (const QString& stored : cases) {
        UtilFixture f;
        storeSeedValue(f.store(), stored);
        f.util().Encode(QStringLiteral("x"));
        EXPECT_TRUE(TextCipher::isValidSeed(installationSeed(f.store())));
        EXPECT_EQ(securityEntries(f.store()).size(), 11u);
    }
}

TEST(SeedStore, NoNewSeedWhileUserDataIsOnRecord) {
    struct Record {
        const char* what;
        std::function<void(platform::SettingsStore&)> write;
    };
    // Each kind of user data on record blocks a new seed. The last case shows the "_SECURITY"
    // suffix is matched in any case.
    const std::vector<Record> records = {
        {"a users list",
         [](platform::SettingsStore& s) {
             s.SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"),
                           QStringLiteral("alice"));
         }},
        {"a user's security section behind an emptied users list",
         [](platform::SettingsStore& s) {
             s.SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"), QString());
             s.SaveSetting(kApp, QStringLiteral("alice_SECURITY"), QStringLiteral("stored name"),
                           QStringLiteral("stored value"));
         }},
        {"a user's security section, spelt in other case, without a users list",
         [](platform::SettingsStore& s) {
             s.SaveSetting(kApp, QStringLiteral("Bob_security"), QStringLiteral("stored name"),
                           QStringLiteral("stored value"));
         }},
    };
    const QStringList seeds = {QString(), QStringLiteral("0"),
                               underSecondLevel(QString::number(CipherConstants::kSeedMax + 1))};
    for (const Record& record : records) {
        for (const QString& stored : seeds) {
            UtilFixture f;
            record.write(f.store());
            storeSeedValue(f.store(), stored);
            const auto before = f.store().GetAllSettings(kApp, kSecurity);
            try {
                f.util().Encode(QStringLiteral("x"));
                ADD_FAILURE() << record.what << ": a new seed was made";
            } catch (const AppError& e) {
                // The call fails with SeedMissingWithUsers, and SECURITY stays exactly as it was.
                EXPECT_EQ(e.number(), ErrNum::SeedMissingWithUsers) << record.what;
                EXPECT_TRUE(e.description().contains(QStringLiteral("GetSecSeed")));
            }
            EXPECT_EQ(f.store().GetAllSettings(kApp, kSecurity), before) << record.what;
        }
    }
}

// An empty users list, a general section and an emptied security section hold nothing a new seed
// could make unreadable.
TEST(SeedStore, SectionsThatHoldNoSecretsAllowANewSeed) {
    UtilFixture f;
    f.store().SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"), QString());
    f.store().SaveSetting(kApp, QStringLiteral("alice_GENERAL"), QStringLiteral("User_FIRST_NAME"),
                          QStringLiteral("Alice"));
    // A security section whose last entry was deleted: nothing in it could become unreadable.
    f.store().SaveSetting(kApp, QStringLiteral("bob_SECURITY"), QStringLiteral("k"),
                          QStringLiteral("v"));
    f.store().DeleteSetting(kApp, QStringLiteral("bob_SECURITY"), QStringLiteral("k"));
    ASSERT_TRUE(f.store().GetAllSections(kApp).contains(QStringLiteral("bob_SECURITY")));
    f.util().Encode(QStringLiteral("x"));
    EXPECT_TRUE(TextCipher::isValidSeed(installationSeed(f.store())));
}

TEST(SeedStore, MissingSectionWithUserDataTakesTheCorruptDataPath) {
    const QStringList usersLists = {QStringLiteral("alice"), QString()};
    for (const QString& users : usersLists) {
        UtilFixture f;
        f.store().SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"), users);
        f.store().SaveSetting(kApp, QStringLiteral("alice_SECURITY"), QStringLiteral("anything"),
                              QStringLiteral("value"));
        try {
            modUtil::GetCryptSetting(kApp, QStringLiteral("alice_SECURITY"),
                                     QStringLiteral("PASSWORD"), QStringLiteral("default"));
            ADD_FAILURE() << "the failing bootstrap was swallowed";
        } catch (const AppError& e) {
            EXPECT_TRUE(
                e.description().contains(QStringLiteral("Public Function GetCryptSetting")));
        }
        // The failed bootstrap wrote nothing to SECURITY.
        EXPECT_TRUE(f.store().GetAllSettings(kApp, kSecurity).empty());
    }
}

TEST(SeedStore, DamagedSecuritySectionFailsAndIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(platform::SettingsStore&)> damage;
    };
    const Case cases[] = {
        {"seed value fails the integrity test",
         [](platform::SettingsStore& s) {
             const QString value =
                 withChangedCheckDigit(underSecondLevel(QStringLiteral("300000")));
             storeSeedValue(s, value);
         }},
        {"seed value is not a number",
         [](platform::SettingsStore& s) {
             storeSeedValue(s, underSecondLevel(QStringLiteral("twelve")));
         }},
        {"a stored name does not decipher",
         [](platform::SettingsStore& s) {
             s.SaveSetting(kApp, kSecurity, QStringLiteral("not enciphered"), QStringLiteral("1"));
         }},
    };
    for (const Case& c : cases) {
        UtilFixture f;
        c.damage(f.store());
        const auto before = f.store().GetAllSettings(kApp, kSecurity);
        EXPECT_THROW(f.util().Encode(QStringLiteral("x")), AppError) << c.what;
        // The damaged section is left as it was, byte for byte.
        EXPECT_EQ(f.store().GetAllSettings(kApp, kSecurity), before) << c.what;
        // Nothing is kept of a failed bootstrap: the next call tries again and fails again.
        EXPECT_THROW(f.util().Encode(QStringLiteral("x")), AppError) << c.what;
    }
}

TEST(SeedStore, SeedOfARolledBackBootstrapIsForgotten) {
    UtilFixture f;
    QString first;
    {
        // The transaction is not committed, so it is rolled back at the brace.
        platform::SettingsStore::Transaction outer(f.store());
        first = f.util().Encode(QStringLiteral("lost with the transaction"));
    }  // rolled back: the seed under which `first` was made never landed
    ASSERT_TRUE(f.store().GetAllSettings(kApp, kSecurity).empty());

    // This call bootstraps again and writes a seed that lands in the store.
    const QString kept = f.util().Encode(QStringLiteral("kept"));
    ASSERT_EQ(securityEntries(f.store()).size(), 11u);
    // A new run that reads only the stored seed deciphers `kept`, so the forgotten seed played no
    // part.
    clsUtil nextRun(f.store(), ProgramInfo{kApp, f.appDir.path()});
    EXPECT_EQ(nextRun.Decode(kept), QStringLiteral("kept"));
}

TEST(SeedStore, OverrideInsideTheRangeIsTheSeedItself) {
    UtilFixture f;
    // An override inside the range is used as the seed itself, with no bootstrap and nothing
    // written.
    f.util().setMySeed(CipherConstants::kSeedMin);
    const QString encrypted = f.util().Encode(QStringLiteral("own seed"));
    EXPECT_TRUE(f.store().GetAllSettings(kApp, kSecurity).empty());
    EXPECT_EQ(plainUnder(encrypted, CipherConstants::kSeedMin), QStringLiteral("own seed"));
    EXPECT_EQ(f.util().Decode(encrypted), QStringLiteral("own seed"));
}
