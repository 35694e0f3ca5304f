#pragma once

#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QModelIndex;

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeBranch.h"
#include "platform/ui/TreeKeyIndex.h"
#include "platform/ui/TreeModel.h"

namespace platform {
class TreeView;

// A node of a TreeView, held by value. It stays valid while its node is in the tree; using it
// after the tree was cleared, or an empty one, raises an AppError.
class TreeNode {
public:
    TreeNode() = default;

    [[nodiscard]] bool IsNull() const { return tree_.isNull() || id_ == 0; }
    // Whether the node is still in its tree.
    [[nodiscard]] bool IsValid() const;
    bool operator==(const TreeNode& other) const {
        return tree_ == other.tree_ && id_ == other.id_;
    }

    [[nodiscard]] QString Key() const;
    // The branch that makes the node and its part there; no branch for a node added with its
    // own key.
    [[nodiscard]] TreeBranchPart Branch() const;
    [[nodiscard]] QString Text() const;
    void SetText(const QString& text) const;
    [[nodiscard]] QString Tag() const;
    void SetTag(const QString& tag) const;
    // The picture's number in the tree's image list; 0 for none.
    [[nodiscard]] int Image() const;
    void SetImage(int image) const;
    // The empty node for a root.
    [[nodiscard]] TreeNode Parent() const;
    [[nodiscard]] int ChildCount() const;
    // Expanding or collapsing from code raises the tree's Expand or Collapse, as a click would.
    [[nodiscard]] bool Expanded() const;
    void SetExpanded(bool expanded) const;
    // Selecting makes the node the tree's selected node.
    [[nodiscard]] bool Selected() const;
    void SetSelected(bool selected) const;
    // Expands every ancestor and scrolls the node into view.
    void EnsureVisible() const;

private:
    friend class TreeView;
    TreeNode(TreeView* tree, quint64 id) : tree_(tree), id_(id) {}
    // Raises an AppError for an empty node or one no longer in its tree.
    void requireValid() const;
    // The node's place in the tree's model; raises an AppError as requireValid does. Members
    // take it before they reach through tree_, which an empty node lacks.
    [[nodiscard]] int place() const;

    QPointer<TreeView> tree_;
    quint64 id_ = 0;
};

// The tree control. Node keys are unique (case counts); an empty key is no key.
// A click raises NodeClick (when it hit a node), then MouseUp, then Click.
// The view that shows the nodes is its own, out of reach: every change goes through these
// members, which keep the nodes, their keys and the view in step.
class TreeView : public QWidget {
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    // Adds a root (empty `parent`) or the last child of `parent`; a key already in the tree
    // raises an AppError and adds nothing.
    TreeNode AddNode(const TreeNode& parent, const QString& key, const QString& text,
                     int image = 0);
    // Adds the branch's part 0 as a root (empty `parent`) or the last child of `parent`, and its
    // other parts as that node's children, each with the key, text, Tag and picture the branch
    // makes, and answers -1. When the tree holds one of the branch's keys already, or the branch
    // makes one key twice, it adds nothing and answers the first such part (its key, which may
    // hold what a log must not, is left for the caller to name or not).
    [[nodiscard]] int AddBranch(const TreeNode& parent, std::shared_ptr<const TreeBranch> branch);
    // The hashes of a branch's keys, one a part, none for an empty key: what AddBranch makes of
    // the keys, but made on any thread, for a branch of the same values added later.
    using KeyHashes = std::vector<std::optional<std::size_t>>;
    [[nodiscard]] static KeyHashes KeyHashesOf(const TreeBranch& branch);
    // AddBranch with the hashes of the branch's keys made already: a key is then made only where
    // its hash matches another's.
    [[nodiscard]] int AddBranch(const TreeNode& parent, std::shared_ptr<const TreeBranch> branch,
                                const KeyHashes& hashes);
    // Removes every node.
    void Clear();
    [[nodiscard]] int NodeCount() const;
    // The nodes in the order they were added.
    [[nodiscard]] std::vector<TreeNode> Nodes() const;
    // The node with that key, or the empty node.
    [[nodiscard]] TreeNode FindNode(const QString& key) const;
    // The empty node when none is selected.
    [[nodiscard]] TreeNode SelectedItem() const;

    void SetImageList(const ImageList* images);
    [[nodiscard]] const ImageList* Images() const { return images_.data(); }

Q_SIGNALS:
    void NodeClick(const platform::TreeNode& node);
    // Button: left 1, right 2, middle 4; shift: Shift 1, Ctrl 2, Alt 4.
    void MouseUp(int button, int shift);
    void Click();
    void KeyDown(int keyCode, int shift);
    void Expand(const platform::TreeNode& node);
    void Collapse(const platform::TreeNode& node);

private:
    friend class TreeNode;
    class View;
    // The node's place in the model, or -1 when it is not in the tree.
    [[nodiscard]] int placeOf(quint64 id) const;
    [[nodiscard]] quint64 idAt(int place) const { return firstId_ + static_cast<quint64>(place); }
    [[nodiscard]] TreeNode nodeOf(const QModelIndex& index) const;
    [[nodiscard]] int placeOfKey(const QString& key, size_t hash) const;
    // The parent's place for a node added under it (-1: a root); raises an AppError for a node
    // of another tree or one no longer in this one.
    [[nodiscard]] int parentPlace(const TreeNode& parent) const;

    // Ids go up by one with each node added; the nodes since the last Clear are those from
    // firstId_ on, each at its place in the model.
    quint64 firstId_ = 1;
    QPointer<const ImageList> images_;
    QMetaObject::Connection imagesChanged_;
    // The places of the nodes by the hashes of their keys, which the nodes make when asked.
    TreeKeyIndex keys_;
    // Room to make keys in: the one a look-up compares, and those of a branch being added.
    mutable QString scratch_;
    std::vector<QString> branchKeys_;
    std::vector<bool> branchKeyMade_;
    // The node under the press that the next release completes (0: none), and whether a press
    // on this control is pending.
    quint64 pressedId_ = 0;
    bool pressed_ = false;
    QVBoxLayout layout_;
    std::unique_ptr<TreeModel> model_;
    // Last, so that it goes first: what it signals while it goes finds the rest still there.
    std::unique_ptr<View> view_;
};

}  // namespace platform
