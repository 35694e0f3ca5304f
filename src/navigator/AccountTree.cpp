#include "navigator/AccountTree.h"

#include <algorithm>

#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"

namespace {

platform::TreeNode add(platform::TreeView& tree, QHash<QString, NodeCommand>& commands,
                       const platform::TreeNode& parent, const CommandNode& node) {
    platform::TreeNode added = tree.AddNode(parent, node.key, node.text, node.image);
    commands.insert(node.key, node.command);
    return added;
}

}  // namespace

void AccountTree::Start(const QString& root) {
    tree_.Clear();
    commands_.clear();
    rootNode_ = {};
    root_ = root;
    const std::vector<CommandNode> fixed = NodeKey::FixedNodes(root);
    rootNode_ = add(tree_, commands_, {}, fixed.at(0));
    rootNode_.SetSelected(true);
    add(tree_, commands_, rootNode_, fixed.at(1));
    add(tree_, commands_, rootNode_, fixed.at(2)).EnsureVisible();
}

void AccountTree::AddAccount(const accounts::PassAcct& account, int image) {
    const std::vector<CommandNode> nodes = NodeKey::AccountNodes(root_, account, image);
    // An account's own keys differ from each other in their command words.
    const auto taken = std::find_if(nodes.begin(), nodes.end(), [this](const CommandNode& node) {
        return !tree_.FindNode(node.key).IsNull();
    });
    if (taken != nodes.end()) {
        throw AppError(platform::ControlError::KeyNotUnique, tree_.objectName(),
                       QStringLiteral("Key is not unique in collection: the node \"%1\" of the "
                                      "account with the Key \"%2\"")
                           .arg(taken->text, account.Key));
    }
    const platform::TreeNode accountNode = add(tree_, commands_, rootNode_, nodes[0]);
    accountNode.SetTag(account.Key);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        add(tree_, commands_, accountNode, nodes[i]).SetTag(account.Key);
    }
}

const NodeCommand* AccountTree::CommandOf(const platform::TreeNode& node) const {
    const auto found = commands_.constFind(node.Key());
    return found == commands_.constEnd() ? nullptr : &*found;
}
