/*
 * Tests the Administration screen over three users, ann, bea and cal: the list, the removal of
 * users, edits, the refusals, Cancel and failed saves. A removal or an edit is held in the list
 * until OK, which writes every held change and asks the Navigator once to reload its tree. Cancel
 * after a change asks ABORT ALL CHANGES first, and asks nothing when there is no change. Tests
 * pick a row and drive toolbar button 6 to remove it or button 5 to edit it, queueing message-box
 * answers through answer() before the click that shows the box.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QTest>

#include "AdminTestSupport.h"
#include "ToolbarGeometry.h"
#include "UsersTestSupport.h"
#include "core/clsUtil.h"
#include "platform/ui/Twips.h"

namespace {

using platform::MsgAnswer;

// The names are stored in lower case. The refusal test logs on as "BEA" to show that the logged-on
// check ignores case.
const QString kAnn = QStringLiteral("ann");
const QString kBea = QStringLiteral("bea");
const QString kCal = QStringLiteral("cal");

class AdminScreenTest : public AdminTest {
protected:
    void SetUp() override {
        createUser(kBea, QStringLiteral("pw-bea"));
        createUser(kCal, QStringLiteral("pw-cal"));
    }
    // Removes the user's row through toolbar button 6, answering Yes.
    void removeRow(const QString& name) {
        // Yes is queued before the click so that the removal prompt is answered as the click shows
        // it.
        pickRow(name);
        answer({MsgAnswer::Yes});
        Q_EMIT toolbar().ButtonClick(6);
    }
    void edit(const QString& name, const QString& first, const QString& last,
              const QString& password) {
        // The edit is saved into the list only; it reaches the store only when OK is pressed.
        pickRow(name);
        Q_EMIT toolbar().ButtonClick(5);
        box("txtFirstName").setText(first);
        box("txtLastName").setText(last);
        box("txtPassword").setText(password);
        click("cmdSave");
    }
};

TEST_F(AdminScreenTest, TheListShowsEveryUserWithThePasswordEnciphered) {
    open();
    // rows() shows each password deciphered, while the loop below shows that the cell itself never
    // holds the plain "pw-" text.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("ann|ann first|ann last|pw-ann"),
                                   QStringLiteral("bea|bea first|bea last|pw-bea"),
                                   QStringLiteral("cal|cal first|cal last|pw-cal")}));
    for (const platform::ListItem& row : list().Rows()) {
        EXPECT_FALSE(row.SubItem(3).contains(QStringLiteral("pw-")));
    }
    // With no row picked, button 5 (edit) stays disabled.
    EXPECT_FALSE(toolbar().ButtonEnabled(5));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Administration Screen"));
}

TEST_F(AdminScreenTest, EveryToolbarButtonShowsWholeOnTheBar) {
    open();
    EXPECT_EQ(toolbar().geometry(), platform::TwipsRect(120, 240, 7005, 585));
    const QStringList problems = ToolbarProblems(toolbar());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AdminScreenTest, RemovalsWaitForOkAndThenTakeTheUserWithAllAccounts) {
    open();
    const QStringList before = storedData();
    removeRow(kBea);
    EXPECT_EQ(prompts().last(),
              QStringLiteral("Are you sure ?\r\n\r\nAll associated Password Accounts will also be "
                             "PERMANENTLY deleted!"));
    // The row leaves the list at once, but the store is unchanged until OK.
    EXPECT_EQ(list().RowCount(), 2);
    EXPECT_EQ(storedData(), before);

    // ann's record is sized before OK so that the check below shows the removal of bea left ann's
    // record the same size.
    const QStringList annBefore = userRecord(kAnn);
    click("cmdOK");
    EXPECT_FALSE(admin.IsLoaded());
    EXPECT_TRUE(userRecord(kBea).isEmpty());
    EXPECT_EQ(users(), (QStringList{kAnn, kCal}));
    EXPECT_EQ(secure(kCal, QStringLiteral("Bank")), QStringLiteral("bank account record"));
    EXPECT_EQ(secure(kAnn, QStringLiteral("IS_ADMIN")), QStringLiteral("True"));
    EXPECT_EQ(userRecord(kAnn).size(), annBefore.size());
    EXPECT_EQ((*tray)->loadTreeCalls, 1);
    // The name is free again.
    EXPECT_TRUE(goUtil->utAddUserAccount(kBea));
}

TEST_F(AdminScreenTest, TheAdministratorAndTheLoggedOnUserAreNotRemoved) {
    struct Case {
        const char* loggedOn;
        const char* target;
        const char* title;
    };
    // The first case refuses to remove the administrator. The second refuses to remove the
    // logged-on user, even though the logged-on name differs in case from the row.
    for (const Case& c : {Case{"ann", "ann", "Can't Remove The Admin User!"},
                          Case{"BEA", "bea", "Can't Remove User!"}}) {
        SCOPED_TRACE(c.target);
        logOn(QString::fromLatin1(c.loggedOn), QStringLiteral("x"));
        open();
        const QString row = QString::fromLatin1(c.target);
        removeRow(row);
        EXPECT_EQ(titles().last(), QString::fromLatin1(c.title));
        EXPECT_FALSE(list().FindRow(row).IsNull());
        // A refusal is a change: Cancel asks.
        answer({MsgAnswer::Yes});
        click("cmdCancel");
        EXPECT_EQ(titles().last(), QStringLiteral("ABORT ALL CHANGES"));
        EXPECT_FALSE(admin.IsLoaded());
    }
}

TEST_F(AdminScreenTest, CancelDropsTheHeldChanges) {
    open();
    const QStringList before = storedData();
    removeRow(kBea);
    // No keeps the screen open with both held changes, and Yes drops them, so the store equals the
    // snapshot taken before them.
    edit(kCal, QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("new"));
    answer({MsgAnswer::No});
    click("cmdCancel");
    EXPECT_TRUE(admin.IsLoaded());
    answer({MsgAnswer::Yes});
    click("cmdCancel");
    EXPECT_FALSE(admin.IsLoaded());
    EXPECT_EQ(storedData(), before);
}

TEST_F(AdminScreenTest, AnEditIsStoredOnOk) {
    open();
    // The spaces around " Cal " are already trimmed in the list row, and the trimmed name is what
    // OK stores. cal's other security entry, Bank, survives the rewrite.
    edit(kCal, QStringLiteral(" Cal "), QStringLiteral("Smith"), QStringLiteral("n3w"));
    EXPECT_TRUE(rows().contains(QStringLiteral("cal|Cal|Smith|n3w")));
    click("cmdOK");
    EXPECT_EQ(plain(QStringLiteral("cal_GENERAL"), QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("Cal"));
    EXPECT_EQ(secure(kCal, QStringLiteral("PASSWORD")), QStringLiteral("n3w"));
    EXPECT_EQ(secure(kCal, QStringLiteral("Bank")), QStringLiteral("bank account record"));
}

TEST_F(AdminScreenTest, BlankFieldsAreRefusedInOneMessage) {
    open();
    // Whitespace-only fields count as blank, and a null last name does too. All three are reported
    // in one box, and the editor stays open, which keeps OK disabled.
    edit(kCal, QStringLiteral("  "), QString(), QStringLiteral(" "));
    EXPECT_EQ(prompts().last(), QStringLiteral("OOPS! \r\nInvalid First Name!\r\nInvalid Last "
                                               "Name!\r\nInvalid Password!"));
    EXPECT_TRUE(control<QPushButton>(window(), "cmdSave").isEnabled());
    EXPECT_FALSE(control<QPushButton>(window(), "cmdOK").isEnabled());
}

TEST_F(AdminScreenTest, EscapeClosesTheEditorThenTheScreen) {
    open();
    pickRow(kBea);
    Q_EMIT toolbar().ButtonClick(5);
    EXPECT_EQ(box("txtPassword").text(), QStringLiteral("pw-bea"));
    // Escape in an editor box closes only the editor, clearing the password box and enabling OK
    // again. Escape in the list then closes the screen without asking, since nothing was changed.
    QTest::keyClick(&box("txtFirstName"), Qt::Key_Escape);
    EXPECT_TRUE(admin.IsLoaded());
    EXPECT_TRUE(box("txtPassword").text().isEmpty());
    EXPECT_TRUE(control<QPushButton>(window(), "cmdOK").isEnabled());
    QTest::keyClick(&list(), Qt::Key_Escape);
    EXPECT_FALSE(admin.IsLoaded());
}

TEST_F(AdminScreenTest, AFailedSaveKeepsTheScreenOpenAndStoresNothing) {
    // A user's write after the removal fails, then (that trigger still in place) the removal's.
    struct Failure {
        const char* section;
        const char* key;
    };
    // The first failure hits a user's section, which is written after the removal. The second hits
    // the removal's own write, with the first trigger still in place. Each round holds the same
    // two changes, and takes its snapshot before adding the failure.
    const std::vector<Failure> failures = {{"cal_general", "user_last_name"}, {"users", "keyset"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.section);
        open();
        removeRow(kBea);
        edit(kAnn, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("n3w"));
        const QStringList before = storedData();
        failWritesOf(temp.path(), QString::fromLatin1(failure.section),
                     QString::fromLatin1(failure.key));
        click("cmdOK");
        EXPECT_TRUE(admin.IsLoaded());
        EXPECT_EQ(titles().last(), QStringLiteral("Oops!"));
        EXPECT_TRUE(prompts().last().startsWith(QStringLiteral("The changes could not be saved!")));
        EXPECT_EQ(storedData(), before);
        EXPECT_EQ(navigatorPassword(), QStringLiteral("pw-ann"));
        EXPECT_EQ((*tray)->loadTreeCalls, 0);
        // What was held is still there for another try.
        EXPECT_TRUE(list().FindRow(kBea).IsNull());
        EXPECT_TRUE(rows().contains(QStringLiteral("ann|A|B|n3w")));
        // Unloading ends each round, so the next open() loads the list again from the store.
        admin.Unload();
    }
}

TEST_F(AdminScreenTest, AUserWhoseStoredNameIsMissingKeepsTheirOwnSections) {
    // eve has an account and a first name, but no last name stored.
    goUtil->utAddUserAccount(QStringLiteral("eve"));
    temp.store->SaveSetting(kAdminApp, QStringLiteral("eve_GENERAL"),
                            QStringLiteral("User_FIRST_NAME"), QStringLiteral("Eve"));
    open();
    edit(QStringLiteral("eve"), QStringLiteral("Eve"), QStringLiteral("Adams"),
         QStringLiteral("pw-eve"));
    click("cmdOK");
    EXPECT_FALSE(admin.IsLoaded());
    EXPECT_EQ(secure(QStringLiteral("eve"), QStringLiteral("PASSWORD")), QStringLiteral("pw-eve"));
    // After the save, no section was written under an empty user name. eve's data went into
    // sections of her own.
    EXPECT_TRUE(temp.store->GetAllSettings(kAdminApp, QStringLiteral("_SECURITY")).empty());
    EXPECT_TRUE(temp.store->GetAllSettings(kAdminApp, QStringLiteral("_GENERAL")).empty());
}

TEST_F(AdminScreenTest, AUserWithoutAStoredPasswordDoesNotStopTheSave) {
    // dan has no stored password, so his row shows an empty password cell. The other held changes
    // are still saved, and dan's record stays as it was.
    createUser(QStringLiteral("dan"), QString());
    open();
    EXPECT_TRUE(rows().contains(QStringLiteral("dan|dan first|dan last|")));
    removeRow(kBea);
    edit(kCal, QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("n3w"));
    click("cmdOK");
    EXPECT_FALSE(admin.IsLoaded());
    EXPECT_EQ(secure(kCal, QStringLiteral("PASSWORD")), QStringLiteral("n3w"));
    EXPECT_EQ(users(), (QStringList{kAnn, kCal, QStringLiteral("dan")}));
    EXPECT_EQ(plain(QStringLiteral("dan_GENERAL"), QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("dan first"));
}

TEST_F(AdminScreenTest, TheAdministratorsNewPasswordIsTheOneTheNavigatorChecks) {
    open();
    edit(kAnn, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("n3w-ann"));
    click("cmdOK");
    EXPECT_EQ(secure(kAnn, QStringLiteral("PASSWORD")), QStringLiteral("n3w-ann"));
    // The Navigator now checks the administrator's new password.
    EXPECT_EQ(navigatorPassword(), QStringLiteral("n3w-ann"));
}

TEST_F(AdminScreenTest, AColumnClickFlipsTheSortOrder) {
    open();
    // The first click on column 2 sorts by first name Descending, putting cal first. The click on
    // column 1 then gives User Name Ascending, putting ann first.
    Q_EMIT list().ColumnClick(2);
    EXPECT_EQ(list().toolTip(), QStringLiteral("Sort By First Name Descending"));
    EXPECT_EQ(list().Row(1).Text(), kCal);
    Q_EMIT list().ColumnClick(1);
    EXPECT_EQ(list().toolTip(), QStringLiteral("Sort By User Name Ascending"));
    EXPECT_EQ(list().Row(1).Text(), kAnn);
}

TEST_F(AdminScreenTest, OnlyTheAdministratorIsLetIn) {
    // ann passes without any box. Once bea is logged on the check fails, and exactly one box is
    // shown, titled "Admin User Only!".
    EXPECT_TRUE(frmAdmin::LoggedOnUserIsAdmin(true));
    EXPECT_TRUE(boxes.empty());
    // The administrator went on as a user made meanwhile.
    logOn(kBea, QStringLiteral("pw-bea"));
    EXPECT_FALSE(frmAdmin::LoggedOnUserIsAdmin(true));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Admin User Only!")});
}

}  // namespace
