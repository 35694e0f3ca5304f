// The Navigator's searches of its tree: the interactive one and the silent one.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>

#include "FormsTestSupport.h"
#include "TreeTestSupport.h"

namespace {

// Drives the Navigator's two tree searches and checks which node ends up selected. The interactive
// search is run through `search`, which answers the frmInputBox window opened by
// tray().SearchForPA with a WindowDriver, and the silent one is called directly. SetUp stores
// Bank, with notes, and then Racing club before logging on, so the tree built at log-on holds both
// in that order. Each outcome is read back through `selected` and `selectedParent`. A not-found
// result is detected by counting message boxes titled "Sorry!".
class TreeSearch : public AccountTreeTest {
protected:
    // Both accounts must be stored before logOn so that the tree loaded at log-on already contains
    // them; Bank is stored first, which the order-based cases rely on.
    void SetUp() override {
        AccountTreeTest::SetUp();
        PassAcct bank = accountNamed(QStringLiteral("Bank"), 1);
        bank.Notes = QStringLiteral("Branch in town");
        store(bank);
        store(accountNamed(QStringLiteral("Racing club"), 2));
        logOn();
    }

    using PassAcct = accounts::PassAcct;

    // Runs the search, typing `answer` into its box (nothing: cancels it); what the box showed.
    struct Box {
        QString title;
        QString prompt;
        // The text field's content as the box arrived, before any answer was typed into it.
        QString shownDefault;
    };
    // If the box never appears, driver.acted() fails the test and the returned Box keeps its empty
    // strings.
    Box search(const std::optional<QString>& answer) {
        Box box;
        WindowDriver driver(
            QStringLiteral("frmInputBox"),
            [&](QWidget& w) {
                box.title = w.windowTitle();
                // This is read before setText, so it holds the default the box offered rather than
                // the answer.
                box.shownDefault = control<QLineEdit>(w, "txtInput").text();
                if (answer) {
                    control<QLineEdit>(w, "txtInput").setText(*answer);
                    control<QPushButton>(w, "cmdOK").click();
                } else {
                    control<QPushButton>(w, "cmdCancel").click();
                }
            },
            // Once the box has pinned itself on top, it has also filled in its default.
            [](const QWidget& w) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); });
        // The driver is built before this call because the box opens from inside it.
        tray().SearchForPA();
        EXPECT_TRUE(driver.acted());
        return box;
    }

    QString selected() const { return tree().SelectedItem().Text(); }
    // A top-level node yields an empty string, so a match on the root compares equal to QString().
    QString selectedParent() const {
        const platform::TreeNode parent = tree().SelectedItem().Parent();
        return parent.IsNull() ? QString() : parent.Text();
    }
};

TEST_F(TreeSearch, TheFirstNodeInTheOrderAddedIsFoundEachTime) {
    struct Case {
        QString typed;
        QString text;
        QString parent;
    };
    // Matching ignores case ("acc" and "ACC" give the same node) and takes any substring, and the
    // root "arkelo" has no parent.
    const std::vector<Case> cases = {
        // "Password Accounts" comes before every account and action holding "acc".
        {QStringLiteral("acc"), QStringLiteral("Password Accounts"), QStringLiteral("arkelo")},
        {QStringLiteral("ACC"), QStringLiteral("Password Accounts"), QStringLiteral("arkelo")},
        {QStringLiteral("ARKELO"), QStringLiteral("arkelo"), QString()},
        {QStringLiteral("rac"), QStringLiteral("Racing club"), QStringLiteral("arkelo")},
        // Each account's actions come right after it: Bank's before the next account's.
        {QStringLiteral("user name"), QStringLiteral("1. User Name"), QStringLiteral("Bank")},
        {QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("Bank")},
        // Blanks count as typed.
        {QStringLiteral(" club"), QStringLiteral("Racing club"), QStringLiteral("arkelo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A second search starts from the top again.
        for (int round = 0; round < 2; ++round) {
            search(c.typed);
            EXPECT_EQ(selected(), c.text);
            EXPECT_EQ(selectedParent(), c.parent);
        }
    }
    // None of the searches above may fall through to the not-found box.
    EXPECT_EQ(boxesTitled(QStringLiteral("Sorry!")), 0);
}

TEST_F(TreeSearch, TheBoxIsTitledAfterTheFindButtonAndOffersTheNodeToRun) {
    const Box first = search(QStringLiteral("racing"));
    EXPECT_EQ(first.title, QStringLiteral("Search for Password Account"));
    // The first box of a run offers no default.
    EXPECT_EQ(first.shownDefault, QString());
    const platform::TreeNode found = accountNode(QStringLiteral("Racing club"));
    EXPECT_TRUE(found.Expanded()) << "an account found is opened";
    EXPECT_EQ(found.Image(), 2);
    // Cancelling still reports the offered default, which is the text of the node the previous
    // search selected.
    const Box second = search(std::nullopt);
    EXPECT_EQ(second.shownDefault, QStringLiteral("Racing club"));
    EXPECT_EQ(tray().MinInactive(), 0);
}

TEST_F(TreeSearch, NothingFoundSaysSoAndBlanksSearchNothing) {
    search(QStringLiteral("Bank"));
    // The typed quotes are kept as typed, inside the message's own quotes, as the expected prompt
    // shows.
    search(QStringLiteral("nowhere \"here\""));
    ASSERT_EQ(boxesTitled(QStringLiteral("Sorry!")), 1);
    const platform::MessageBoxRequest& box = f.boxes.back();
    EXPECT_EQ(box.prompt, QStringLiteral("Could not find... \r\n\r\n\"nowhere \"here\"\""));
    EXPECT_EQ(box.icon, platform::MsgIcon::Information);
    // Bank was selected by the first search; a failed search leaves it selected.
    EXPECT_EQ(selected(), QStringLiteral("Bank")) << "the selection stays";
    // A search of blanks only, like a cancel, ends without a second "Sorry!" box.
    search(QStringLiteral("   "));
    search(std::nullopt);
    EXPECT_EQ(boxesTitled(QStringLiteral("Sorry!")), 1);
}

TEST_F(TreeSearch, TheSilentSearchSelectsByTagOrTextAndSaysNothing) {
    const platform::TreeNode racing = accountNode(QStringLiteral("Racing club"));
    // With true the lookup goes by tag, so racing.Tag() finds Racing club and opens it.
    tray().SilentSearchSelectPA(racing.Tag(), true);
    EXPECT_EQ(tree().SelectedItem(), racing);
    EXPECT_TRUE(racing.Expanded());
    // Without the flag it goes by text: "2. pass" finds Bank's "2. Password", because Bank's
    // actions come first in the tree.
    tray().SilentSearchSelectPA(QStringLiteral("2. pass"));
    EXPECT_EQ(selected(), QStringLiteral("2. Password"));
    EXPECT_EQ(selectedParent(), QStringLiteral("Bank"));
    // Nothing matches, or nothing is asked: the selection stays, and no box.
    tray().SilentSearchSelectPA(QStringLiteral("Racing"), true);
    tray().SilentSearchSelectPA(QStringLiteral("zzz"));
    tray().SilentSearchSelectPA(QStringLiteral("  "));
    EXPECT_EQ(selected(), QStringLiteral("2. Password"));
    EXPECT_TRUE(f.boxes.empty());
}

TEST_F(TreeSearch, AHiddenTreeFindsNothing) {
    // While the tray is hidden, even an existing account name is reported as not found.
    tray().Hide();
    search(QStringLiteral("Bank"));
    EXPECT_EQ(boxesTitled(QStringLiteral("Sorry!")), 1);
}

}  // namespace
