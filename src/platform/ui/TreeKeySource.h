#pragma once

#include <QString>

#include <memory>

namespace platform {

// What the keys of several nodes are made from, kept once by whoever adds them: a tree holds
// this and a node's part number instead of the node's key, and makes the key again when asked.
class TreeKeySource {
public:
    TreeKeySource() = default;
    virtual ~TreeKeySource() = default;
    TreeKeySource(const TreeKeySource&) = delete;
    TreeKeySource& operator=(const TreeKeySource&) = delete;
    TreeKeySource(TreeKeySource&&) = delete;
    TreeKeySource& operator=(TreeKeySource&&) = delete;

    [[nodiscard]] virtual QString KeyOf(int part) const = 0;
};

// One node's key as its source makes it.
struct TreeKey {
    std::shared_ptr<const TreeKeySource> source;
    int part = 0;
};

}  // namespace platform
