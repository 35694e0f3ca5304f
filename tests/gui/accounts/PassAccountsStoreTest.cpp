// What OK writes: the list whole or nothing, the accounts the list could not show kept,
// accounts stored without a password saved back, and nothing after a load that stopped partway
// (which still lists the accounts read before it stopped).
#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include "PassAccountsTestSupport.h"
#include "accounts/AccountText.h"

namespace {

// From now on every entry written into `section` (lower case), new or over an old one, fails
// inside the store at `path`.
void failEveryWriteInto(const QString& path, const QString& section) {
    // Opens the store file read-write, without creating it, and adds BEFORE INSERT and BEFORE
    // UPDATE triggers on entries for rows in that section. Each trigger aborts the statement, so
    // the save fails inside SQLite itself. `section` is compared to name_fold with '=', so it must
    // already be case-folded. The triggers are named fail_INSERT and fail_UPDATE, so a second call
    // on the same store fails when it tries to create them again.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    QString sql;
    // Both CREATE statements go into one script, which sqlite3_exec runs in order.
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
    // sqlite3_free accepts null, so the message is freed whether or not there was an error.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs `sql` on the store at `path`, from another connection.
void execOn(const QString& path, const QString& sql) {
    // Opens a second connection to the store, outside the accounts code, so one stored entry can
    // be damaged directly.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every entry of `section` (lower case) exactly as the store at `path` holds it, in its order.
QStringList rawSection(const QString& path, const QString& section) {
    QStringList rows;
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can hand back a connection even when the open fails, so it is closed before
    // the function returns an empty list.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "the store does not open";
        return rows;
    }
    sqlite3_stmt* select = nullptr;
    // Each row comes back as "id|key|hex(value)" in id order. hex lets two snapshots be compared
    // byte for byte, including entries that nothing can decipher.
    const QByteArray sql = QStringLiteral(
                               "SELECT id, key, hex(value) FROM entries WHERE section_id "
                               "IN (SELECT id FROM sections WHERE name_fold = '%1') "
                               "ORDER BY id")
                               .arg(section)
                               .toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr), SQLITE_OK);
    // If prepare failed, `select` stays null and the loop never runs, so the result is simply
    // empty.
    while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
        QStringList columns;
        for (int c = 0; c < 3; ++c) {
            columns << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(select, c)));
        }
        rows << columns.join(QLatin1Char('|'));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

class AccountsSave : public PassAccountsTest {
protected:
    accounts::PassAcct mail = storedAccount(QStringLiteral("Mail"), 1);
    accounts::PassAcct shop = storedAccount(QStringLiteral("Shop"), 2);
};

// Shop is deleted, then every write into ann's section is made to fail, and then OK is pressed.
// The save has to be all or nothing: the store keeps both accounts, the window stays open with
// Shop gone and Changed set, one Critical box is shown, the tree is not rebuilt, and the error is
// logged.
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
    // The first replacement renames every field from Twin's Key to 20200202000000. That turns the
    // leading "PA_" + Key + Key into "PA_20200202000000" + Key, and the second replacement then
    // sets that trailing Key to Mail's.
    const QString twinName = QStringLiteral("PA_20200202000000");
    QString twinText = accounts::AccountText(twin);
    twinText.replace(QStringLiteral("_") + twin.Key, QStringLiteral("_20200202000000"));
    twinText.replace(QStringLiteral("PA_20200202000000") + twin.Key,
                     QStringLiteral("PA_20200202000000") + mail.Key);
    storeAccounts({mail});
    storeEntry(QStringLiteral("PA_") + brokenKey, broken);
    storeEntry(twinName, twinText);
    const QStringList before = storedEntries();
    // The entries are Mail (stored first), then the broken one, then the twin, so before[1] and
    // before[2] are the two that the list cannot show.
    ASSERT_EQ(before.size(), 3);

    open();
    ASSERT_EQ(rowKeys(), (QStringList{mail.Key})) << "neither of them can be shown";
    // Adding New gives the screen a change, so OK really writes. The result is four entries: Mail,
    // New, and the two unshown entries, each written back with exactly the text it had.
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
    // Removes the whole Password field, separator included, so the stored text has no password at
    // all rather than an empty one.
    text.remove(accounts::kFieldSeparator + QStringLiteral("PA_Password_") + mail.Key +
                mail.Password);
    storeEntry(QStringLiteral("PA_") + mail.Key, text);
    storeAccounts({});
    storeEntry(QStringLiteral("PA_") + mail.Key, text);
    // The editor shows an empty password, and Close leaves the account unchanged. Adding Other
    // gives OK something to write, and Mail must be written back with its password still empty and
    // no error logged.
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

// Ways the reading of ann's section stops at its second account, each done to that entry.
struct BrokenRead {
    // `what` names the case and becomes the test's name. `change` is a SQL SET clause applied to
    // the section's second entry in id order.
    const char* what;
    const char* change;
    // The accounts listed: those read before it, unless the section can no longer be searched.
    QStringList listed;
};

// Lets gtest print the parameter as its `what` text instead of as raw bytes.
void PrintTo(const BrokenRead& broken, std::ostream* out) {
    *out << broken.what;
}

class AccountsLoadedInPart : public AccountsSave,
                             public ::testing::WithParamInterface<BrokenRead> {};

// Ordered by id, the four entries are Bank, Mail, Shop, Club, so OFFSET 1 damages Mail. The
// snapshot of the section is taken after the damage, so every later comparison is against the
// damaged store.
TEST_P(AccountsLoadedInPart, OkSavesNothingAndEveryStoredAccountStays) {
    const accounts::PassAcct bank = storedAccount(QStringLiteral("Bank"), 3);
    const accounts::PassAcct club = storedAccount(QStringLiteral("Club"), 4);
    // Bank first: the broken entry is Mail.
    storeAccounts({bank, mail, shop, club});
    const QString folded = section().toCaseFolded();
    execOn(util.temp.path(),
           QStringLiteral("UPDATE entries SET %1 WHERE id = (SELECT id FROM entries WHERE "
                          "section_id IN (SELECT id FROM sections WHERE name_fold = '%2') "
                          "ORDER BY id LIMIT 1 OFFSET 1)")
               .arg(QLatin1String(GetParam().change), folded));
    const QStringList before = rawSection(util.temp.path(), folded);
    ASSERT_EQ(before.size(), 4);

    open();
    // The load stops at Mail, so only Bank is listed, or nothing when the whole section can no
    // longer be searched.
    ASSERT_EQ(rowNames(), GetParam().listed) << "the load stopped at the second account";
    addThroughTheEditor(QStringLiteral("New"));
    ASSERT_TRUE(screen.Changed());
    // boxes is cleared so that `told` holds only what OK shows, not any box shown during the load.
    boxes.clear();
    click(window().cmdOK);

    EXPECT_EQ(rawSection(util.temp.path(), folded), before) << "not one account lost";
    ASSERT_TRUE(screen.IsLoaded()) << "the window stays open with its changes";
    const QStringList told = prompts(QStringLiteral("Password Accounts"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].toStdString(),
              "Not every password account was loaded into the list. Saving the list would delete "
              "every account that was not loaded, so nothing was saved and nothing was changed "
              "in the store. Close this screen with Cancel and open it again.");
    EXPECT_EQ(boxes.back().icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(tray->loadTreeCalls, 0);

    // Cancel after the refused OK still asks, and Yes closes the screen; the section stays
    // byte-identical throughout.
    answers = {platform::MsgAnswer::Yes};
    click(window().cmdCancel);
    EXPECT_FALSE(screen.IsLoaded()) << "Cancel closes";
    EXPECT_EQ(rawSection(util.temp.path(), folded), before);
}

// The three cases damage Mail's value, its value again in another way, and its key with its folded
// copy. The values are written as SQL blob literals.
INSTANTIATE_TEST_SUITE_P(
    ReadingStops, AccountsLoadedInPart,
    ::testing::Values(BrokenRead{"a value in no form the store knows", "value = X'09414243'",
                                 QStringList{QStringLiteral("Bank")}},
                      BrokenRead{"a value that does not decipher",
                                 "value = X'01' || CAST('not enciphered' AS BLOB)",
                                 QStringList{QStringLiteral("Bank")}},
                      // Every enciphered read of the section gives nothing once a name in it
                      // does not decipher.
                      BrokenRead{"a stored name that does not decipher",
                                 "key = 'not enciphered', key_fold = 'not enciphered'",
                                 QStringList{}}),
    [](const ::testing::TestParamInfo<BrokenRead>& info) {
        // gtest test names allow only letters, digits and underscores, so the spaces are removed.
        // For example, "a value that does not decipher" becomes "avaluethatdoesnotdecipher".
        QString name = QString::fromLatin1(info.param.what);
        name.remove(QLatin1Char(' '));
        return name.toStdString();
    });

}  // namespace
