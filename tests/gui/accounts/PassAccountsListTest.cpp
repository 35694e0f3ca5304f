// The list side of the "Password Accounts" screen: its load, selecting, finding, sorting,
// deleting, OK and Cancel.
#include <gtest/gtest.h>

#include <QToolTip>

#include "PassAccountsTestSupport.h"
#include "ToolbarGeometry.h"
#include "UsersTestSupport.h"
#include "accounts/PasswordCipher.h"
#include "core/modUtil.h"
#include "platform/ui/Twips.h"

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;

// SetUp stores the USER_NAME entry and then the three accounts, in the order Mail, Shop, bank. The
// member initialisers below run in the fixture's constructor, before SetUp, so these accounts
// exist when SetUp stores them.
class PassAccountsList : public PassAccountsTest {
protected:
    void SetUp() override {
        storeEntry(QStringLiteral("USER_NAME"), kUser);
        storeAccounts({mail, shop, bank});
    }
    accounts::PassAcct mail = storedAccount(QStringLiteral("Mail"), 1);
    accounts::PassAcct shop = storedAccount(QStringLiteral("Shop"), 2);
    accounts::PassAcct bank = storedAccount(QStringLiteral("bank"), 3);
};

TEST_F(PassAccountsList, TheLoadShowsEveryStoredAccountInItsColumns) {
    frmPassAccountsWindow& w = open();
    EXPECT_EQ(screen.Caption(), QStringLiteral("Password Accounts"));
    const std::vector<std::pair<const char*, int>> columns = {
        {"PA", 0},          {"Name", 6000},  {"URL", 1440},          {"User Name", 1440},
        {"Password", 1440}, {"Notes", 3000}, {"Date Created", 2000}, {"Date Modified", 2000}};
    ASSERT_EQ(list().ColumnCount(), 8);
    // Columns are numbered from 1, so column c is checked against columns[c - 1]. For example, c =
    // 2 expects "Name" with a width within 15 of 6000.
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(list().ColumnText(c), QString::fromLatin1(columns[c - 1].first));
        EXPECT_NEAR(list().ColumnWidth(c), columns[c - 1].second, 15);
    }
    // Name order would put bank first, so this store order shows the load does not sort.
    EXPECT_EQ(rowKeys(), (QStringList{mail.Key, shop.Key, bank.Key})) << "in the store's order";
    const platform::ListItem row = list().Row(1);
    EXPECT_EQ(row.Text(), mail.Key);
    EXPECT_EQ(row.SubItem(1), mail.Name);
    EXPECT_EQ(row.SubItem(2), mail.URL);
    EXPECT_EQ(row.SubItem(3), mail.UserName);
    EXPECT_NE(row.SubItem(4), mail.Password) << "the list holds the password enciphered only";
    // The list holds only the enciphered password, and deciphering that cell through goUtil gives
    // the stored plain text back.
    EXPECT_EQ(accounts::DecipherPassword(*goUtil, row.SubItem(4)), mail.Password);
    EXPECT_EQ(row.SubItem(5), mail.Notes);
    EXPECT_EQ(row.SubItem(6), mail.DateCreated);
    EXPECT_EQ(row.SubItem(7), mail.DateModified);

    // With no current row, button 6 (which opens the editor on that row) and button 7 (delete) are
    // disabled, and so is the account frame.
    EXPECT_FALSE(w.tbarPassAcc.ButtonEnabled(6));
    EXPECT_FALSE(w.tbarPassAcc.ButtonEnabled(7));
    EXPECT_FALSE(w.framAccount.isEnabled());
    EXPECT_TRUE(w.cmdOK.isEnabled());
    EXPECT_EQ(w.lblName.toolTip(), w.txtName.toolTip());
    EXPECT_EQ(w.framNotes.toolTip(), w.txtNotes.toolTip());
    // The fake Navigator records that the form was activated by its caption, and a minInactive
    // value of 0.
    EXPECT_EQ(tray->activateForm, QStringLiteral("Password Accounts"));
    EXPECT_EQ(tray->minInactive, 0);
}

TEST_F(PassAccountsList, EveryToolbarButtonShowsWholeOnTheBar) {
    frmPassAccountsWindow& w = open();
    EXPECT_EQ(w.tbarPassAcc.geometry(), platform::TwipsRect(120, 240, 7005, 585));
    // ToolbarProblems lists each button that does not show whole on the bar, so an empty list
    // passes and any problem is printed one per line.
    const QStringList problems = ToolbarProblems(w.tbarPassAcc);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PassAccountsList, OkWithoutAChangeClosesAndWritesNothing) {
    const QStringList before = storedEntries();
    open();
    click(window().cmdOK);
    EXPECT_FALSE(screen.IsLoaded());
    // OK with no change neither rebuilds the Navigator's tree nor writes any entry.
    EXPECT_EQ(tray->loadTreeCalls, 0);
    EXPECT_EQ(storedEntries(), before);
}

// Row 1 is both marked and current, so button 7 deletes it. The first box (the delete prompt)
// takes Yes and the second (Cancel's ABORT prompt) takes No, which leaves the window open with 2
// rows.
TEST_F(PassAccountsList, CancelAsksOnlyAfterAChangeAndWritesNothing) {
    const QStringList before = storedEntries();
    open();
    list().Row(1).SetSelected(true);
    screen.SetItmXSelected(list().Row(1));
    answers = {MsgAnswer::Yes, MsgAnswer::No};
    toolbar(7);
    ASSERT_TRUE(screen.Changed());
    click(window().cmdCancel);
    ASSERT_TRUE(screen.IsLoaded()) << "No keeps the window and its changes";
    EXPECT_EQ(list().RowCount(), 2);
    const QStringList asked = prompts(QStringLiteral("ABORT ALL CHANGES"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(),
              QStringLiteral("Cancel all changes made since the Password Accounts screen was "
                             "opened.\r\n\r\nAre you sure you want to ABORT ALL CHANGES and exit "
                             "this screen?"));
    EXPECT_EQ(boxes.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.back().icon, platform::MsgIcon::Question);

    // This Yes closes the window. `before` was taken before the screen opened, so the deleted row
    // never reached the store.
    answers = {MsgAnswer::Yes};
    click(window().cmdCancel);
    EXPECT_FALSE(screen.IsLoaded());
    EXPECT_EQ(storedEntries(), before);

    // boxes is cleared so that the last check sees only what the fresh opening shows. That opening
    // reloads all three rows and has no change yet.
    boxes.clear();
    open();
    click(window().cmdCancel);
    EXPECT_FALSE(screen.IsLoaded()) << "without a change Cancel closes at once";
    EXPECT_TRUE(boxes.empty());
}

// Delete needs a current row (itmXSelected) but removes the marked rows. Here rows 1 and 3 are
// marked and no row is current, so there is no prompt and no change. Later row 2 (Shop) is
// current, and Yes removes Mail and bank, leaving only the current row.
TEST_F(PassAccountsList, DeleteRemovesTheMarkedRowsOnlyWithACurrentRow) {
    open();
    list().Row(1).SetSelected(true);
    list().Row(3).SetSelected(true);
    toolbar(7);
    EXPECT_TRUE(boxes.empty()) << "no current row: nothing happens";
    EXPECT_EQ(list().RowCount(), 3);

    screen.SetItmXSelected(list().Row(2));
    answers = {MsgAnswer::No};
    toolbar(7);
    EXPECT_EQ(list().RowCount(), 3);
    ASSERT_EQ(prompts(QStringLiteral("DELETE SELECTED ITEMS")),
              (QStringList{QStringLiteral("Are you sure ?")}));

    answers = {MsgAnswer::Yes};
    toolbar(7);
    EXPECT_EQ(rowKeys(), (QStringList{shop.Key})) << "the marked rows, not the current one";
    // After a delete the current row is cleared, which disables button 7 again until a row is
    // picked.
    EXPECT_TRUE(screen.itmXSelected().IsNull());
    EXPECT_FALSE(window().tbarPassAcc.ButtonEnabled(7));
    EXPECT_TRUE(screen.Changed());
}

// Three different rows are picked here: Mail is made current through SelectThisAccount, bank is
// marked, and Shop is the list's SelectedItem. The menu delete removes Shop alone.
TEST_F(PassAccountsList, ThePopUpDeleteRemovesTheCurrentRowOnly) {
    open();
    screen.SelectThisAccount(mail.Key);
    list().Row(3).SetSelected(true);
    list().SetSelectedItem(list().Row(2));
    answers = {MsgAnswer::Yes};
    window().mnuDeletePA->trigger();
    EXPECT_EQ(prompts(QStringLiteral("DELETE SELECTED ITEM")),
              (QStringList{QStringLiteral("Are you sure you want to delete this Item?")}));
    EXPECT_EQ(rowKeys(), (QStringList{mail.Key, bank.Key}));
}

// Each name is a prefix of its URL, so sorting by URL gives the same order as sorting by Name. The
// lower-case "bank" sorting before "Mail" shows that the order ignores case. In these three clicks
// the direction alternates with every click, even across columns.
TEST_F(PassAccountsList, AColumnClickSortsByItInTheOtherDirection) {
    open();
    struct Click {
        int column;
        const char* tip;
        QStringList names;
    };
    const std::vector<Click> clicks = {
        {2, "Sort By Name Descending", {"Shop", "Mail", "bank"}},
        {2, "Sort By Name Ascending", {"bank", "Mail", "Shop"}},
        {3, "Sort By URL Descending", {"Shop", "Mail", "bank"}},
    };
    for (const Click& c : clicks) {
        Q_EMIT list().ColumnClick(c.column);
        EXPECT_EQ(list().toolTip(), QString::fromLatin1(c.tip));
        EXPECT_EQ(rowNames(), c.names);
    }
}

// The Navigator's "Edit Account" hands the screen a Key: only the row of that Key is its
// account, though the Key stands in another row's notes too.
TEST_F(PassAccountsList, SelectThisAccountFindsTheRowOfExactlyThatKey) {
    // Alpha is created at second 0 and stored first, and its Notes hold Shop's Key, so a match on
    // any column would stop at Alpha before reaching Shop.
    accounts::PassAcct pointer = storedAccount(QStringLiteral("Alpha"), 0);
    pointer.Notes = QStringLiteral("see ") + shop.Key;
    storeAccounts({pointer, mail, shop});
    open();
    screen.UnSelectAll();
    screen.SelectThisAccount(shop.Key);
    ASSERT_FALSE(screen.itmXSelected().IsNull());
    EXPECT_EQ(screen.itmXSelected().Key(), shop.Key);
    EXPECT_TRUE(window().tbarPassAcc.ButtonEnabled(6));

    screen.UnSelectAll();
    // The first eight characters of Shop's Key are not a whole Key, so nothing matches. A "Find"
    // box quotes the missing text, button 6 stays disabled, and EditPassAcct then opens nothing
    // (Mode 0).
    screen.SelectThisAccount(shop.Key.left(8));
    EXPECT_TRUE(screen.itmXSelected().IsNull()) << "a miss leaves no current row";
    EXPECT_FALSE(window().tbarPassAcc.ButtonEnabled(6));
    EXPECT_EQ(prompts(QStringLiteral("Find")),
              (QStringList{QLatin1Char('"') + shop.Key.left(8) + QStringLiteral("\" Not found.")}));
    screen.EditPassAcct();
    EXPECT_EQ(screen.Mode(), 0) << "nothing is opened in the editor";
}

// "@MAIL" matches no Name, but it does match every User Name ("mail@mail", "shop@mail",
// "bank@mail") with case ignored. Find stops at Mail. Find next then goes to Shop and then bank,
// and the next two presses miss, which gives 2 "Find" boxes.
TEST_F(PassAccountsList, FindAsksAndFindNextGoesOnWithoutAsking) {
    open();
    {
        const InputBoxScript script({typeAndOk(QStringLiteral("@MAIL"))});
        toolbar(2);
        ASSERT_EQ(script.seen().size(), 1U);
    }
    EXPECT_EQ(list().SelectedItem().Key(), mail.Key);
    {
        const InputBoxScript none({});
        toolbar(3);
        EXPECT_TRUE(none.seen().empty());
    }
    EXPECT_EQ(list().SelectedItem().Key(), shop.Key);
    toolbar(3);
    toolbar(3);
    toolbar(3);
    EXPECT_EQ(prompts(QStringLiteral("Find")).size(), 2) << "no wrap: a miss each time";

    // boxes is kept across the reopening, so the count of 3 means this single Find next, made
    // without an input box, is reported as a miss.
    screen.Unload();
    open();
    {
        const InputBoxScript none({});
        toolbar(3);
        EXPECT_TRUE(none.seen().empty()) << "the search carries over to the next opening";
    }
    EXPECT_EQ(prompts(QStringLiteral("Find")).size(), 3);
}

// The tray's selected node is Shop. bank is deleted and Alpha is added, so OK must write Alpha,
// Mail, Shop in name order, rebuild the tree once, and search for Shop's tag with true.
TEST_F(PassAccountsList, OkWritesTheListInNameOrderAndRebuildsTheTree) {
    tray->selectedNodeTag = shop.Key;
    open();
    screen.SelectThisAccount(bank.Key);
    answers = {MsgAnswer::Yes};
    toolbar(7);
    addThroughTheEditor(QStringLiteral("Alpha"), QStringLiteral("a pw"));
    click(window().cmdOK);
    EXPECT_FALSE(screen.IsLoaded());
    const std::vector<accounts::PassAcct> stored = storedAccounts();
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(stored[0].Name, QStringLiteral("Alpha"));
    EXPECT_EQ(stored[0].Password, QStringLiteral("a pw"));
    // Mail and Shop went through the list unchanged and come back equal to the originals, field
    // for field.
    EXPECT_EQ(stored[1], mail);
    EXPECT_EQ(stored[2], shop);
    EXPECT_EQ(tray->loadTreeCalls, 1);
    ASSERT_EQ(tray->searches.size(), 1U);
    EXPECT_EQ(tray->searches[0], std::make_pair(shop.Key, true));
    EXPECT_TRUE(storedEntries().size() == 3) << "the other security entries are not accounts";
    // goUtil is seeded as storeEntry does before the enciphered read. The check shows that the
    // USER_NAME entry stored in SetUp survived the rewrite of the accounts.
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    EXPECT_EQ(modUtil::GetCryptSetting(kApp, section(), QStringLiteral("USER_NAME")), kUser);
}

}  // namespace
