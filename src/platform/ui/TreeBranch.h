#pragma once

#include <QString>

#include <memory>

namespace platform {

// What the nodes of one branch of a tree are made from, kept once by whoever adds them: part 0
// is the branch's own node, the other parts its children in their order. The tree keeps each
// node's part number instead of its key, text and Tag, and asks for them again when wanted.
class TreeBranch {
public:
    TreeBranch() = default;
    virtual ~TreeBranch() = default;
    TreeBranch(const TreeBranch&) = delete;
    TreeBranch& operator=(const TreeBranch&) = delete;
    TreeBranch(TreeBranch&&) = delete;
    TreeBranch& operator=(TreeBranch&&) = delete;

    // At least 1.
    [[nodiscard]] virtual int Parts() const = 0;
    // Makes the key of `part` in `key`, replacing what it held; its room is used again, so that
    // keys made by the tens of thousands need no allocation each.
    virtual void WriteKey(int part, QString& key) const = 0;
    [[nodiscard]] virtual QString TextOf(int part) const = 0;
    [[nodiscard]] virtual QString TagOf(int part) const = 0;
    [[nodiscard]] virtual int ImageOf(int part) const = 0;

    [[nodiscard]] QString KeyOf(int part) const {
        QString key;
        WriteKey(part, key);
        return key;
    }
};

// A node's branch and its part there; no branch for a node added with its own key.
struct TreeBranchPart {
    std::shared_ptr<const TreeBranch> branch;
    int part = 0;
};

}  // namespace platform
