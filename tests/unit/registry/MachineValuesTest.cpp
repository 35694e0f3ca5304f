/*
 * Tests machine-wide settings written with utSaveSetting and read with utGetSetting.
 * MachineStoreAt sets ARKELO_MACHINE_STORE for one scope to choose where that store lives, then
 * restores the variable. Each fixture builds a UtilFixture and a temporary folder, and points the
 * variable into that folder before any setting call. The cases cover case-insensitive names, text
 * cut at a NUL, defaults, stores that cannot be written, the default system path, and enciphered
 * settings that are read from the per-user store instead.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "TestSupport.h"
#include "core/CorruptData.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("Arkelo");
const QString kSection = QStringLiteral("SOFTWARE\\Vendor");
const QString kKey = QStringLiteral("InstallPath");

// Points the machine-wide store at a path of the test's own, and restores the variable after.
class MachineStoreAt {
public:
    // Remembers whether the variable was set at all, not just its text, so the destructor can tell
    // an unset variable from an empty one and put back either.
    explicit MachineStoreAt(const std::optional<QString>& path) {
        if (qEnvironmentVariableIsSet(kVariable)) {
            saved_ = qEnvironmentVariable(kVariable);
        }
        if (path) {
            qputenv(kVariable, QFile::encodeName(*path));
        } else {
            qunsetenv(kVariable);
        }
    }
    ~MachineStoreAt() {
        if (saved_) {
            qputenv(kVariable, QFile::encodeName(*saved_));
        } else {
            qunsetenv(kVariable);
        }
    }
    // Copies are refused because two owners would each restore the variable when destroyed.
    MachineStoreAt(const MachineStoreAt&) = delete;
    MachineStoreAt& operator=(const MachineStoreAt&) = delete;

private:
    static constexpr const char* kVariable = "ARKELO_MACHINE_STORE";
    std::optional<QString> saved_;
};

// Members are initialised in declaration order: root must exist before storePath reads its path,
// and storePath before machine points the variable at it.
class MachineValues : public ::testing::Test {
protected:
    UtilFixture f;
    QTemporaryDir root;
    // Folders that do not exist yet, as /var/lib/arkelo before the first write.
    QString storePath = root.path() + QStringLiteral("/var/lib/arkelo/machine.sqlite");
    MachineStoreAt machine{storePath};

    // The default is "fallback", so a default answer can be told apart from a stored empty text.
    QString get(const QString& key, const QString& fallback = QStringLiteral("fallback")) {
        return f.util().utGetSetting(kApp, kSection, key, fallback);
    }
    void save(const QString& key, const QString& value) {
        f.util().utSaveSetting(kApp, kSection, key, value);
    }
};

QString withNul(const QString& before, const QString& after) {
    return before + QChar(u'\0') + after;
}

}  // namespace

TEST_F(MachineValues, AbsentStoreAnswersTheDefaultAndCreatesNothing) {
    // With no default given, the answer is empty. Reading must not create the missing folders
    // under root.
    EXPECT_EQ(f.util().utGetSetting(kApp, kSection, kKey), QString());
    EXPECT_EQ(get(kKey), QStringLiteral("fallback"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/var")));
}

// The second save replaces the first. The read then matches app, section and key written in other
// letter cases.
TEST_F(MachineValues, SavedValueReadsBackUnderAnyCaseOfItsNames) {
    save(kKey, QStringLiteral("/opt/arkelo"));
    save(kKey, QStringLiteral("/opt/arkelo-2"));
    EXPECT_EQ(f.util().utGetSetting(QStringLiteral("ARKELO"), QStringLiteral("software\\VENDOR"),
                                    QStringLiteral("installpath")),
              QStringLiteral("/opt/arkelo-2"));
    // The per-user store is not touched.
    EXPECT_TRUE(f.store().GetAllSections(kApp).isEmpty());
    // The key path is the section, the value name the key, under the root key's name.
    const platform::SettingsStore machineStore(storePath);
    // "SOFTWARE\Vendor" plus "Arkelo" gives the key path "SOFTWARE\Vendor\Arkelo", and exactly one
    // value remains after the two saves.
    EXPECT_EQ(machineStore.GetAllSettings(QStringLiteral("HKEY_LOCAL_MACHINE"),
                                          QStringLiteral("SOFTWARE\\Vendor\\Arkelo")),
              (std::vector<platform::SettingPair>{{kKey, QStringLiteral("/opt/arkelo-2")}}));
}

TEST_F(MachineValues, StoredTextIsCutAtItsFirstNulAndEmptyGivesTheDefault) {
    struct Case {
        const char* name;
        QString stored;
        QString read;
    };
    // Each case is saved under a key named after the case. A NUL at the very start leaves nothing,
    // so that case reads like empty and gives the default. The Latin-1 characters must come back
    // unchanged.
    const std::vector<Case> cases = {
        {"plain", QStringLiteral("value"), QStringLiteral("value")},
        {"empty", QString(), QStringLiteral("fallback")},
        {"nulInside", withNul(QStringLiteral("before"), QStringLiteral("after")),
         QStringLiteral("before")},
        {"nulFirst", withNul(QString(), QStringLiteral("after")), QStringLiteral("fallback")},
        {"latin1", QStringLiteral("\u00A0\u00B6\u00D1\u00DE\u00F1"),
         QStringLiteral("\u00A0\u00B6\u00D1\u00DE\u00F1")},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.name);
        save(key, c.stored);
        EXPECT_EQ(get(key), c.read) << c.name;
    }
}

TEST_F(MachineValues, MissingValueBesideOthersGivesTheDefault) {
    save(kKey, QStringLiteral("/opt/arkelo"));
    EXPECT_EQ(get(QStringLiteral("Other")), QStringLiteral("fallback"));
    // Another application has no such value, and with no default given the answer is empty, even
    // though the same section and key hold a value under kApp.
    EXPECT_EQ(f.util().utGetSetting(QStringLiteral("OtherApp"), kSection, kKey), QString());
}

TEST_F(MachineValues, EncipheredTextIsKeptAsItIs) {
    // A fixed seed makes Encode repeatable. utGetSetting must hand back the cipher text unchanged,
    // and only Decode recovers the plain text.
    f.util().setMySeed(4242);
    QString plain = QStringLiteral("Tr0ub4dor & 3");
    const QString enciphered = f.util().Encode(plain);
    save(kKey, enciphered);
    const QString read = get(kKey);
    EXPECT_EQ(read, enciphered);
    EXPECT_EQ(f.util().Decode(read), QStringLiteral("Tr0ub4dor & 3"));
}

// Where the machine store cannot be written: the write is dropped without an error, reads give
// the default, and what is there stays as it was.
class UnwritableMachineStore : public ::testing::Test {
protected:
    // There is no MachineStoreAt member here: each case in the test points the variable at its own
    // broken path.
    UtilFixture f;
    QTemporaryDir root;

    // Writes the bytes straight into root and returns the full path. A failed open fails the test
    // but still returns the path.
    QString makeFile(const QString& name, const QByteArray& bytes) {
        QString path = root.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(UnwritableMachineStore, WritesFailSilentlyAndReadsGiveTheDefault) {
    // A plain file named lib blocks any path that needs lib to be a folder. The second file is
    // 4096 repeated bytes, not a database.
    const QString blocker = makeFile(QStringLiteral("lib"), "not a folder");
    const QString damaged = makeFile(QStringLiteral("damaged.sqlite"), QByteArray(4096, '\x5a'));
    struct Case {
        const char* name;
        QString storePath;
    };
    const std::vector<Case> cases = {
        {"fileInPlaceOfTheFolder", blocker + QStringLiteral("/arkelo/machine.sqlite")},
        {"folderInPlaceOfTheFile", root.path()},
        {"notADatabase", damaged},
    };
    // The MachineStoreAt lives for one pass of the loop, so the variable is restored before the
    // next case points it elsewhere.
    for (const auto& c : cases) {
        const MachineStoreAt machine(c.storePath);
        EXPECT_NO_THROW(f.util().utSaveSetting(kApp, kSection, kKey, QStringLiteral("v")))
            << c.name;
        EXPECT_EQ(f.util().utGetSetting(kApp, kSection, kKey, QStringLiteral("fallback")),
                  QStringLiteral("fallback"))
            << c.name;
    }
    // Afterwards, the damaged file must hold exactly its 4096 bytes, and root must hold only the
    // two planted files, with no new folder or side file.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(4096, '\x5a'));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("damaged.sqlite"), QStringLiteral("lib")}));
}

// With the variable unset, the default path is used. Comparing existence before and after keeps
// the test valid whether or not the folder was already there.
TEST(MachineStoreDefaultPath, AReadDoesNotCreateTheSystemFolder) {
    const UtilFixture f;
    const MachineStoreAt machine(std::nullopt);
    const QString path = platform::defaultMachineStorePath();
    ASSERT_EQ(path, QStringLiteral("/var/lib/arkelo/machine.sqlite"));
    const bool existed = QFileInfo::exists(QStringLiteral("/var/lib/arkelo"));
    goUtil->utGetSetting(kApp, kSection, kKey);
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("/var/lib/arkelo")), existed);
}

// The machine store points at a file in root that never exists, so the test can show that
// enciphered reads and writes leave it alone.
class EncipheredSettings : public ::testing::Test {
protected:
    UtilFixture f;
    QTemporaryDir root;
    MachineStoreAt machine{root.path() + QStringLiteral("/machine.sqlite")};
    const QString app = QStringLiteral("arkelo");
    const QString section = QStringLiteral("ann_SECURITY");
};

// The value saved under PASSWORD is found as "password". A missing name gives the default when one
// is passed, and empty otherwise.
TEST_F(EncipheredSettings, ReadComesFromThePerUserStore) {
    modUtil::SaveCryptSetting(app, section, QStringLiteral("PASSWORD"), QStringLiteral("s3cret"));
    EXPECT_EQ(f.util().utGetCryptSetting(app, section, QStringLiteral("password")),
              QStringLiteral("s3cret"));
    EXPECT_EQ(f.util().utGetCryptSetting(app, section, QStringLiteral("MISSING"),
                                         QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_EQ(f.util().utGetCryptSetting(app, section, QStringLiteral("MISSING")), QString());
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/machine.sqlite")));
}

TEST_F(EncipheredSettings, TamperedValueKeepsTheCorruptDataSignal) {
    modUtil::SaveCryptSetting(app, section, QStringLiteral("PASSWORD"), QStringLiteral("s3cret"));
    const auto entries = f.store().GetAllSettings(app, section);
    ASSERT_EQ(entries.size(), 1U);
    const auto& [name, value] = entries.front();
    // The only stored entry is rewritten with withChangedCheckDigit's form of its value, straight
    // through the per-user store, bypassing the cipher.
    f.store().SaveSetting(app, section, name, withChangedCheckDigit(value));
    try {
        f.util().utGetCryptSetting(app, section, QStringLiteral("PASSWORD"));
        FAIL() << "a tampered value was deciphered";
    } catch (const AppError& e) {
        // The error must carry IntegrityFailed, and its description must still be recognised by
        // CorruptData::IsSignal even after the clsUtil prefix is wrapped around the modUtil chain.
        EXPECT_EQ(e.number(), ErrNum::IntegrityFailed);
        EXPECT_TRUE(CorruptData::IsSignal(e.description())) << e.what();
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("\r\narkelo.clsUtil: Error in Public Function utGetCryptSetting:  Desc: "
                           "arkelo\r\nmodUtil\r\nPublic Function GetCryptSetting\r\n")))
            << e.what();
    }
    // A failed read changes nothing: the tampered text is still what the store holds.
    EXPECT_EQ(f.store().GetAllSettings(app, section).front().second, withChangedCheckDigit(value));
}
