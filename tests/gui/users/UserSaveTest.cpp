/*
 * Tests the Preferences screen's save of a user, which the fixture reaches through
 * goUtil->utEnterUserPass, by reading the settings store and the tray's session afterwards.
 * createUser builds users from enciphered and plain settings plus a list entry, save runs the code
 * under test, and crypt, pairs, keySet and snapshot read the outcome back. saveCrypt and crypt set
 * the seed from modUtil::TickSeed before every enciphered write or read. FailedSaveTest makes
 * chosen SQLite writes abort through failWritesOf and expects the whole store and the session
 * unchanged. Two further tests cover a caller's own transaction and a missing session.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <ostream>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "UsersTestSupport.h"
#include "core/CorruptData.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

// Every section lives under this application name, and the failed-save error description is
// expected to begin with it.
const QString kApp = QStringLiteral("arkelo");
const QString kSecurity = QStringLiteral("_SECURITY");
const QString kGeneral = QStringLiteral("_GENERAL");
const QString kFormPosn = QStringLiteral("_FORM_POSN");
// Default returned for a missing key, so an absent value never equals any expected value.
const QString kAbsent = QStringLiteral("<absent>");
// Password accounts of every user made here, with their stored records.
const std::vector<std::pair<QString, QString>> kAccounts = {
    {QStringLiteral("Bank"), QStringLiteral("bank record")},
    {QStringLiteral("Mail"), QStringLiteral("mail record")}};

class UserSaveTest : public ::testing::Test {
protected:
    // Every test starts with "admin" logged on in the tray and the Preferences form loaded; tests
    // needing another logged-on user overwrite tray->userName.
    UserSaveTest() {
        // The seed is in place before anything is compared.
        goUtil->Encode(QStringLiteral("warm up"));
        screen.Load();
        tray->userName = QStringLiteral("admin");
        // The tray holds the password in encoded form, so tests compare it through Decode.
        tray->password = goUtil->Encode(QStringLiteral("admin pw"));
    }

    void saveCrypt(const QString& section, const QString& key, const QString& value) {
        // The seed is reset before each enciphered write, and crypt does the same before each
        // read.
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        modUtil::SaveCryptSetting(kApp, section, key, value);
    }
    QString crypt(const QString& section, const QString& key) {
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        return modUtil::GetCryptSetting(kApp, section, key, kAbsent);
    }
    // The stored (enciphered) name under which `key` lives.
    static QString storedName(const QString& section, const QString& key) {
        // Tests use this stored name to read an account's raw value directly, bypassing the
        // deciphering in crypt.
        return modUtil::GetCryptKey(section, key);
    }

    // Every user's sections and the list go; the seed stays.
    void removeUsers() {
        for (const QString& section : util.store().GetAllSections(kApp)) {
            // The whole name is compared ignoring case, so only the seed's own section survives;
            // "bob_SECURITY" and the USERS list are deleted.
            if (section.compare(QStringLiteral("SECURITY"), Qt::CaseInsensitive) != 0) {
                util.store().DeleteSection(kApp, section);
            }
        }
    }

    // A listed user with a password, accounts, names and, when asked, a window placement.
    void createUser(const QString& name, bool withFormPosn = true) {
        auto& store = util.store();
        // Three fixed keys plus one per account give 3 + 2 = 5 enciphered pairs, the count the
        // rename and new-spelling tests expect.
        saveCrypt(name + kSecurity, QStringLiteral("USER_NAME"), name);
        saveCrypt(name + kSecurity, QStringLiteral("PASSWORD"), name + QStringLiteral(" pw"));
        saveCrypt(name + kSecurity, QStringLiteral("IS_ADMIN"), QStringLiteral("False"));
        for (const auto& [key, record] : kAccounts) {
            saveCrypt(name + kSecurity, key, record);
        }
        // The _GENERAL and _FORM_POSN entries are written in plain text, so the rename test can
        // compare them pair for pair.
        store.SaveSetting(kApp, name + kGeneral, QStringLiteral("User_FIRST_NAME"),
                          QStringLiteral("First"));
        store.SaveSetting(kApp, name + kGeneral, QStringLiteral("User_LAST_NAME"),
                          QStringLiteral("Last"));
        store.SaveSetting(kApp, name + kGeneral, QStringLiteral("NAV_SCREEN_POS"),
                          QStringLiteral("RIGHT"));
        if (withFormPosn) {
            store.SaveSetting(kApp, name + kFormPosn, QStringLiteral("frmPreferences"),
                              QStringLiteral("1200,1500,9000,7000,0"));
        }
        // The user is listed only after all of its sections are written.
        goUtil->utAddUserAccount(name);
    }

    // The Preferences screen's save of `name` (renamed from `oldName` when given).
    void save(const QString& name, const QString& password, const QString& oldName = QString()) {
        // An empty oldName is a save of a new user or of the same name; a non-empty one is a
        // rename.
        goUtil->utEnterUserPass(name + kSecurity, name, &passBox, &screen, oldName, true, name,
                                password);
    }

    std::optional<AppError> failedSave(const QString& name, const QString& password,
                                       const QString& oldName = QString()) {
        // An AppError is returned instead of propagating, and std::nullopt means the save
        // succeeded, which the caller's ASSERT then reports.
        try {
            save(name, password, oldName);
        } catch (const AppError& e) {
            return e;
        }
        return std::nullopt;
    }

    [[nodiscard]] QString keySet() const {
        // The user list as one string, names joined by '|' as in "alice|bob".
        return util.temp.store->GetSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"),
                                           kAbsent);
    }
    // Raw pairs as stored, so _SECURITY keys and values come back enciphered; comparing these
    // vectors checks storage byte for byte.
    [[nodiscard]] std::vector<platform::SettingPair> pairs(const QString& section) const {
        return util.temp.store->GetAllSettings(kApp, section);
    }
    // Sections of the application whose name is `section` without regard to case.
    [[nodiscard]] int sectionsNamed(const QString& section) const {
        // Counting matches that ignore case shows whether a save left two sections whose names
        // differ only in case.
        const QStringList sections = util.temp.store->GetAllSections(kApp);
        return static_cast<int>(std::count_if(
            sections.begin(), sections.end(),
            [&](const QString& name) { return name.compare(section, Qt::CaseInsensitive) == 0; }));
    }
    [[nodiscard]] QStringList snapshot() const { return storeSnapshot(*util.temp.store, kApp); }

    // Members are built in declaration order, so util exists before the tray and the screen and is
    // destroyed after them.
    UtilFixture util;
    ScopedFakeTovrinTray tray;
    TestForm screen{QStringLiteral("frmPreferences"), QStringLiteral("Preferences")};
    QLineEdit passBox;
};

TEST_F(UserSaveTest, NewUserIsListedStoredEncipheredAndLoggedOn) {
    // Names the screen would have cleaned still must not damage the store.
    const std::vector<QString> names = {
        QStringLiteral("carol"),     QStringLiteral("a/b"),    QStringLiteral("back\\slash"),
        QStringLiteral("c:d"),       QStringLiteral("st*r"),   QStringLiteral("what?"),
        QStringLiteral("quo\"te"),   QStringLiteral("O'Neil"), QStringLiteral("line\nbreak"),
        QStringLiteral("carriage\r")};
    createUser(QStringLiteral("zed"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString password = QStringLiteral("pw of ") + name;
        // With nobody logged on, the save adds the name to the list and logs the new user on.
        tray->userName.clear();
        save(name, password);

        EXPECT_EQ(goUtil->utGetUserAccounts().count(name), 1);
        EXPECT_TRUE(goUtil->utGetUserAccounts().contains(QStringLiteral("zed")));
        EXPECT_EQ(crypt(name + kSecurity, QStringLiteral("PASSWORD")), password);
        EXPECT_EQ(crypt(name + kSecurity, QStringLiteral("USER_NAME")), name);
        // A new user's security section holds exactly two pairs: USER_NAME and PASSWORD.
        EXPECT_EQ(pairs(name + kSecurity).size(), 2U);
        EXPECT_EQ(tray->userName, name);
        EXPECT_EQ(goUtil->Decode(tray->password), password);
        // The joined snapshot covers every section, key and value, so the plain password turning
        // up anywhere fails the check.
        EXPECT_FALSE(snapshot().join(QLatin1Char('\n')).contains(password))
            << "the password is stored enciphered only";
    }
    // After ten saves of other names, zed's password is unchanged: no save wrote into another
    // user's section.
    EXPECT_EQ(crypt(QStringLiteral("zed") + kSecurity, QStringLiteral("PASSWORD")),
              QStringLiteral("zed pw"));
}

// A save of the logged-on user, matched ignoring case, leaves the list as it was; any other save
// appends the name after the existing "bob". Every case logs alice on.
TEST_F(UserSaveTest, OnlyAnotherUsersSaveTouchesTheList) {
    struct Case {
        const char* what;
        const char* loggedOn;
        const char* listAfter;
    };
    const std::vector<Case> cases = {
        {"the logged-on user's own save", "alice", "bob"},
        {"the logged-on user in another case", "ALICE", "bob"},
        {"a save by another user", "bob", "alice|bob"},
        {"a save before anyone is logged on", "", "alice|bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list misses alice, so that adding her would show.
        util.store().SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"),
                                 QStringLiteral("bob"));
        tray->userName = QString::fromLatin1(c.loggedOn);
        save(QStringLiteral("alice"), QStringLiteral("alice pw"));

        EXPECT_EQ(keySet(), QString::fromLatin1(c.listAfter));
        EXPECT_EQ(tray->userName, QStringLiteral("alice"));
    }
}

TEST_F(UserSaveTest, RenameMovesEveryPairAsStoredAndLogsOnUnderTheNewName) {
    struct Case {
        const char* what;
        QString oldName;
        QString newName;
        bool withFormPosn;
    };
    const std::vector<Case> cases = {
        {"all three sections", QStringLiteral("bob"), QStringLiteral("robert"), true},
        {"no window placement yet", QStringLiteral("bob"), QStringLiteral("robert"), false},
        {"from a name with odd characters", QStringLiteral("a/b:c*\"d\"\n"),
         QStringLiteral("plain"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty set of users, so earlier cases cannot leave sections
        // behind.
        removeUsers();
        createUser(QStringLiteral("zed"));
        createUser(c.oldName, c.withFormPosn);
        tray->userName = c.oldName;
        const auto securityBefore = pairs(c.oldName + kSecurity);
        const auto generalBefore = pairs(c.oldName + kGeneral);
        const auto formPosnBefore = pairs(c.oldName + kFormPosn);
        std::vector<std::pair<QString, QString>> accountsAsStored;
        for (const auto& account : kAccounts) {
            // Stored names come from the old section and are looked up again under the new one, so
            // the later check holds only if account pairs are moved exactly as stored.
            const QString stored = storedName(c.oldName + kSecurity, account.first);
            accountsAsStored.emplace_back(
                stored, util.store().GetSetting(kApp, c.oldName + kSecurity, stored));
        }

        save(c.newName, QStringLiteral("new pw"), c.oldName);

        // Each old section must be empty and also gone under any spelling of its name.
        for (const QString& suffix : {kSecurity, kGeneral, kFormPosn}) {
            EXPECT_TRUE(pairs(c.oldName + suffix).empty()) << suffix.toStdString();
            EXPECT_EQ(sectionsNamed(c.oldName + suffix), 0) << suffix.toStdString();
        }
        EXPECT_EQ(pairs(c.newName + kGeneral), generalBefore);
        EXPECT_EQ(pairs(c.newName + kFormPosn), formPosnBefore);
        // Only the size is compared, because the USER_NAME and PASSWORD values change in the
        // rename.
        EXPECT_EQ(pairs(c.newName + kSecurity).size(), securityBefore.size());
        for (const auto& [stored, value] : accountsAsStored) {
            EXPECT_EQ(util.store().GetSetting(kApp, c.newName + kSecurity, stored, kAbsent), value);
        }
        for (const auto& [key, record] : kAccounts) {
            EXPECT_EQ(crypt(c.newName + kSecurity, key), record);
        }
        EXPECT_EQ(crypt(c.newName + kSecurity, QStringLiteral("IS_ADMIN")),
                  QStringLiteral("False"));
        EXPECT_EQ(crypt(c.newName + kSecurity, QStringLiteral("USER_NAME")), c.newName);
        EXPECT_EQ(crypt(c.newName + kSecurity, QStringLiteral("PASSWORD")),
                  QStringLiteral("new pw"));

        const QStringList users = goUtil->utGetUserAccounts();
        EXPECT_FALSE(goUtil->utDoesThisUserAccountExist(c.oldName));
        EXPECT_EQ(users.count(c.newName), 1);
        EXPECT_TRUE(users.contains(QStringLiteral("zed")));
        // zed keeps all five of its security pairs.
        EXPECT_EQ(pairs(QStringLiteral("zed") + kSecurity).size(), 5U);

        EXPECT_EQ(tray->userName, c.newName);
        EXPECT_EQ(goUtil->Decode(tray->password), QStringLiteral("new pw"));
    }
}

// "BOB" is a new spelling of the existing "bob"; whether another user saves it or bob is renamed
// to it, one user must remain with all of bob's data.
TEST_F(UserSaveTest, ANewSpellingKeepsOneUserWithAllItsData) {
    struct Case {
        const char* what;
        const char* loggedOn;
        QString oldName;
    };
    const std::vector<Case> cases = {
        {"saved by another user in a new spelling", "admin", QString()},
        {"renamed to a case variant", "bob", QStringLiteral("bob")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeUsers();
        createUser(QStringLiteral("bob"));
        tray->userName = QString::fromLatin1(c.loggedOn);
        const auto generalBefore = pairs(QStringLiteral("bob") + kGeneral);
        const auto formPosnBefore = pairs(QStringLiteral("bob") + kFormPosn);

        save(QStringLiteral("BOB"), QStringLiteral("new pw"), c.oldName);

        const QStringList users = goUtil->utGetUserAccounts();
        // The size is asserted first, so users[0] below is always in range.
        ASSERT_EQ(users.size(), 1);
        // The listed spelling is only checked ignoring case here; the check after the loop pins
        // it.
        EXPECT_EQ(users[0].compare(QStringLiteral("bob"), Qt::CaseInsensitive), 0);
        for (const QString& suffix : {kSecurity, kGeneral, kFormPosn}) {
            EXPECT_EQ(sectionsNamed(QStringLiteral("bob") + suffix), 1) << suffix.toStdString();
        }
        // 3 + 2 = 5: USER_NAME, PASSWORD, IS_ADMIN and both accounts survive the change of
        // spelling.
        EXPECT_EQ(pairs(QStringLiteral("BOB") + kSecurity).size(), 3 + kAccounts.size());
        for (const auto& [key, record] : kAccounts) {
            EXPECT_EQ(crypt(QStringLiteral("BOB") + kSecurity, key), record);
        }
        EXPECT_EQ(pairs(QStringLiteral("BOB") + kGeneral), generalBefore);
        EXPECT_EQ(pairs(QStringLiteral("BOB") + kFormPosn), formPosnBefore);
        EXPECT_EQ(crypt(QStringLiteral("BOB") + kSecurity, QStringLiteral("USER_NAME")),
                  QStringLiteral("BOB"));
        EXPECT_EQ(crypt(QStringLiteral("BOB") + kSecurity, QStringLiteral("PASSWORD")),
                  QStringLiteral("new pw"));
        EXPECT_EQ(tray->userName, QStringLiteral("BOB"));
    }
    // The rename also takes the new spelling into the list.
    EXPECT_EQ(keySet(), QStringLiteral("BOB"));
}

// An empty oldName makes the case a new user rather than a rename.
struct FailCase {
    const char* what;
    const char* name;
    const char* oldName;
    // Lower-case section and key whose write fails; none when empty.
    const char* failSection;
    const char* failKey;
};

// gtest prints a case by its description instead of its raw bytes.
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.what;
}

class FailedSaveTest : public UserSaveTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedSaveTest, LeavesEverythingAsItWas) {
    const FailCase& c = GetParam();
    createUser(QStringLiteral("zed"));
    createUser(QStringLiteral("bob"));
    // bob is logged on with a known password, so the test can tell whether the failed save touched
    // the session.
    tray->userName = QStringLiteral("bob");
    tray->password = goUtil->Encode(QStringLiteral("bob pw"));
    // Only the write-failure cases install triggers; the bar cases rely on the save rejecting the
    // name itself.
    if (*c.failSection != '\0') {
        failWritesOf(util.temp.path(), QString::fromLatin1(c.failSection),
                     QString::fromLatin1(c.failKey));
    }
    // The triggers sit in the database schema, not in entries, so the snapshot does not see them.
    const QStringList before = snapshot();

    const std::optional<AppError> error = failedSave(
        QString::fromLatin1(c.name), QStringLiteral("new pw"), QString::fromLatin1(c.oldName));

    ASSERT_TRUE(error.has_value());
    // The description must begin with four CRLF-separated lines: "arkelo", "modUtil", "Public Sub
    // EnterPass" and "Error #" followed by the error's own number.
    EXPECT_TRUE(error->description().startsWith(
        QStringLiteral("arkelo\r\nmodUtil\r\nPublic Sub EnterPass\r\nError # %1\r\n")
            .arg(error->number())))
        << error->description().toStdString();
    EXPECT_TRUE(error->source().isEmpty());
    if (*c.failSection != '\0') {
        // The trigger's RAISE message reaches the description.
        EXPECT_TRUE(error->description().contains(QStringLiteral("the disk gave up")));
    }
    // A failure at any point, mid-move or while writing the list, must leave no partly saved or
    // partly moved user.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(tray->userName, QStringLiteral("bob"));
    EXPECT_EQ(goUtil->Decode(tray->password), QStringLiteral("bob pw"));
}

// Two cases abort one chosen write during a rename; two give a name containing the list's '|'
// separator.
INSTANTIATE_TEST_SUITE_P(
    UserSave, FailedSaveTest,
    ::testing::Values(FailCase{"a write fails in the middle of a rename", "robert", "bob",
                               "robert_general", "user_last_name"},
                      FailCase{"the users list cannot be written after the move", "robert", "bob",
                               "users", "keyset"},
                      FailCase{"a rename to a name with a bar", "ro|bert", "bob", "", ""},
                      FailCase{"a new user named with a bar", "a|b", "", "", ""}));

TEST_F(UserSaveTest, ACallersRollbackTakesTheSessionBackToo) {
    createUser(QStringLiteral("bob"));
    const QStringList before = snapshot();
    const QString adminPassword = tray->password;
    {
        // The outer transaction is destroyed with no commit called here; the test expects both the
        // store and the tray to be back as before.
        const platform::SettingsStore::Transaction outer(util.store());
        save(QStringLiteral("robert"), QStringLiteral("new pw"), QStringLiteral("bob"));
        // Inside the transaction the session already shows the new name.
        EXPECT_EQ(tray->userName, QStringLiteral("robert"));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(tray->userName, QStringLiteral("admin"));
    EXPECT_EQ(tray->password, adminPassword);
}

TEST_F(UserSaveTest, WithoutASessionTheUserIsStillSaved) {
    // With no session set, the store is still written but the tray keeps the admin set up in the
    // constructor.
    goUtil->setUserSession(nullptr);
    save(QStringLiteral("carol"), QStringLiteral("carol pw"));

    EXPECT_EQ(keySet(), QStringLiteral("carol"));
    EXPECT_EQ(crypt(QStringLiteral("carol") + kSecurity, QStringLiteral("PASSWORD")),
              QStringLiteral("carol pw"));
    EXPECT_EQ(tray->userName, QStringLiteral("admin"));
}

}  // namespace
