// The tree's clicks, keys and pop-up menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <memory>

#include "ControlTestSupport.h"
#include "FormsTestSupport.h"
#include "TreeTestSupport.h"
#include "admin/frmPreferences.h"

namespace {

// Each test starts logged on with Bank stored as account 1 and Mail as account 2. They are stored
// before logOn, so the visible tree already lists both and no test here calls LoadTree before
// clicking their nodes.
class TreeEvents : public AccountTreeTest {
protected:
    void SetUp() override {
        AccountTreeTest::SetUp();
        store(accountNamed(QStringLiteral("Bank"), 1));
        store(accountNamed(QStringLiteral("Mail"), 2));
        logOn();
        ASSERT_TRUE(tree().isVisible());
    }

    // What the pop-up menu showed when it came up; it is closed without a choice unless `act`
    // chooses.
    struct Menu {
        bool shown = false;
        QStringList visible;
    };
    // The handler notes that the menu came up and records the text of each visible action, with
    // "-" for a separator. It then lets `act` run and closes the menu. `menu` is captured by
    // reference, so it must outlive the returned driver.
    std::unique_ptr<WindowDriver> watchMenu(Menu& menu, std::function<void(QMenu&)> act = nullptr) {
        return std::make_unique<WindowDriver>(QStringLiteral("mnuPOPPA"), [&menu, act](QWidget& w) {
            // The cast assumes that the window found under this name is a QMenu.
            auto& popUp = static_cast<QMenu&>(w);
            menu.shown = true;
            for (const QAction* action : popUp.actions()) {
                if (action->isVisible()) {
                    menu.visible << (action->isSeparator() ? QStringLiteral("-") : action->text());
                }
            }
            // `act` runs before the close, so it can change the tree while the menu is still up.
            if (act) {
                act(popUp);
            }
            popUp.close();
        });
    }
};

// An account's own node and its action nodes both report that account as the selected text. For
// example, Mail's "1. User Name" puts "Mail (1. User Name)" in the status bar and its tooltip, but
// "Mail" as the selected text. A bare account shows the root's name with the account in brackets.
TEST_F(TreeEvents, ALeftClickShowsTheNodeInTheStatusBar) {
    struct Case {
        QString account;  // empty: a node of the root
        QString text;
        QString status;
        QString selText;
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("arkelo"), QStringLiteral("arkelo"), QStringLiteral("arkelo")},
        {QString(), QStringLiteral("Password Accounts"),
         QStringLiteral("arkelo (Password Accounts)"), QStringLiteral("Password Accounts")},
        {QStringLiteral("Bank"), QString(), QStringLiteral("arkelo (Bank)"),
         QStringLiteral("Bank")},
        {QStringLiteral("Mail"), QStringLiteral("1. User Name"),
         QStringLiteral("Mail (1. User Name)"), QStringLiteral("Mail")},
        {QStringLiteral("Bank"), QStringLiteral("LOG ON 123"), QStringLiteral("Bank (LOG ON 123)"),
         QStringLiteral("Bank")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // An empty account picks a node directly under the root by its key. An empty text with an
        // account picks that account's own node.
        const platform::TreeNode n = c.account.isEmpty()
                                         ? (c.text == QStringLiteral("arkelo")
                                                ? node(QStringLiteral("arkelo"))
                                                : node(QStringLiteral("arkelo|PasswordAccounts")))
                                         : accountNode(c.account, c.text);
        click(n);
        EXPECT_EQ(statusText(), c.status);
        EXPECT_EQ(window().APPStatBar.PanelToolTip(1), c.status);
        EXPECT_EQ(tray().sSelPANodXText(), c.selText);
        EXPECT_TRUE(n.Selected());
    }
}

TEST_F(TreeEvents, ALeftClickOnPreferencesOpensItsScreen) {
    click(node(QStringLiteral("arkelo|GlobalPref")));
    EXPECT_TRUE(tray().Preferences().IsLoaded());
    EXPECT_TRUE(tray().Preferences().Visible());
    // Unloading the screen keeps a loaded Preferences screen from carrying past this test.
    tray().Preferences().Unload();
}

// Preferences is in the cases to show that a right click does not open its screen, even though a
// left click would.
TEST_F(TreeEvents, ARightClickRunsNothingAndOffersTheNodesMenu) {
    struct Case {
        const char* what;
        std::function<platform::TreeNode()> node;
        QStringList menu;  // empty: none shown
    };
    // An action node offers the same menu as its account: edit, a separator, then Change Password.
    const std::vector<Case> cases = {
        {"an action node",
         [&] { return accountNode(QStringLiteral("Bank"), QStringLiteral("2. Password")); },
         {QStringLiteral("Edit Bank"), QStringLiteral("-"), QStringLiteral("Change Password")}},
        {"an account",
         [&] { return accountNode(QStringLiteral("Mail")); },
         {QStringLiteral("Edit Mail"), QStringLiteral("-"), QStringLiteral("Change Password")}},
        {"the root",
         [&] { return node(QStringLiteral("arkelo")); },
         {QStringLiteral("Add Account")}},
        {"Preferences", [&] { return node(QStringLiteral("arkelo|GlobalPref")); }, {}},
        {"Password Accounts", [&] { return node(QStringLiteral("arkelo|PasswordAccounts")); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu menu;
        // The driver exists before the click and is dropped at the end of each pass, so each case
        // watches only its own menu.
        auto driver = watchMenu(menu);
        click(c.node(), Qt::RightButton);
        QCoreApplication::processEvents();  // a menu the click posted
        EXPECT_EQ(menu.shown, !c.menu.isEmpty());
        EXPECT_EQ(menu.visible, c.menu);
        EXPECT_FALSE(tray().Preferences().IsLoaded()) << "a right click opens nothing";
    }
}

TEST_F(TreeEvents, TheMenuActsOnTheNodeThatWasClicked) {
    // A search leaves Bank to run; a right click on no node then offers no menu for it.
    tray().SilentSearchSelectPA(QStringLiteral("Bank"));
    Menu none;
    {
        auto driver = watchMenu(none);
        clickBlank(Qt::RightButton);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(none.shown);

    // While the menu is up, a rebuild moves the selection to the root; the menu still acts on
    // the account that was clicked.
    const QString mailKey = accountNode(QStringLiteral("Mail")).Tag();
    // Selecting Bank first means the selection is on another account when Mail's action node is
    // right-clicked.
    click(accountNode(QStringLiteral("Bank")));
    Menu menu;
    auto driver = watchMenu(menu, [&](QMenu&) { tray().LoadTree(); });
    click(accountNode(QStringLiteral("Mail"), QStringLiteral("3. LOG ON")), Qt::RightButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.visible.value(0), QStringLiteral("Edit Mail"));
    EXPECT_NE(tree().SelectedItem().Tag(), mailKey) << "the rebuild moved the selection";
    // The menu's account key is still Mail's although the selection moved, so the command goes to
    // the clicked account.
    EXPECT_EQ(tray().PopPAAccountKey(), mailKey);
}

TEST_F(TreeEvents, KeysHideExpandCollapseAndRun) {
    // Space on an account opens and closes it.
    tray().SilentSearchSelectPA(QStringLiteral("Mail"));
    const platform::TreeNode mail = accountNode(QStringLiteral("Mail"));
    EXPECT_TRUE(mail.Expanded()) << "a search opens the account it finds";
    press(Qt::Key_Space);
    EXPECT_FALSE(mail.Expanded());
    tray().SilentSearchSelectPA(QStringLiteral("Mail"));
    // The search opens Mail again, so it is closed by hand to make the next Space the one that
    // opens it.
    mail.SetExpanded(false);
    press(Qt::Key_Space);
    EXPECT_TRUE(mail.Expanded());
    // Space on an action node runs it, as Enter does.
    tray().SilentSearchSelectPA(QStringLiteral("1. User Name"));
    press(Qt::Key_Space);
    // Both accounts have "1. User Name", and the status shows that Bank's was the one selected.
    EXPECT_EQ(statusText(), QStringLiteral("Bank (1. User Name)"));
    tray().SilentSearchSelectPA(QStringLiteral("3. LOG ON"));
    press(Qt::Key_Return);
    EXPECT_EQ(statusText(), QStringLiteral("Bank (3. LOG ON)"));

    // Shift+I adds up to no key the tree knows.
    press(Qt::Key_I, Qt::ShiftModifier);
    EXPECT_TRUE(tray().Visible());
    struct Hide {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Hide& h : {Hide{Qt::Key_I, Qt::NoModifier}, Hide{Qt::Key_Escape, Qt::NoModifier},
                          Hide{Qt::Key_H, Qt::ShiftModifier}}) {
        SCOPED_TRACE(h.key);
        // MinInactive is set to 3 before each key so that its reset to 0 is visible.
        tray().SetMinInactive(3);
        tray().ShowMe(false, false);
        ASSERT_TRUE(tray().Visible());
        // Focus goes back to the tree view after ShowMe, so the key press reaches the tree.
        viewOf<QTreeView>(tree()).setFocus();
        press(h.key, h.modifiers);
        EXPECT_FALSE(tray().Visible());
        EXPECT_EQ(tray().MinInactive(), 0);
    }
}

}  // namespace
