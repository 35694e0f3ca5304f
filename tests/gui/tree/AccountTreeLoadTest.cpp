// The tree that LoadTree builds from the stored accounts: its nodes, keys, pictures, Tags and
// commands, the password-age flag, and what damaged or unusual stored accounts do to it.
#include <gtest/gtest.h>

#include <QDateTime>

#include <vector>

#include "TreeTestSupport.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountText.h"
#include "core/CorruptData.h"
#include "core/TextBlanks.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/NodeKey.h"
#include "navigator/TreeListing.h"

namespace {

using accounts::PassAcct;

// Node keys join their parts with this bar. `section` with it pulls out a single part, such as the
// enciphered password at index 5.
const QString kPipe = QStringLiteral("|");

// A copy of one node's key, text, picture index and Tag, so whole rows can be compared.
struct Shown {
    QString key;
    QString text;
    int image;
    QString tag;
};

// The nodes are kept in the order Nodes() returns them, and the tests compare that order position
// by position.
std::vector<Shown> shown(const platform::TreeView& tree) {
    std::vector<Shown> all;
    for (const platform::TreeNode& n : tree.Nodes()) {
        all.push_back({n.Key(), n.Text(), n.Image(), n.Tag()});
    }
    return all;
}

TEST_F(AccountTreeTest, EachAccountInStoredOrderWithItsActionsInTheirOrder) {
    PassAcct bank = accountNamed(QStringLiteral("Bank"), 1);
    bank.Notes = QStringLiteral("PIN letter\r\nin the drawer");
    const PassAcct mail = accountNamed(QStringLiteral("Mail"), 2);
    // Stored after Mail although its name sorts first: the listing order holds.
    const PassAcct alpha = accountNamed(QStringLiteral("Alpha"), 3);
    store(bank);
    store(mail);
    store(alpha);
    ASSERT_TRUE(logOn().LoadTree());

    const std::vector<Shown> nodes = shown(tree());
    // Nodes 5 and 12 are Bank's and Mail's "LOG ON 123" nodes, whose key is
    // "arkelo|PA_LOGON123|Bank|PressKey_LOGON123|user1|<enciphered>". Part 5 is taken from the
    // tree because the enciphered text is not known beforehand, and it is checked by decoding it
    // afterwards.
    const QString encBank = nodes.at(5).key.section(kPipe, 5);
    const QString encMail = nodes.at(12).key.section(kPipe, 5);
    const QString r = QStringLiteral("arkelo");
    // Pictures: root 2, Preferences 3, Password Accounts 6, account folder 1, URL 5, LOG ON 123
    // 10, numbered actions 4, Notes 7. Nodes directly under the root have an empty Tag; an account
    // and its actions carry the account's Key. Only Bank has a Notes node, because only its notes
    // are set.
    const std::vector<Shown> expected = {
        {r, r, 2, QString()},
        {QStringLiteral("arkelo|GlobalPref"), QStringLiteral("Preferences"), 3, QString()},
        {QStringLiteral("arkelo|PasswordAccounts"), QStringLiteral("Password Accounts"), 6,
         QString()},
        {QStringLiteral("arkelo|PA_Name|Bank"), QStringLiteral("Bank"), 1, bank.Key},
        {QStringLiteral("arkelo|PA_URL|Bank|https://example.org/1"), QStringLiteral("URL or File"),
         5, bank.Key},
        {QStringLiteral("arkelo|PA_LOGON123|Bank|PressKey_LOGON123|user1|") + encBank,
         QStringLiteral("LOG ON 123"), 10, bank.Key},
        {QStringLiteral("arkelo|PA_UserName|Bank|user1"), QStringLiteral("1. User Name"), 4,
         bank.Key},
        {QStringLiteral("arkelo|PA_Password|Bank|") + encBank, QStringLiteral("2. Password"), 4,
         bank.Key},
        {QStringLiteral("arkelo|PA_LOGON|Bank|PressKey_LOGON"), QStringLiteral("3. LOG ON"), 4,
         bank.Key},
        {QStringLiteral("arkelo|PA_Notes|Bank|PIN letter\r\nin the drawer"),
         QStringLiteral("Notes"), 7, bank.Key},
        {QStringLiteral("arkelo|PA_Name|Mail"), QStringLiteral("Mail"), 1, mail.Key},
        {QStringLiteral("arkelo|PA_URL|Mail|https://example.org/2"), QStringLiteral("URL or File"),
         5, mail.Key},
        {QStringLiteral("arkelo|PA_LOGON123|Mail|PressKey_LOGON123|user2|") + encMail,
         QStringLiteral("LOG ON 123"), 10, mail.Key},
        {QStringLiteral("arkelo|PA_UserName|Mail|user2"), QStringLiteral("1. User Name"), 4,
         mail.Key},
        {QStringLiteral("arkelo|PA_Password|Mail|") + encMail, QStringLiteral("2. Password"), 4,
         mail.Key},
        {QStringLiteral("arkelo|PA_LOGON|Mail|PressKey_LOGON"), QStringLiteral("3. LOG ON"), 4,
         mail.Key},
        {QStringLiteral("arkelo|PA_Name|Alpha"), QStringLiteral("Alpha"), 1, alpha.Key},
    };
    // Only the first 17 nodes are compared one by one; Alpha's actions are covered by the count.
    ASSERT_EQ(nodes.size(), expected.size() + 5) << "Alpha's five action nodes follow it";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].key, expected[i].key);
        EXPECT_EQ(nodes[i].text, expected[i].text);
        EXPECT_EQ(nodes[i].image, expected[i].image);
        EXPECT_EQ(nodes[i].tag, expected[i].tag);
    }
    // The same enciphered text ends both the LOG ON 123 key and the Password key, and decoding it
    // gives back the stored password.
    EXPECT_EQ(f.util().Decode(encBank), bank.Password);
    EXPECT_EQ(f.util().Decode(encMail), mail.Password);

    // Parents: the accounts hang from the root, their actions from them.
    const platform::TreeNode root = tree().FindNode(r);
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_EQ(accountNode(QStringLiteral("Bank")).Parent(), root);
    EXPECT_EQ(accountNode(QStringLiteral("Bank"), QStringLiteral("Notes")).Parent(),
              accountNode(QStringLiteral("Bank")));
    // Bank's six children are URL, LOG ON 123, the three numbered actions and Notes.
    EXPECT_EQ(accountNode(QStringLiteral("Bank")).ChildCount(), 6);
    EXPECT_EQ(accountNode(QStringLiteral("Mail")).ChildCount(), 5) << "blank notes: no Notes";
    // The root is selected and open, every account closed.
    EXPECT_TRUE(root.Selected());
    EXPECT_TRUE(root.Expanded());
    EXPECT_FALSE(accountNode(QStringLiteral("Bank")).Expanded());
    EXPECT_TRUE(tree().isVisible());
}

TEST_F(AccountTreeTest, EveryPictureIsInTheTreesImageList) {
    logOn();
    EXPECT_EQ(tree().Images(), &window().imgExplor);
    // Pictures are numbered from 1 to kTreeImageCount, and every pair is compared.
    ASSERT_EQ(window().imgExplor.Count(), kTreeImageCount);
    // Each picture is its own: the yellow and red folders, open and closed, differ.
    for (int a = 1; a <= kTreeImageCount; ++a) {
        for (int b = a + 1; b <= kTreeImageCount; ++b) {
            EXPECT_NE(window().imgExplor.Picture(a).toImage(),
                      window().imgExplor.Picture(b).toImage())
                << a << " and " << b;
        }
    }
}

// Values that a "|" or the stored form's own marks would garble if a command read them back
// out of the node's key.
struct OddValues {
    const char* what;
    QString name;
    QString url;
    QString userName;
    QString password;
    QString notes;
};

TEST_F(AccountTreeTest, EachNodeRunsOnItsOwnWholeValues) {
    const QString nbsp = QString(QChar(0x00A0));
    // Each case uses a separate index, so the accounts are stored side by side and each is then
    // checked on its own.
    const std::vector<OddValues> cases = {
        {"bars everywhere", QStringLiteral("a|b"), QStringLiteral("https://x.org/?q=1|2"),
         QStringLiteral("me|you"), QStringLiteral("p|w|"), QStringLiteral("one|two")},
        {"the root's name as a value", QStringLiteral("arkelo"), QStringLiteral("arkelo"),
         QStringLiteral("arkelo|PA_URL|x"), QStringLiteral("|arkelo|"), QStringLiteral("arkelo")},
        {"lone breaks and a marker", QStringLiteral("Lone"), QStringLiteral("f\rg\nh"),
         QStringLiteral("u\rv"), QStringLiteral("a\nb"),
         QStringLiteral("line 1{vbCrLf}line 2\r\nline 3")},
        {"at the limits", QString(50, QLatin1Char('N')), QString(2000, QLatin1Char('u')),
         QString(50, QLatin1Char('|')), QString(50, QLatin1Char('p')),
         QString(2000, QLatin1Char('|'))},
        {"a no-break space", QStringLiteral("No") + nbsp + QStringLiteral("Break"),
         QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") + nbsp, QStringLiteral("t")},
    };
    std::vector<PassAcct> stored;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        PassAcct account = accountNamed(cases[i].name, static_cast<int>(i));
        account.URL = cases[i].url;
        account.UserName = cases[i].userName;
        account.Password = cases[i].password;
        account.Notes = cases[i].notes;
        store(account);
        // What reads back: no-break spaces as blanks, "{vbCrLf}" in the notes as a line break.
        for (QString* value :
             {&account.Name, &account.URL, &account.UserName, &account.Password, &account.Notes}) {
            value->replace(QChar(0x00A0), QLatin1Char(' '));
        }
        // Enciphering the password trims its blanks.
        account.Password = TrimBlanks(account.Password);
        account.Notes.replace(QStringLiteral("{vbCrLf}"), QStringLiteral("\r\n"));
        // `stored` holds each account as it should read back, which the loop below compares
        // against.
        stored.push_back(account);
    }
    ASSERT_TRUE(logOn().LoadTree());

    // accountTree gives each node its NodeCommand: a word plus the node's values kept apart.
    const AccountTree& nodes = window().accountTree;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const PassAcct& a = stored[i];
        const platform::TreeNode account = accountNode(a.Name);
        ASSERT_FALSE(account.IsNull());
        // A node with no command yields an empty NodeCommand, so the comparison fails instead of
        // dereferencing an empty optional.
        const auto commandOf = [&](const char* text) {
            return nodes.CommandOf(accountNode(a.Name, QString::fromLatin1(text)))
                .value_or(NodeCommand{});
        };
        const NodeCommand password = commandOf("2. Password");
        // The Password command holds the name and the enciphered password. That second value is
        // then expected as the last value of LOG ON 123.
        ASSERT_EQ(password.values.size(), 2);
        const QString enciphered = password.values[1];
        EXPECT_EQ(f.util().Decode(enciphered), a.Password);

        EXPECT_EQ(*nodes.CommandOf(account), (NodeCommand{QStringLiteral("PA_Name"), {a.Name}}));
        EXPECT_EQ(commandOf("URL or File"),
                  (NodeCommand{QStringLiteral("PA_URL"), {a.Name, a.URL}}));
        EXPECT_EQ(
            commandOf("LOG ON 123"),
            (NodeCommand{QStringLiteral("PA_LOGON123"),
                         {a.Name, QStringLiteral("PressKey_LOGON123"), a.UserName, enciphered}}));
        EXPECT_EQ(commandOf("1. User Name"),
                  (NodeCommand{QStringLiteral("PA_UserName"), {a.Name, a.UserName}}));
        EXPECT_EQ(
            commandOf("3. LOG ON"),
            (NodeCommand{QStringLiteral("PA_LOGON"), {a.Name, QStringLiteral("PressKey_LOGON")}}));
        EXPECT_EQ(commandOf("Notes"), (NodeCommand{QStringLiteral("PA_Notes"), {a.Name, a.Notes}}));
        // The key stays the fields joined by "|", bars and all.
        EXPECT_EQ(accountNode(a.Name, QStringLiteral("URL or File")).Key(),
                  QStringLiteral("arkelo|PA_URL|") + a.Name + kPipe + a.URL);
    }
    const std::optional<NodeCommand> preferences =
        nodes.CommandOf(node(QStringLiteral("arkelo|GlobalPref")));
    ASSERT_TRUE(preferences.has_value());
    EXPECT_EQ(*preferences, (NodeCommand{QStringLiteral("GlobalPref"), {}}));
    // The root has a command, but its word is empty.
    EXPECT_EQ(nodes.CommandOf(node(QStringLiteral("arkelo")))->word, QString()) << "runs nothing";
}

// The plain password must appear in no key, text, Tag, command value or the TreeListing dump.
TEST_F(AccountTreeTest, ThePlainPasswordIsNowhereInTheTree) {
    PassAcct account = accountNamed(QStringLiteral("Bank"), 1);
    account.Password = QStringLiteral("Unique-Plain-Pw-7");
    store(account);
    logOn();
    const AccountTree& nodes = window().accountTree;
    int seen = 0;
    for (const platform::TreeNode& n : tree().Nodes()) {
        SCOPED_TRACE(n.Text().toStdString());
        EXPECT_FALSE(n.Key().contains(account.Password));
        EXPECT_FALSE(n.Text().contains(account.Password));
        EXPECT_FALSE(n.Tag().contains(account.Password));
        if (const std::optional<NodeCommand> command = nodes.CommandOf(n)) {
            ++seen;
            EXPECT_FALSE(command->values.join(QString()).contains(account.Password));
        }
    }
    // `seen` counts nodes that have a command, and this requires one for every node.
    EXPECT_EQ(seen, tree().NodeCount()) << "every node has its command";
    EXPECT_FALSE(TreeListing(tree()).contains(account.Password));
}

// `image` is the expected folder picture: 1 for yellow, 8 for red.
struct AgeCase {
    const char* stored;  // "NOTIFY_PASS_WEEK"; null: not stored
    int daysAgo;
    int image;
};

// An account turns red once its whole weeks of age exceed the setting. With "01", 13 days is 1
// week and stays yellow, while 14 days is 2 weeks and turns red; with "52", 371 days is 53 weeks.
// With nothing stored, the cut falls between 48 and 49 days, as for "06". "00" never flags, and
// "53", "-2" and "abc" flag at 49 days. "1.6" at 14 days and a future date with "02" stay yellow.
TEST_F(AccountTreeTest, OldPasswordsShowRedFolders) {
    const std::vector<AgeCase> cases = {
        {nullptr, 48, 1}, {nullptr, 49, 8}, {"06", 49, 8},  {"6", 48, 1},   {"00", 4000, 1},
        {"53", 49, 8},    {"-2", 49, 8},    {"abc", 49, 8}, {"01", 13, 1},  {"01", 14, 8},
        {"52", 370, 1},   {"52", 371, 8},   {"1.6", 14, 1}, {"02", -30, 1},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored == nullptr ? "none" : c.stored) + " " +
                     std::to_string(c.daysAgo));
        // The cases without a stored value come first.
        if (c.stored != nullptr) {
            // Nothing resets the stored setting between rounds, so it stays for every later case.
            setWeeks(QString::fromLatin1(c.stored));
        }
        store(accountNamed(QStringLiteral("Bank"), 1, c.daysAgo));
        // Only the first round logs on; later rounds reuse the tray and rebuild with LoadTree.
        if (!goTovrinTray) {
            logOn();
        }
        tray().LoadTree();
        EXPECT_EQ(accountNode(QStringLiteral("Bank")).Image(), c.image);
    }
}

// A red folder uses 8 closed and 9 open, a yellow one 1 and 2. Old, at 60 days, is red and New
// yellow, and the root uses the yellow pair.
TEST_F(AccountTreeTest, FoldersOpenAndCloseInTheirColour) {
    store(accountNamed(QStringLiteral("Old"), 1, 60));
    store(accountNamed(QStringLiteral("New"), 2, 1));
    logOn();
    struct Step {
        bool expand;
        int oldImage;
        int newImage;
    };
    for (const Step& step : {Step{true, 9, 2}, Step{false, 8, 1}, Step{true, 9, 2}}) {
        accountNode(QStringLiteral("Old")).SetExpanded(step.expand);
        accountNode(QStringLiteral("New")).SetExpanded(step.expand);
        EXPECT_EQ(accountNode(QStringLiteral("Old")).Image(), step.oldImage);
        EXPECT_EQ(accountNode(QStringLiteral("New")).Image(), step.newImage);
    }
    const platform::TreeNode root = node(QStringLiteral("arkelo"));
    root.SetExpanded(false);
    EXPECT_EQ(root.Image(), 1);
    root.SetExpanded(true);
    EXPECT_EQ(root.Image(), 2);
}

TEST_F(AccountTreeTest, HandWrittenTextsLoadAsTheAccountStoreReadsThem) {
    const QString key = QStringLiteral("20210304150607");
    const QString sep = accounts::kFieldSeparator;
    // Each field is a tag, "_" and the key, then the value, and kFieldSeparator joins the fields.
    const QString d = QStringLiteral("_") + key;
    // Fields in another order, a tag in other letters, an unknown tag, the dates missing.
    storeText(key, QStringLiteral("pa_url") + d + QStringLiteral("https://x.org") + sep +
                       QStringLiteral("PA_Other") + d + QStringLiteral("nothing") + sep +
                       QStringLiteral("PA_Name") + d + QStringLiteral("Mixed") + sep +
                       QStringLiteral("PA_UserName") + d + QStringLiteral("me") + sep +
                       QStringLiteral("PA") + d + key);
    // Weeks "00" keeps the missing dates from being read.
    setWeeks(QStringLiteral("00"));
    ASSERT_TRUE(logOn().LoadTree());
    const platform::TreeNode account = accountNode(QStringLiteral("Mixed"));
    EXPECT_EQ(account.Tag(), key);
    EXPECT_EQ(accountNode(QStringLiteral("Mixed"), QStringLiteral("URL or File")).Key(),
              QStringLiteral("arkelo|PA_URL|Mixed|https://x.org"));
    EXPECT_EQ(accountNode(QStringLiteral("Mixed"), QStringLiteral("2. Password")).Key(),
              QStringLiteral("arkelo|PA_Password|Mixed|"))
        << "no password stored: an empty one";
    // Five children: no notes are stored, so there is no Notes node.
    EXPECT_EQ(account.ChildCount(), 5);
}

TEST_F(AccountTreeTest, OneBadAccountIsSkippedAndLoggedAndTheRestLoad) {
    const PassAcct first = accountNamed(QStringLiteral("First"), 1);
    PassAcct malformed = accountNamed(QStringLiteral("Malformed"), 2);
    PassAcct badDate = accountNamed(QStringLiteral("BadDate"), 3);
    badDate.DateModified = QStringLiteral("not a date");
    PassAcct twin = accountNamed(QStringLiteral("First"), 4);
    // Its URL joins into the key of another node: "arkelo|PA_URL|a|b|c".
    PassAcct barA = accountNamed(QStringLiteral("a"), 5);
    barA.URL = QStringLiteral("b|c");
    PassAcct barAB = accountNamed(QStringLiteral("a|b"), 6);
    barAB.URL = QStringLiteral("c");
    const PassAcct last = accountNamed(QStringLiteral("Last"), 7);
    store(first);
    // A field without the delimiter "_" and the Key.
    storeText(malformed.Key,
              accounts::AccountText(malformed).replace(QStringLiteral("PA_URL_") + malformed.Key,
                                                       QStringLiteral("PA_URL")));
    store(badDate);
    store(twin);
    store(barA);
    store(barAB);
    store(last);
    const auto before = f.store().GetAllSettings(kApp, kSection);

    frmTovrinTray& navigator = logOn();
    EXPECT_FALSE(navigator.LoadTree()) << "not every account loaded";
    EXPECT_EQ(accountNode(QStringLiteral("First")).Tag(), first.Key);
    EXPECT_EQ(accountNode(QStringLiteral("a")).Tag(), barA.Key);
    EXPECT_EQ(accountNode(QStringLiteral("Last")).Tag(), last.Key);
    EXPECT_FALSE(texts().contains(QStringLiteral("Malformed")));
    EXPECT_FALSE(texts().contains(QStringLiteral("BadDate")));
    EXPECT_FALSE(texts().contains(QStringLiteral("a|b"))) << "added whole or not at all";
    EXPECT_EQ(texts().count(QStringLiteral("First")), 1);
    // Three nodes under the root plus First, "a" and Last, each with its five actions.
    EXPECT_EQ(tree().NodeCount(), 3 + 3 * 6);
    EXPECT_TRUE(tree().isVisible());
    // Skipped accounts are not treated as damage: there is no shutdown flag and no corrupt-data
    // alert.
    EXPECT_FALSE(navigator.FlagShutDownApplication());
    EXPECT_EQ(boxesTitled(CorruptData::AlertTitle()), 0);

    // The log names the function and each skipped account's reason or key, but never its password.
    const QString log = errorLogText(f.util().program().appPath);
    EXPECT_TRUE(log.contains(QStringLiteral("Public Function LoadTree")));
    EXPECT_TRUE(log.contains(QStringLiteral("lacks its key delimiter")));
    EXPECT_TRUE(log.contains(QStringLiteral("not a date")));
    EXPECT_TRUE(log.contains(twin.Key));
    EXPECT_TRUE(log.contains(barAB.Key));
    EXPECT_FALSE(log.contains(malformed.Password)) << "no password in the log";
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection), before) << "the store is left alone";
}

// Hundreds of accounts, read many at a time: each one that cannot be shown is logged once, in
// its turn, and every other one shows in its order with its own values and folder.
TEST_F(AccountTreeTest, AmongHundredsEachBadAccountIsLoggedOnceInItsTurn) {
    constexpr int kCount = 400;
    std::vector<accounts::AccountToSave> toSave;
    std::vector<PassAcct> shownAccounts;
    std::vector<int> shownAges;
    // What the log names each account that cannot be shown by, in listing order.
    QStringList logged;
    for (int i = 0; i < kCount; ++i) {
        // Ages cycle through 0 to 119 days. For example, i = 20 gives 140 % 120 = 20 days, so both
        // yellow and red folders appear.
        const int daysAgo = (i * 7) % 120;
        PassAcct a =
            accountNamed(QStringLiteral("Account %1").arg(i, 3, 10, QLatin1Char('0')), i, daysAgo);
        QString text = accounts::AccountText(a);
        // Accounts 31 and 250 get bad dates, 32 and 399 lose their delimiter, and 150 repeats a
        // shown name. The rest are expected to show in order.
        if (i == 31 || i == 250) {
            a.DateModified = QStringLiteral("not a date %1").arg(i);
            text = accounts::AccountText(a);
            logged << a.DateModified;
        } else if (i == 32 || i == kCount - 1) {
            text.replace(QStringLiteral("PA_URL_") + a.Key, QStringLiteral("PA_URL"));
            // An account missing its delimiter is named in the log by how it was stored, quoted.
            logged << QStringLiteral("stored as \"PA_") + a.Key + QLatin1Char('"');
        } else if (i == 150) {
            // The name of an account shown before it.
            a.Name = shownAccounts.at(3).Name;
            text = accounts::AccountText(a);
            logged << a.Key;
        } else {
            shownAccounts.push_back(a);
            shownAges.push_back(daysAgo);
        }
        toSave.push_back({a.Key, text});
    }
    // All 400 accounts are written in one call.
    accounts::ReplaceAllAccounts(f.util(), kSection, toSave);

    frmTovrinTray& navigator = logOn();
    // Only what LoadTree adds after this point is checked below.
    const QString logBefore = errorLogText(f.util().program().appPath);
    EXPECT_FALSE(navigator.LoadTree());
    const std::vector<platform::TreeNode> all = tree().Nodes();
    const platform::TreeNode root = node(QStringLiteral("arkelo"));
    // Each account's node, and its "2. Password" node, the fourth after it.
    std::vector<std::pair<platform::TreeNode, platform::TreeNode>> accountNodes;
    for (std::size_t k = 0; k < all.size(); ++k) {
        // Accounts hang from the root with a non-empty Tag, while Preferences and Password
        // Accounts have none. The fourth node after an account is "2. Password", after URL, LOG ON
        // 123 and User Name.
        if (!all[k].Tag().isEmpty() && all[k].Parent() == root && k + 4 < all.size()) {
            accountNodes.emplace_back(all[k], all[k + 4]);
        }
    }
    ASSERT_EQ(accountNodes.size(), shownAccounts.size());
    const AccountTree& nodes = window().accountTree;
    for (std::size_t i = 0; i < shownAccounts.size(); ++i) {
        SCOPED_TRACE(i);
        const PassAcct& a = shownAccounts[i];
        const auto& [account, password] = accountNodes[i];
        EXPECT_EQ(account.Text(), a.Name);
        EXPECT_EQ(account.Tag(), a.Key);
        // For example, 49 days is 7 whole weeks, which exceeds 6 and gives red.
        EXPECT_EQ(account.Image(), shownAges[i] / 7 > 6 ? 8 : 1);
        EXPECT_EQ(account.ChildCount(), 5);
        ASSERT_EQ(password.Text(), QStringLiteral("2. Password"));
        ASSERT_EQ(password.Parent(), account);
        const NodeCommand command = nodes.CommandOf(password).value_or(NodeCommand{});
        ASSERT_EQ(command.values.size(), 2);
        EXPECT_EQ(f.util().Decode(command.values[1]), a.Password);
    }

    const QString fullLog = errorLogText(f.util().program().appPath);
    ASSERT_TRUE(fullLog.startsWith(logBefore));
    const QString log = fullLog.mid(logBefore.size());
    // Starting at -1 lets the first name be found at position 0.
    qsizetype after = -1;
    for (const QString& name : logged) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(log.count(name), 1);
        const qsizetype at = log.indexOf(name);
        EXPECT_GT(at, after) << "logged in listing order";
        after = at;
    }
    // There is one function line in the log for each logged account, five in all.
    EXPECT_EQ(log.count(QStringLiteral("Public Function LoadTree")), logged.size());
}

TEST_F(AccountTreeTest, TheStoredFormsOwnMarksInAValueReadBackAsTheStoreReadsThem) {
    // "ñÑ¶" comes back as a no-break space; the field separator splits the text into a field
    // that lacks its delimiter, so only that account is left out.
    PassAcct escaped = accountNamed(QStringLiteral("Pay\u00F1\u00D1\u00B6Pal"), 1);
    PassAcct split = accountNamed(QStringLiteral("Split"), 2);
    split.Notes = QStringLiteral("a") + accounts::kFieldSeparator + QStringLiteral("b");
    const PassAcct after = accountNamed(QStringLiteral("After"), 3);
    store(escaped);
    store(split);
    store(after);
    EXPECT_FALSE(logOn().LoadTree());
    EXPECT_EQ(accountNode(QStringLiteral("Pay\u00A0Pal")).Tag(), escaped.Key);
    EXPECT_FALSE(texts().contains(QStringLiteral("Split")));
    EXPECT_EQ(accountNode(QStringLiteral("After")).Tag(), after.Key);
}

// With weeks "00" the empty date is never parsed, so the account loads yellow and LoadTree
// succeeds.
TEST_F(AccountTreeTest, ABadDateIsNotReadWhileTheFlagIsOff) {
    PassAcct account = accountNamed(QStringLiteral("Undated"), 1);
    account.DateModified.clear();
    store(account);
    setWeeks(QStringLiteral("00"));
    EXPECT_TRUE(logOn().LoadTree());
    EXPECT_EQ(accountNode(QStringLiteral("Undated")).Image(), 1);
}

TEST_F(AccountTreeTest, AnEmptyAccountValueAddsNothingAndIsNoError) {
    store(accountNamed(QStringLiteral("Bank"), 1));
    // Stored names are enciphered with the seed from TickSeed, so it is set before Encode here, as
    // before each Decode further down.
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    f.store().SaveSetting(
        kApp, kSection,
        f.util().Encode(modUtil::PaddedKeyName(QStringLiteral("PA_20000101000000"))), QString());
    EXPECT_TRUE(logOn().LoadTree());
    // The empty entry adds nothing: there are only the three root-level nodes plus Bank and its
    // five actions.
    EXPECT_EQ(tree().NodeCount(), 3 + 6);
}

// A damaged value: the load stops, alerts and asks for the shutdown; nothing stored changes.
struct DamageCase {
    const char* what;
    std::function<QString(const QString& storedValue)> damage;
};

TEST_F(AccountTreeTest, DamagedStoredAccountsTakeTheCorruptDataPath) {
    const std::vector<DamageCase> cases = {
        {"fails the integrity test", [](const QString& v) { return withChangedCheckDigit(v); }},
        {"truncated", [](const QString& v) { return v.left(v.size() / 2); }},
    };
    logOn();
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round stores all three accounts again before damaging Damaged's entry.
        store(accountNamed(QStringLiteral("Before"), 1));
        const PassAcct damaged = accountNamed(QStringLiteral("Damaged"), 2);
        store(damaged);
        store(accountNamed(QStringLiteral("After"), 3));
        f.boxes.clear();
        // Find the damaged account's entry by deciphering the stored names.
        for (const auto& [name, value] : f.store().GetAllSettings(kApp, kSection)) {
            f.util().setMySeed(modUtil::TickSeed(f.util()));
            // The check uses startsWith because a deciphered name may carry more after the
            // account's key name.
            if (f.util().Decode(name).startsWith(accounts::AccountKeyName(damaged.Key))) {
                f.store().SaveSetting(kApp, kSection, name, c.damage(value));
            }
        }
        const auto before = f.store().GetAllSettings(kApp, kSection);
        frmTovrinTray& navigator = tray();
        // Clearing the flag first shows that this round's load is what sets it.
        navigator.SetFlagShutDownApplication(false);
        EXPECT_FALSE(navigator.LoadTree());
        EXPECT_EQ(boxesTitled(CorruptData::AlertTitle()), 1);
        EXPECT_TRUE(navigator.FlagShutDownApplication());
        EXPECT_TRUE(texts().contains(QStringLiteral("Before")));
        EXPECT_FALSE(texts().contains(QStringLiteral("Damaged")));
        EXPECT_FALSE(texts().contains(QStringLiteral("After"))) << "the load stops there";
        EXPECT_FALSE(tree().isHidden());
        EXPECT_EQ(f.store().GetAllSettings(kApp, kSection), before) << "nothing deleted";
        EXPECT_TRUE(
            errorLogText(f.util().program().appPath)
                .contains(QStringLiteral("Corrupt / tampered security settings detected!")));
    }
}

TEST_F(AccountTreeTest, EveryRebuildStartsAfresh) {
    store(accountNamed(QStringLiteral("Bank"), 1));
    frmTovrinTray& navigator = logOn();
    const int count = tree().NodeCount();
    EXPECT_TRUE(navigator.LoadTree());
    EXPECT_TRUE(navigator.LoadTree());
    EXPECT_EQ(tree().NodeCount(), count);
    store(accountNamed(QStringLiteral("Mail"), 2));
    send(QStringLiteral("LOAD_TREE"));
    // LOAD_TREE arrives through send, so the test polls until Mail shows rather than checking at
    // once.
    EXPECT_TRUE(waitUntil([&] { return texts().contains(QStringLiteral("Mail")); }));
}

}  // namespace
