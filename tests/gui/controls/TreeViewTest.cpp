/*
 * Tests TreeView and its TreeNode handles against the small account tree the fixture builds. It
 * covers node data and order, unique case-sensitive keys, what Clear does to old handles, expand,
 * collapse and selection from code, the events a mouse click raises and their order, pictures from
 * an image list, and nodes made from TreeBranch parts. Every signal is recorded as a line of text
 * in events, so tests compare whole sequences. centreOfNode scrolls to a node and finds its row in
 * the inner QTreeView for mouse clicks, and childTexts reads a parent's children straight from the
 * view's model.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeBranch.h"
#include "platform/ui/TreeView.h"

using platform::TreeNode;
using platform::TreeView;

namespace {

// An account tree like the Navigator's: a root, two plain children, one account with actions.
class TreeFixture : public ::testing::Test {
protected:
    TreeView tree;
    // Handles that SetUp fills; tests compare them with what the tree returns, and the last test
    // reassigns root and account after Clear.
    TreeNode root, prefs, accounts, account, userName, password;
    // One entry per signal, in the order raised, such as "Expand Bank" or "MouseUp 1 0".
    std::vector<QString> events;

    void SetUp() override {
        tree.setObjectName(QStringLiteral("CommandTree"));
        tree.resize(300, 400);
        // An empty parent adds a top-level node; the last argument is the node's picture number in
        // the image list.
        root = tree.AddNode({}, QStringLiteral("arkelo"), QStringLiteral("arkelo"), 2);
        prefs = tree.AddNode(root, QStringLiteral("arkelo|GlobalPref"),
                             QStringLiteral("Preferences"), 3);
        accounts = tree.AddNode(root, QStringLiteral("arkelo|PasswordAccounts"),
                                QStringLiteral("Password Accounts"), 6);
        account =
            tree.AddNode(root, QStringLiteral("arkelo|PA_Name|Bank"), QStringLiteral("Bank"), 1);
        userName = tree.AddNode(account, QStringLiteral("arkelo|PA_UserName|Bank|me"),
                                QStringLiteral("1. User Name"), 4);
        password = tree.AddNode(account, QStringLiteral("arkelo|PA_Password|Bank|x"),
                                QStringLiteral("2. Password"), 4);
        account.SetTag(QStringLiteral("20240101120000"));
        QObject::connect(&tree, &TreeView::NodeClick, [this](const TreeNode& n) {
            events.push_back(QStringLiteral("NodeClick ") + n.Text());
        });
        QObject::connect(&tree, &TreeView::MouseUp, [this](int button, int shift) {
            // button and shift are recorded as numbers, so the click test can check how each mouse
            // button and modifier maps.
            events.push_back(QStringLiteral("MouseUp %1 %2").arg(button).arg(shift));
        });
        QObject::connect(&tree, &TreeView::Click,
                         [this] { events.push_back(QStringLiteral("Click")); });
        QObject::connect(&tree, &TreeView::Expand, [this](const TreeNode& n) {
            events.push_back(QStringLiteral("Expand ") + n.Text());
        });
        QObject::connect(&tree, &TreeView::Collapse, [this](const TreeNode& n) {
            events.push_back(QStringLiteral("Collapse ") + n.Text());
        });
    }

    void showTree() {
        tree.show();
        // ASSERT here only returns from showTree, so a failed wait does not by itself stop the
        // calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
};

QPoint centreOfNode(TreeView& tree, const TreeNode& node) {
    // EnsureVisible opens the ancestors and scrolls the node into the viewport, as the scroll test
    // checks, so the row is listed and its rect is on screen. Rows match by display text, so texts
    // must differ among the rows; with no match the result is QPoint(0, 0).
    node.EnsureVisible();
    for (const QModelIndex& row : rowsOf(viewOf<QTreeView>(tree))) {
        if (row.data().toString() == node.Text()) {
            return viewOf<QTreeView>(tree).visualRect(row).center();
        }
    }
    return {};
}

}  // namespace

TEST_F(TreeFixture, NodesKeepKeyTextTagImageParentAndTheOrderTheyWereAdded) {
    const std::vector<TreeNode> nodes = tree.Nodes();
    ASSERT_EQ(nodes.size(), 6U);
    const QStringList texts = {QStringLiteral("arkelo"),
                               QStringLiteral("Preferences"),
                               QStringLiteral("Password Accounts"),
                               QStringLiteral("Bank"),
                               QStringLiteral("1. User Name"),
                               QStringLiteral("2. Password")};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Nodes() gives them in the order SetUp added them.
        EXPECT_EQ(nodes[i].Text(), texts[static_cast<qsizetype>(i)]);
    }
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_EQ(password.Parent(), account);
    EXPECT_EQ(account.Parent(), root);
    EXPECT_EQ(account.Key(), QStringLiteral("arkelo|PA_Name|Bank"));
    EXPECT_EQ(account.Tag(), QStringLiteral("20240101120000"));
    EXPECT_EQ(prefs.Tag(), QString());
    EXPECT_EQ(accounts.Image(), 6);
    EXPECT_EQ(account.ChildCount(), 2);
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_Name|Bank")), account);
    EXPECT_TRUE(tree.FindNode(QStringLiteral("arkelo|pa_name|bank")).IsNull()) << "keys keep case";
}

TEST_F(TreeFixture, DuplicateKeyFailsAndAddsNothing) {
    // A default TreeNode stands for the top level, so the clash is found whichever parent the new
    // node would get.
    for (const TreeNode& parent : {TreeNode(), root, account}) {
        EXPECT_EQ(errorNumberOf([&] {
                      tree.AddNode(parent, QStringLiteral("arkelo|PA_Name|Bank"),
                                   QStringLiteral("again"));
                  }),
                  platform::ControlError::KeyNotUnique);
    }
    EXPECT_EQ(tree.NodeCount(), 6);
    EXPECT_EQ(account.ChildCount(), 2);
    // Nodes without a key never collide.
    tree.AddNode(root, QString(), QStringLiteral("a"));
    tree.AddNode(root, QString(), QStringLiteral("b"));
    // Six from the fixture plus the two keyless nodes.
    EXPECT_EQ(tree.NodeCount(), 8);
}

static_assert(!ReachesAroundItsBooks<TreeView>, "only the tree's own members change its nodes");

TEST_F(TreeFixture, ClearedNodesFailClearlyAndTheirKeysAreFreeAgain) {
    const TreeNode old = account;
    // Selected before Clear, so the later check that SelectedItem is null shows Clear dropped a
    // real selection.
    userName.SetSelected(true);
    tree.Clear();
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_TRUE(tree.Nodes().empty());
    EXPECT_EQ(viewOf<QTreeView>(tree).model()->rowCount(), 0);
    EXPECT_TRUE(tree.SelectedItem().IsNull());
    EXPECT_TRUE(tree.FindNode(QStringLiteral("arkelo|PA_Name|Bank")).IsNull());
    EXPECT_FALSE(old.IsValid());
    // A handle to a cleared node and an empty handle fail with different errors, ControlDeleted
    // and ObjectVariableNotSet.
    EXPECT_EQ(errorNumberOf([&] { (void)old.Text(); }), platform::ControlError::ControlDeleted);
    EXPECT_EQ(errorNumberOf([] { (void)TreeNode().Text(); }),
              platform::ControlError::ObjectVariableNotSet);
    // A cleared parent is refused too, so nothing can be added under a dead node.
    EXPECT_EQ(errorNumberOf([&] { tree.AddNode(old, QStringLiteral("k"), QStringLiteral("t")); }),
              platform::ControlError::ControlDeleted);
    const TreeNode again =
        tree.AddNode({}, QStringLiteral("arkelo|PA_Name|Bank"), QStringLiteral("Bank"));
    EXPECT_TRUE(again.IsValid());
    EXPECT_FALSE(again == old) << "a new node is not the old one, even under the same key";
}

TEST_F(TreeFixture, ExpandingFromCodeRaisesExpandAndCollapse) {
    account.SetExpanded(true);
    account.SetExpanded(false);
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("Expand Bank"),
                                            QStringLiteral("Collapse Bank")}));
    EXPECT_FALSE(account.Expanded());
}

TEST_F(TreeFixture, ScrollIntoViewExpandsEveryAncestor) {
    showTree();
    TreeNode deep = password;
    // Three nodes nested under password; deep ends as the last, with five ancestors up to arkelo.
    for (int level = 0; level < 3; ++level) {
        deep = tree.AddNode(deep, QStringLiteral("deep%1").arg(level),
                            QStringLiteral("deep %1").arg(level));
    }
    // 200 top-level fillers after root push the target far below the 400-pixel-high view, so it
    // can only be seen if the view scrolls.
    for (int i = 0; i < 200; ++i) {
        tree.AddNode({}, QStringLiteral("filler%1").arg(i), QStringLiteral("filler"));
    }
    root.SetExpanded(false);
    // Cleared after the collapse above, so only what EnsureVisible raises is counted.
    events.clear();
    deep.EnsureVisible();
    for (TreeNode up = deep.Parent(); !up.IsNull(); up = up.Parent()) {
        EXPECT_TRUE(up.Expanded()) << qPrintable(up.Text());
    }
    // Counted before centreOfNode, whose own EnsureVisible call comes after and cannot add to
    // these counts; a second Expand of the same node would count 2.
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("Expand arkelo")), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("Expand Bank")), 1);
    const QPoint centre = centreOfNode(tree, deep);
    // The centre of the target's row must lie in the viewport rectangle, which only holds once the
    // view has scrolled.
    EXPECT_TRUE(viewOf<QTreeView>(tree).viewport()->rect().contains(centre));
}

TEST_F(TreeFixture, SelectingFromCodeMakesTheSelectedNodeWithoutClickEvents) {
    userName.SetSelected(true);
    EXPECT_EQ(tree.SelectedItem(), userName);
    EXPECT_TRUE(userName.Selected());
    password.SetSelected(true);
    EXPECT_EQ(tree.SelectedItem(), password);
    EXPECT_FALSE(userName.Selected());
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const QString& e) {
        return e.startsWith(QStringLiteral("NodeClick")) || e == QStringLiteral("Click");
    }));
}

TEST_F(TreeFixture, AClickRaisesNodeClickMouseUpThenClickForEitherButton) {
    showTree();
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QString mouseUp;
    };
    // Left, right and middle map to 1, 2 and 4, and Shift to 1, in the MouseUp numbers.
    const std::vector<Case> cases = {
        {Qt::LeftButton, Qt::NoModifier, QStringLiteral("MouseUp 1 0")},
        {Qt::RightButton, Qt::NoModifier, QStringLiteral("MouseUp 2 0")},
        {Qt::LeftButton, Qt::ShiftModifier, QStringLiteral("MouseUp 1 1")},
        {Qt::MiddleButton, Qt::NoModifier, QStringLiteral("MouseUp 4 0")},
    };
    for (const auto& c : cases) {
        // The position is worked out again each time and events is cleared after it, since
        // centreOfNode may expand or scroll and raise Expand before the click.
        const QPoint at = centreOfNode(tree, password);
        events.clear();
        QTest::mouseClick(viewOf<QTreeView>(tree).viewport(), c.button, c.modifiers, at);
        EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("NodeClick 2. Password"), c.mouseUp,
                                                QStringLiteral("Click")}))
            << qPrintable(c.mouseUp);
    }
}

TEST_F(TreeFixture, ALeftClickSelectsTheNodeBeforeClickRuns) {
    showTree();
    TreeNode selectedAtClick;
    // Connected after the fixture's slots; it reads the selection at the moment Click is raised.
    QObject::connect(&tree, &TreeView::Click, [&] { selectedAtClick = tree.SelectedItem(); });
    QTest::mouseClick(viewOf<QTreeView>(tree).viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreOfNode(tree, accounts));
    EXPECT_EQ(selectedAtClick, accounts);
}

TEST_F(TreeFixture, AClickBesideTheNodesRaisesNoNodeClick) {
    showTree();
    // A point near the viewport's bottom edge; the assertion makes sure no row is under it, so the
    // click really misses every node.
    const QPoint below(10, viewOf<QTreeView>(tree).viewport()->height() - 5);
    ASSERT_FALSE(viewOf<QTreeView>(tree).indexAt(below).isValid());
    QTest::mouseClick(viewOf<QTreeView>(tree).viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(events,
              (std::vector<QString>{QStringLiteral("MouseUp 1 0"), QStringLiteral("Click")}));
}

TEST_F(TreeFixture, AHandlerThatRebuildsTheTreeDuringNodeClickLeavesNoStaleNode) {
    showTree();
    // Connected after the fixture's NodeClick slot, and Qt calls slots in connection order, so
    // NodeClick is recorded before the rebuild; the click must still finish with Click.
    QObject::connect(&tree, &TreeView::NodeClick, [this] {
        tree.Clear();
        tree.AddNode({}, QStringLiteral("arkelo"), QStringLiteral("arkelo"));
    });
    QTest::mouseClick(viewOf<QTreeView>(tree).viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreOfNode(tree, prefs));
    EXPECT_EQ(events.back(), QStringLiteral("Click"));
    EXPECT_EQ(tree.NodeCount(), 1);
}

TEST_F(TreeFixture, ImageNumbersPickPicturesOfTheImageList) {
    platform::ImageList images;
    tree.SetImageList(&images);
    // Reads the decoration of the first top-level row, root, from the view's model.
    const auto rootIcon = [this] {
        return qvariant_cast<QIcon>(
            viewOf<QTreeView>(tree).model()->index(0, 0).data(Qt::DecorationRole));
    };
    // Root's picture number is 2 from SetUp.
    EXPECT_TRUE(rootIcon().isNull()) << "picture 2 is not there yet";
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        // Pictures are numbered from 1: red 1, green 2, blue 3, so root with number 2 shows green.
        images.Add(picture);
    }
    ASSERT_FALSE(rootIcon().isNull()) << "filling the list shows the pictures";
    EXPECT_EQ(rootIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    root.SetImage(3);
    EXPECT_EQ(root.Image(), 3);
    EXPECT_EQ(rootIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // Nine is beyond the three pictures in the list.
    root.SetImage(9);
    EXPECT_EQ(root.Image(), 9) << "the number is kept even without a picture";
    EXPECT_TRUE(rootIcon().isNull());
}

namespace {

// An account's node and one action, made from the account's name as the account tree makes them.
class AccountLikeBranch final : public platform::TreeBranch {
public:
    // actionWord is the word in the second part's key; passing PA_Name makes both parts give the
    // same key.
    explicit AccountLikeBranch(QString name, const char* actionWord = "PA_URL")
        : name_(std::move(name)), actionWord_(actionWord) {}
    // Part 0 is the account node and part 1 its action; the tests check that part 1 ends up as
    // part 0's child.
    [[nodiscard]] int Parts() const override { return 2; }
    void WriteKey(int part, QString& key) const override {
        // For "Shop": part 0 gives arkelo|PA_Name|Shop and part 1 arkelo|PA_URL|Shop.
        key = QStringLiteral("arkelo|%1|%2").arg(part == 0 ? "PA_Name" : actionWord_, name_);
    }
    [[nodiscard]] QString TextOf(int part) const override {
        return part == 0 ? name_ : QStringLiteral("URL or File");
    }
    // Both parts share one tag, so the tests see KShop on either node.
    [[nodiscard]] QString TagOf(int /*part*/) const override { return QStringLiteral("K") + name_; }
    [[nodiscard]] int ImageOf(int part) const override { return part == 0 ? 1 : 5; }

private:
    QString name_;
    const char* actionWord_;
};

// Reads children through the view's model rather than TreeNode, and checks that each child's
// parent() leads back, so a wrongly built model structure fails here.
QStringList childTexts(TreeView& tree, const QModelIndex& parent) {
    const QAbstractItemModel& model = *viewOf<QTreeView>(tree).model();
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        EXPECT_EQ(model.parent(child), parent) << qPrintable(child.data().toString());
        texts.push_back(child.data().toString());
    }
    return texts;
}

}  // namespace

// The hashes of a branch's keys, made on another thread before it is added, find and keep its
// nodes as the keys the branch makes do.
TEST_F(TreeFixture, ABranchWhoseKeysWereHashedBeforehandIsKeptUniqueByItsKeys) {
    const auto shop = std::make_shared<const AccountLikeBranch>(QStringLiteral("Shop"));
    const auto twin = std::make_shared<const AccountLikeBranch>(QStringLiteral("Shop"));
    TreeView::KeyHashes shopHashes;
    TreeView::KeyHashes twinHashes;
    std::thread([&] {
        // KeyHashesOf is static and runs here on another thread; join() finishes it before the
        // hashes are read.
        shopHashes = TreeView::KeyHashesOf(*shop);
        twinHashes = TreeView::KeyHashesOf(*twin);
    }).join();
    // One hash per part.
    ASSERT_EQ(shopHashes.size(), 2u);
    // AddBranch returns -1 when every part went in, otherwise the number of the part whose key
    // clashes: 0 for twin, whose keys are both taken, and 1 for a branch whose part 1 repeats its
    // part 0 key.
    ASSERT_EQ(tree.AddBranch(root, shop, shopHashes), -1);
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_Name|Shop")).Branch().branch, shop);
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_URL|Shop")).Branch().part, 1);
    const int count = tree.NodeCount();
    EXPECT_EQ(tree.AddBranch(root, twin, twinHashes), 0) << "its keys are taken";
    EXPECT_EQ(tree.AddBranch(root, std::make_shared<const AccountLikeBranch>("Mail", "PA_Name"),
                             TreeView::KeyHashesOf(AccountLikeBranch("Mail", "PA_Name"))),
              1)
        << "a key the branch makes twice";
    // Neither refused branch added a node, not even part 0 of the Mail branch, whose own key was
    // free.
    EXPECT_EQ(tree.NodeCount(), count);

    // Hashes for another number of parts are not used: the branch's own keys are hashed.
    const auto bank = std::make_shared<const AccountLikeBranch>(QStringLiteral("Bank2"));
    // KeyHashes(1) holds one hash for a two-part branch.
    ASSERT_EQ(tree.AddBranch(root, bank, TreeView::KeyHashes(1)), -1);
    // The part-1 key, the one with no hash given, still finds the branch's node.
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_URL|Bank2")).Branch().branch, bank);
}

TEST_F(TreeFixture, ABranchsNodesAreFoundAndKeptUniqueByTheKeysItMakes) {
    const auto shopBranch = std::make_shared<const AccountLikeBranch>(QStringLiteral("Shop"));
    ASSERT_EQ(tree.AddBranch(root, shopBranch), -1);
    const TreeNode shop = tree.FindNode(QStringLiteral("arkelo|PA_Name|Shop"));
    const TreeNode url = tree.FindNode(QStringLiteral("arkelo|PA_URL|Shop"));
    ASSERT_FALSE(shop.IsNull());
    ASSERT_FALSE(url.IsNull());
    EXPECT_EQ(tree.Nodes().back(), url) << "the branch's parts in their order, after the others";
    EXPECT_EQ(shop.Parent(), root);
    EXPECT_EQ(url.Parent(), shop);
    EXPECT_EQ(shop.ChildCount(), 1);
    EXPECT_EQ(url.Key(), QStringLiteral("arkelo|PA_URL|Shop"));
    EXPECT_EQ(shop.Text(), QStringLiteral("Shop"));
    EXPECT_EQ(url.Text(), QStringLiteral("URL or File"));
    EXPECT_EQ(url.Tag(), QStringLiteral("KShop"));
    EXPECT_EQ(shop.Image(), 1);
    EXPECT_EQ(url.Image(), 5);
    EXPECT_EQ(url.Branch().branch, shopBranch);
    EXPECT_EQ(url.Branch().part, 1);
    EXPECT_EQ(account.Branch().branch, nullptr) << "a node added with its key keeps it";

    const int count = tree.NodeCount();
    // A plain key that a branch part made fails like any other duplicate.
    EXPECT_EQ(errorNumberOf([&] {
                  tree.AddNode(root, QStringLiteral("arkelo|PA_URL|Shop"), QStringLiteral("x"));
              }),
              platform::ControlError::KeyNotUnique);
    EXPECT_EQ(tree.AddBranch(root, std::make_shared<const AccountLikeBranch>("Bank")), 0)
        << "the plain key of the fixture's account";
    EXPECT_EQ(tree.AddBranch(root, std::make_shared<const AccountLikeBranch>("Mail", "PA_Name")), 1)
        << "a key the branch makes twice";
    EXPECT_EQ(tree.NodeCount(), count);
    // Only root is at the top level; the refused branches added no rows to the view.
    EXPECT_EQ(viewOf<QTreeView>(tree).model()->rowCount(), 1);

    // What is given later holds over what the branch makes, for that node only.
    url.SetText(QStringLiteral("changed"));
    url.SetTag(QStringLiteral("T"));
    url.SetImage(7);
    EXPECT_EQ(url.Text(), QStringLiteral("changed"));
    EXPECT_EQ(url.Tag(), QStringLiteral("T"));
    EXPECT_EQ(url.Image(), 7);
    // shop keeps its branch values; what was set on url reaches neither the branch nor its other
    // part.
    EXPECT_EQ(shop.Text(), QStringLiteral("Shop"));
    EXPECT_EQ(shop.Tag(), QStringLiteral("KShop"));

    tree.Clear();
    EXPECT_TRUE(tree.FindNode(QStringLiteral("arkelo|PA_Name|Shop")).IsNull());
    // The same branch object can be added again after Clear, since its keys were freed.
    EXPECT_EQ(tree.AddBranch({}, shopBranch), -1);
    EXPECT_EQ(tree.NodeCount(), 2);
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_URL|Shop")).Text(),
              QStringLiteral("URL or File"))
        << "a cleared tree forgets what was given to its nodes";
}

TEST_F(TreeFixture, ChildrenAddedInTurnsKeepTheirOrderUnderEachParent) {
    // Children that no longer follow their parent's others one after the other.
    const TreeNode late = tree.AddNode(root, QStringLiteral("late"), QStringLiteral("late"));
    const TreeNode third = tree.AddNode(account, QStringLiteral("third"), QStringLiteral("third"));
    // The branch goes under account, so Shop becomes account's fourth child, after third.
    ASSERT_EQ(tree.AddBranch(account, std::make_shared<const AccountLikeBranch>("Shop")), -1);
    const TreeNode last = tree.AddNode(root, QStringLiteral("last"), QStringLiteral("last"));
    const TreeNode shop = tree.FindNode(QStringLiteral("arkelo|PA_Name|Shop"));
    // A plain node under a branch's part 0 node lands after that part's own child.
    const TreeNode under =
        tree.AddNode(shop, QStringLiteral("under shop"), QStringLiteral("under shop"));

    const QAbstractItemModel& model = *viewOf<QTreeView>(tree).model();
    const QModelIndex rootIndex = model.index(0, 0);
    EXPECT_EQ(childTexts(tree, rootIndex),
              (QStringList{"Preferences", "Password Accounts", "Bank", "late", "last"}));
    // Bank is row 2 under root, after Preferences and Password Accounts.
    const QModelIndex bankIndex = model.index(2, 0, rootIndex);
    EXPECT_EQ(childTexts(tree, bankIndex),
              (QStringList{"1. User Name", "2. Password", "third", "Shop"}));
    // Shop is row 3 under Bank.
    EXPECT_EQ(childTexts(tree, model.index(3, 0, bankIndex)),
              (QStringList{"URL or File", "under shop"}));
    EXPECT_EQ(account.ChildCount(), 4);
    EXPECT_EQ(third.Parent(), account);
    EXPECT_EQ(shop.Parent(), account);
    EXPECT_EQ(under.Parent(), shop);
    EXPECT_EQ(late.Parent(), root);
    EXPECT_EQ(last.Parent(), root);
    EXPECT_EQ(root.ChildCount(), 5);
}

TEST_F(TreeFixture, TheViewIsToldOfEveryChange) {
    // Fatal mode makes the tester stop the test at the first inconsistency it finds in the model's
    // signals or structure.
    QAbstractItemModelTester tester(viewOf<QTreeView>(tree).model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20; ++i) {
            const QString name = QStringLiteral("Account %1").arg(i);
            // Even numbers go under root and odd ones under account, so inserts land at two
            // depths.
            ASSERT_EQ(tree.AddBranch(i % 2 == 0 ? root : account,
                                     std::make_shared<const AccountLikeBranch>(name)),
                      -1);
            // The plain key "Account i" differs from the branch's arkelo|PA_Name|Account i, so
            // this never clashes.
            tree.AddNode(root, name, name);
        }
        // Expanded before Clear, so Clear removes rows the view has open.
        account.SetExpanded(true);
        tree.Clear();
        // Clear left root and account invalid, so the second round needs fresh handles for them.
        root = tree.AddNode({}, QStringLiteral("arkelo"), QStringLiteral("arkelo"), 2);
        account =
            tree.AddNode(root, QStringLiteral("arkelo|PA_Name|Bank"), QStringLiteral("Bank"), 1);
    }
}
