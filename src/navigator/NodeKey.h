#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "accounts/PassAcct.h"

// The pictures of the tree's image list `imgExplor`, numbered from 1.
enum TreeImage : int {
    kClosedFolder = 1,
    kOpenFolder = 2,
    kGlobe = 3,
    kClipboardTick = 4,
    kBrowser = 5,
    kBooks = 6,
    kNotepad = 7,
    kClosedRedFolder = 8,
    kOpenRedFolder = 9,
    kLightning = 10,
};
inline constexpr int kTreeImageCount = 10;

// What a click on a node runs: its command word and the values that the command runs on, each
// one whole. The node's key joins the same fields with "|", which a value may hold too, so the
// key only names the node and the command is never read back out of it.
struct NodeCommand {
    // Empty for the root, which runs nothing.
    QString word;
    // The key's fields after the command word: the account name, then the values.
    QStringList values;

    bool operator==(const NodeCommand&) const = default;
};

// One node as the account tree adds it.
struct CommandNode {
    QString key;
    QString text;
    int image = 0;
    NodeCommand command;
};

namespace NodeKey {

// The root text R, the command word and the values, joined by "|".
QString Join(const QString& root, const NodeCommand& command);

// The root, "Preferences" and "Password Accounts", in the order they are added.
std::vector<CommandNode> FixedNodes(const QString& root);

// The node of one account (`image` 1 or 8) followed by its action nodes in their order; "Notes"
// only for notes that are not blank. `account` holds its password enciphered.
std::vector<CommandNode> AccountNodes(const QString& root, const accounts::PassAcct& account,
                                      int image);

}  // namespace NodeKey
