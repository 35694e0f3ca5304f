// What OK writes: the list whole or nothing, the accounts the list could not show kept, and
// accounts stored without a password saved back.
#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include "PassAccountsTestSupport.h"
#include "accounts/AccountText.h"

namespace {

// From now on every entry written into `section` (lower case), new or over an old one, fails
// inside the store at `path`.
void failEveryWriteInto(const QString& path, const QString& section) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    QString sql;
    for (const char* change : {"INSERT", "UPDATE"}) {
        sql += QStringLiteral(
                   "CREATE TRIGGER fail_%1 BEFORE %1 ON entries WHEN "
                   "NEW.section_id IN (SELECT id FROM sections WHERE name_fold = '%2') "
                   "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END;")
                   .arg(QLatin1String(change), section);
    }
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class AccountsSave : public PassAccountsTest {
protected:
    accounts::PassAcct mail = storedAccount(QStringLiteral("Mail"), 1);
    accounts::PassAcct shop = storedAccount(QStringLiteral("Shop"), 2);
};

TEST_F(AccountsSave, AFailedSaveKeepsTheStoredAccountsAndTheScreenOpen) {
    storeAccounts({mail, shop});
    const QStringList before = storedEntries();
    open();
    screen.SelectThisAccount(shop.Key);
    answers = {platform::MsgAnswer::Yes};
    toolbar(7);
    failEveryWriteInto(util.temp.path(), section().toCaseFolded());
    click(window().cmdOK);

    EXPECT_TRUE(screen.IsLoaded()) << "the window stays open with its changes";
    EXPECT_TRUE(screen.Changed());
    EXPECT_EQ(rowKeys(), (QStringList{mail.Key}));
    ASSERT_EQ(prompts(QStringLiteral("Password Accounts")).size(), 1);
    EXPECT_EQ(boxes.back().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(tray->loadTreeCalls, 0);
    EXPECT_EQ(storedEntries(), before) << "not one account lost";
    EXPECT_TRUE(loggedErrors().contains(QStringLiteral("Public Sub SaveAllAccounts")));
}

TEST_F(AccountsSave, AccountsTheListCannotShowAreWrittenBackAsTheyWereRead) {
    const QString brokenKey = QStringLiteral("20200101000000");
    // One field without its key delimiter.
    const QString broken = QStringLiteral("PA_") + brokenKey + brokenKey +
                           accounts::kFieldSeparator + QStringLiteral("PA_Name no delimiter");
    // Stored under its own name, but its Key is that of an account already listed.
    accounts::PassAcct twin = storedAccount(QStringLiteral("Twin"), 5);
    const QString twinName = QStringLiteral("PA_20200202000000");
    QString twinText = accounts::AccountText(twin);
    twinText.replace(QStringLiteral("_") + twin.Key, QStringLiteral("_20200202000000"));
    twinText.replace(QStringLiteral("PA_20200202000000") + twin.Key,
                     QStringLiteral("PA_20200202000000") + mail.Key);
    storeAccounts({mail});
    storeEntry(QStringLiteral("PA_") + brokenKey, broken);
    storeEntry(twinName, twinText);
    const QStringList before = storedEntries();
    ASSERT_EQ(before.size(), 3);

    open();
    ASSERT_EQ(rowKeys(), (QStringList{mail.Key})) << "neither of them can be shown";
    addThroughTheEditor(QStringLiteral("New"));
    click(window().cmdOK);
    ASSERT_FALSE(screen.IsLoaded());

    const QStringList after = storedEntries();
    EXPECT_EQ(after.size(), 4);
    EXPECT_TRUE(after.contains(before[1])) << after.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(after.contains(before[2])) << after.join(QLatin1Char('\n')).toStdString();
    open();
    EXPECT_EQ(list().RowCount(), 2) << "and still not shown, the next time either";
}

TEST_F(AccountsSave, AnAccountStoredWithoutAPasswordIsSavedBack) {
    QString text = accounts::AccountText(mail);
    text.remove(accounts::kFieldSeparator + QStringLiteral("PA_Password_") + mail.Key +
                mail.Password);
    storeEntry(QStringLiteral("PA_") + mail.Key, text);
    storeAccounts({});
    storeEntry(QStringLiteral("PA_") + mail.Key, text);
    open();
    ASSERT_EQ(list().RowCount(), 1);
    EXPECT_TRUE(list().Row(1).SubItem(4).isEmpty());
    screen.SelectThisAccount(mail.Key);
    toolbar(6);
    EXPECT_TRUE(window().txtPassword.text().isEmpty());
    click(window().cmdCloseAcount);
    addThroughTheEditor(QStringLiteral("Other"));
    click(window().cmdOK);
    ASSERT_FALSE(screen.IsLoaded());
    const std::vector<accounts::PassAcct> stored = storedAccounts();
    ASSERT_EQ(stored.size(), 2U) << loggedErrors().toStdString();
    EXPECT_EQ(stored[0].Name, mail.Name);
    EXPECT_TRUE(stored[0].Password.isEmpty());
    EXPECT_FALSE(loggedErrors().contains(QStringLiteral("SaveAllAccounts")));
}

}  // namespace
