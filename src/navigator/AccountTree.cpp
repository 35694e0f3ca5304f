#include "navigator/AccountTree.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"

namespace {

// One account as its nodes show it, each node a part numbered in the order it was added.
class AccountNodes final : public platform::TreeKeySource {
public:
    AccountNodes(QString root, accounts::PassAcct account, int image)
        : root_(std::move(root)), account_(std::move(account)), image_(image) {}

    [[nodiscard]] std::vector<CommandNode> Nodes() const {
        return NodeKey::AccountNodes(root_, account_, image_);
    }
    [[nodiscard]] QString KeyOf(int part) const override {
        return Nodes().at(static_cast<std::size_t>(part)).key;
    }
    [[nodiscard]] NodeCommand CommandOf(int part) const {
        return Nodes().at(static_cast<std::size_t>(part)).command;
    }

private:
    QString root_;
    accounts::PassAcct account_;
    int image_;
};

}  // namespace

void AccountTree::Start(const QString& root) {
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
    rootNode_ = add({}, fixed.at(0));
    rootNode_.SetSelected(true);
    add(rootNode_, fixed.at(1));
    add(rootNode_, fixed.at(2)).EnsureVisible();
}

void AccountTree::AddAccount(const accounts::PassAcct& account, int image) {
    auto source = std::make_shared<const AccountNodes>(root_, account, image);
    const std::vector<CommandNode> nodes = source->Nodes();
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
    const auto add = [&](const platform::TreeNode& parent, int part) {
        const CommandNode& node = nodes[static_cast<std::size_t>(part)];
        platform::TreeNode added =
            tree_.AddNode(parent, node.key, {source, part}, node.text, node.image);
        added.SetTag(account.Key);
        return added;
    };
    const platform::TreeNode accountNode = add(rootNode_, 0);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        add(accountNode, static_cast<int>(i));
    }
}

std::optional<NodeCommand> AccountTree::CommandOf(const platform::TreeNode& node) const {
    const QString key = node.Key();
    // A node of another tree, or one that this tree did not add, runs nothing here.
    if (tree_.FindNode(key) != node) {
        return std::nullopt;
    }
    const platform::TreeKey source = node.KeySource();
    if (const auto* account = dynamic_cast<const AccountNodes*>(source.source.get())) {
        return account->CommandOf(source.part);
    }
    const auto found = fixed_.constFind(key);
    return found == fixed_.constEnd() ? std::nullopt : std::optional<NodeCommand>(*found);
}
