#include <gtest/gtest.h>

#include <QPixmap>
#include <QTest>

#include <memory>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeView.h"

using platform::TreeNode;
using platform::TreeView;

namespace {

// An account tree like the Navigator's: a root, two plain children, one account with actions.
class TreeFixture : public ::testing::Test {
protected:
    TreeView tree;
    TreeNode root, prefs, accounts, account, userName, password;
    std::vector<QString> events;

    void SetUp() override {
        tree.setObjectName(QStringLiteral("CommandTree"));
        tree.resize(300, 400);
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
};

QPoint centreOfNode(TreeView& tree, const TreeNode& node) {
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
    EXPECT_EQ(tree.NodeCount(), 8);
}

static_assert(!ReachesAroundItsBooks<TreeView>, "only the tree's own members change its nodes");

TEST_F(TreeFixture, ClearedNodesFailClearlyAndTheirKeysAreFreeAgain) {
    const TreeNode old = account;
    userName.SetSelected(true);
    tree.Clear();
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_TRUE(tree.Nodes().empty());
    EXPECT_EQ(viewOf<QTreeView>(tree).model()->rowCount(), 0);
    EXPECT_TRUE(tree.SelectedItem().IsNull());
    EXPECT_TRUE(tree.FindNode(QStringLiteral("arkelo|PA_Name|Bank")).IsNull());
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(errorNumberOf([&] { (void)old.Text(); }), platform::ControlError::ControlDeleted);
    EXPECT_EQ(errorNumberOf([] { (void)TreeNode().Text(); }),
              platform::ControlError::ObjectVariableNotSet);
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
    for (int level = 0; level < 3; ++level) {
        deep = tree.AddNode(deep, QStringLiteral("deep%1").arg(level),
                            QStringLiteral("deep %1").arg(level));
    }
    for (int i = 0; i < 200; ++i) {
        tree.AddNode({}, QStringLiteral("filler%1").arg(i), QStringLiteral("filler"));
    }
    root.SetExpanded(false);
    events.clear();
    deep.EnsureVisible();
    for (TreeNode up = deep.Parent(); !up.IsNull(); up = up.Parent()) {
        EXPECT_TRUE(up.Expanded()) << qPrintable(up.Text());
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("Expand arkelo")), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("Expand Bank")), 1);
    const QPoint centre = centreOfNode(tree, deep);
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
    const std::vector<Case> cases = {
        {Qt::LeftButton, Qt::NoModifier, QStringLiteral("MouseUp 1 0")},
        {Qt::RightButton, Qt::NoModifier, QStringLiteral("MouseUp 2 0")},
        {Qt::LeftButton, Qt::ShiftModifier, QStringLiteral("MouseUp 1 1")},
        {Qt::MiddleButton, Qt::NoModifier, QStringLiteral("MouseUp 4 0")},
    };
    for (const auto& c : cases) {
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
    QObject::connect(&tree, &TreeView::Click, [&] { selectedAtClick = tree.SelectedItem(); });
    QTest::mouseClick(viewOf<QTreeView>(tree).viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreOfNode(tree, accounts));
    EXPECT_EQ(selectedAtClick, accounts);
}

TEST_F(TreeFixture, AClickBesideTheNodesRaisesNoNodeClick) {
    showTree();
    const QPoint below(10, viewOf<QTreeView>(tree).viewport()->height() - 5);
    ASSERT_FALSE(viewOf<QTreeView>(tree).indexAt(below).isValid());
    QTest::mouseClick(viewOf<QTreeView>(tree).viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(events,
              (std::vector<QString>{QStringLiteral("MouseUp 1 0"), QStringLiteral("Click")}));
}

TEST_F(TreeFixture, AHandlerThatRebuildsTheTreeDuringNodeClickLeavesNoStaleNode) {
    showTree();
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
    const auto rootIcon = [this] {
        return qvariant_cast<QIcon>(
            viewOf<QTreeView>(tree).model()->index(0, 0).data(Qt::DecorationRole));
    };
    EXPECT_TRUE(rootIcon().isNull()) << "picture 2 is not there yet";
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        images.Add(picture);
    }
    ASSERT_FALSE(rootIcon().isNull()) << "filling the list shows the pictures";
    EXPECT_EQ(rootIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    root.SetImage(3);
    EXPECT_EQ(root.Image(), 3);
    EXPECT_EQ(rootIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    root.SetImage(9);
    EXPECT_EQ(root.Image(), 9) << "the number is kept even without a picture";
    EXPECT_TRUE(rootIcon().isNull());
}

namespace {

// Keys made of one account's values, as the account tree makes them.
class AccountKeys final : public platform::TreeKeySource {
public:
    explicit AccountKeys(QString name) : name_(std::move(name)) {}
    [[nodiscard]] QString KeyOf(int part) const override {
        return QStringLiteral("arkelo|%1|%2").arg(part == 0 ? "PA_Name" : "PA_URL", name_);
    }

private:
    QString name_;
};

}  // namespace

TEST_F(TreeFixture, NodesWithAKeySourceAreFoundAndKeptUniqueByTheKeysItMakes) {
    const auto keys = std::make_shared<const AccountKeys>(QStringLiteral("Shop"));
    const TreeNode shop = tree.AddNode(root, keys->KeyOf(0), {keys, 0}, QStringLiteral("Shop"), 1);
    const TreeNode url =
        tree.AddNode(shop, keys->KeyOf(1), {keys, 1}, QStringLiteral("URL or File"), 5);
    EXPECT_EQ(url.Key(), QStringLiteral("arkelo|PA_URL|Shop"));
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_Name|Shop")), shop);
    EXPECT_EQ(tree.FindNode(QStringLiteral("arkelo|PA_URL|Shop")), url);
    EXPECT_EQ(url.KeySource().source, keys);
    EXPECT_EQ(url.KeySource().part, 1);
    EXPECT_EQ(account.KeySource().source, nullptr) << "a node added with its key keeps it";

    const int count = tree.NodeCount();
    EXPECT_EQ(errorNumberOf([&] {
                  tree.AddNode(root, QStringLiteral("arkelo|PA_URL|Shop"), QStringLiteral("x"));
              }),
              platform::ControlError::KeyNotUnique);
    const auto bank = std::make_shared<const AccountKeys>(QStringLiteral("Bank"));
    EXPECT_EQ(errorNumberOf([&] {
                  tree.AddNode(root, bank->KeyOf(0), {bank, 0}, "Bank");
              }),
              platform::ControlError::KeyNotUnique)
        << "the plain key of the fixture's account";
    EXPECT_EQ(tree.NodeCount(), count);

    tree.Clear();
    EXPECT_TRUE(tree.FindNode(QStringLiteral("arkelo|PA_Name|Shop")).IsNull());
    EXPECT_FALSE(tree.AddNode({}, keys->KeyOf(0), {keys, 0}, QStringLiteral("Shop")).IsNull());
}
