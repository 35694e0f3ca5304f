#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeBranch.h"

namespace platform {

// The nodes of a TreeView in the order they were added. A node is a few numbers: its parent,
// row, children and picture, and its part of a branch, which makes its key, text and Tag, or the
// place of its own key, text and Tag. Adding and clearing tens of thousands of nodes stays
// cheap, in time and in memory. A deque, so that growing never holds the old nodes and their
// copies at once.
class TreeModel final : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Adds the last child of `parent` (-1: a root) with its own key and text and no Tag, and
    // gives its place.
    int Add(int parent, const QString& key, const QString& text, int image);
    // Adds the branch's part 0 as the last child of `parent` (-1: a root) and its other parts as
    // that node's children, in one step, and gives part 0's place; the others follow it.
    int AddBranch(int parent, std::shared_ptr<const TreeBranch> branch);
    void Clear();
    [[nodiscard]] int Count() const { return static_cast<int>(nodes_.size()); }

    // The key of the node at `place`, made in `key`, whose room is used again.
    void WriteKey(int place, QString& key) const;
    [[nodiscard]] QString KeyAt(int place) const;
    // Whether the node's key is `key`; `scratch` is room to make it in.
    [[nodiscard]] bool KeyIs(int place, const QString& key, QString& scratch) const;
    [[nodiscard]] QString TextAt(int place) const;
    [[nodiscard]] QString TagAt(int place) const;
    [[nodiscard]] int ImageAt(int place) const { return nodes_[place].image; }
    [[nodiscard]] int ParentAt(int place) const { return nodes_[place].parent; }
    [[nodiscard]] int ChildCountAt(int place) const { return nodes_[place].childCount; }
    // No branch for a node added with its own key.
    [[nodiscard]] TreeBranchPart BranchAt(int place) const;
    void SetText(int place, const QString& text);
    void SetTag(int place, const QString& tag);
    void SetImage(int place, int image);
    void SetImageList(const ImageList* images);
    // Shows the pictures again after the image list changed.
    void RefreshImages();

    [[nodiscard]] QModelIndex indexOf(int place) const;
    // -1 for an index of no node.
    [[nodiscard]] static int placeOf(const QModelIndex& index);

    [[nodiscard]] QModelIndex index(int row, int column,
                                    const QModelIndex& parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        int parent = -1;
        int row = 0;
        // While the children follow one another, the first one's place (`childCount` of them
        // from there); else -2 - the number of the list of their places in lists_.
        int children = -1;
        int childCount = 0;
        // The branch's number in branches_ and the part there; for part -1 the number of the
        // node's own texts in own_.
        int item = 0;
        int part = -1;
        int image = 0;
    };
    struct OwnTexts {
        QString key;
        QString text;
        QString tag;
    };

    [[nodiscard]] int childAt(const Node& node, int row) const;
    // Makes `child` the last child of `parent` (-1: the last root).
    void adopt(int parent, int child);
    [[nodiscard]] int nextRow(int parent) const;
    [[nodiscard]] QModelIndex parentIndex(int parent) const;

    std::deque<Node> nodes_;
    std::vector<int> roots_;
    std::vector<std::vector<int>> lists_;
    std::vector<std::shared_ptr<const TreeBranch>> branches_;
    std::vector<OwnTexts> own_;
    // The texts and Tags given to a branch's nodes after they were added, by place.
    QHash<int, QString> texts_;
    QHash<int, QString> tags_;
    QPointer<const ImageList> images_;
};

}  // namespace platform
