#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "accounts/PassAcct.h"
#include "navigator/NodeKey.h"
#include "platform/ui/TreeView.h"

// The Navigator's tree as the accounts fill it: each node added with its key, text, picture and
// Tag, and the command that a click on it runs. Each account is kept once, as the branch of its
// nodes, and their keys, texts, Tags and commands are made from it when asked. The tree keeps no
// plain password: its nodes and commands hold the enciphered one only.
class AccountTree {
public:
    explicit AccountTree(platform::TreeView& tree) : tree_(tree) {}

    // Empties the tree and adds the root `root` (selected), "Preferences" and "Password
    // Accounts", which is scrolled into view.
    void Start(const QString& root);
    // Adds the account's node and its action nodes, each with the account's Key as its Tag, or
    // nothing: a key that the tree holds already (another account's name, or values holding "|"
    // that make another node's key) raises AppError, naming the account by its Key only.
    void AddAccount(const accounts::PassAcct& account, int image);
    // The same, with `hashes` from KeyHashesOf for the same account and image.
    void AddAccount(const accounts::PassAcct& account, int image,
                    const platform::TreeView::KeyHashes& hashes);
    // The hashes of the keys of the nodes that AddAccount adds for the account under `root`:
    // made on any thread, so that adding it makes no key where no hash matches.
    [[nodiscard]] static platform::TreeView::KeyHashes KeyHashesOf(
        const QString& root, const accounts::PassAcct& account, int image);

    // The command of a node of the tree; none for a node it did not add.
    [[nodiscard]] std::optional<NodeCommand> CommandOf(const platform::TreeNode& node) const;
    [[nodiscard]] const QString& Root() const { return root_; }

private:
    platform::TreeView& tree_;
    QString root_;
    platform::TreeNode rootNode_;
    // The commands of the root and its two fixed nodes.
    QHash<QString, NodeCommand> fixed_;
};
