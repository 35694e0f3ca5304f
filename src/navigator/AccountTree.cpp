/*
 * Fills the tree view with the fixed nodes and the account branches, and answers which command a
 * node runs. Start must run first, because it sets the root text and the root node under which
 * AddAccount hangs each AccountBranch. The commands of the fixed nodes are kept in fixed_ by key.
 * An account's commands are made from its branch each time CommandOf asks.
 */
#include "navigator/AccountTree.h"

#include <memory>
#include <vector>

#include "navigator/AccountBranch.h"
#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"

void AccountTree::Start(const QString& root) {
    // Clearing fixed_ and rootNode_ together with the tree keeps the commands of a former root
    // from answering for the new one.
    tree_.Clear();
    fixed_.clear();
    rootNode_ = {};
    root_ = root;
    const std::vector<CommandNode> fixed = NodeKey::FixedNodes(root);
    const auto add = [this](const platform::TreeNode& parent, const CommandNode& node) {
        platform::TreeNode added = tree_.AddNode(parent, node.key, node.text, node.image);
        fixed_.insert(node.key, node.command);
        return added;
    };
    // FixedNodes is indexed with at(), so it must give at least three nodes, and the first of them
    // is the root.
    rootNode_ = add({}, fixed.at(0));
    rootNode_.SetSelected(true);
    add(rootNode_, fixed.at(1));
    add(rootNode_, fixed.at(2)).EnsureVisible();
}

void AccountTree::AddAccount(const accounts::PassAcct& account, int image) {
    AddAccount(account, image, KeyHashesOf(root_, account, image));
}

void AccountTree::AddAccount(const accounts::PassAcct& account, int image,
                             const platform::TreeView::KeyHashes& hashes) {
    const auto nodes = std::make_shared<const AccountBranch>(root_, account, image);
    // AddBranch answers the part whose key the tree already held, or a negative number when every
    // key was new.
    const int taken = tree_.AddBranch(rootNode_, nodes, hashes);
    if (taken >= 0) {
        throw AppError(platform::ControlError::KeyNotUnique, tree_.objectName(),
                       QStringLiteral("Key is not unique in collection: the node \"%1\" of the "
                                      "account with the Key \"%2\"")
                           .arg(nodes->TextOf(taken), account.Key));
    }
}

platform::TreeView::KeyHashes AccountTree::KeyHashesOf(const QString& root,
                                                       const accounts::PassAcct& account,
                                                       int image) {
    // A throwaway branch, so the hashes come from exactly the keys that AddAccount's branch will
    // write.
    return platform::TreeView::KeyHashesOf(AccountBranch(root, account, image));
}

std::optional<NodeCommand> AccountTree::CommandOf(const platform::TreeNode& node) const {
    const QString key = node.Key();
    // A node of another tree, or one that this tree did not add, runs nothing here.
    if (tree_.FindNode(key) != node) {
        return std::nullopt;
    }
    const platform::TreeBranchPart branch = node.Branch();
    // Account nodes carry their branch and part; any other node falls back to the commands of the
    // fixed nodes.
    if (const auto* account = dynamic_cast<const AccountBranch*>(branch.branch.get())) {
        return account->CommandOf(branch.part);
    }
    const auto found = fixed_.constFind(key);
    return found == fixed_.constEnd() ? std::nullopt : std::optional<NodeCommand>(*found);
}
