#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>

#include <deque>
#include <vector>

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeKeySource.h"

namespace platform {

// The nodes of a TreeView in the order they were added, each with the places of its parent and
// children among them: adding and clearing tens of thousands of nodes stays cheap. A deque, so
// that growing never holds the old nodes and their copies at once.
class TreeModel final : public QAbstractItemModel {
public:
    struct Node {
        QString text;
        // The key itself, or empty with the source that makes it.
        QString key;
        TreeKey keySource;
        QString tag;
        std::vector<int> children;
        int parent = -1;
        int row = 0;
        int image = 0;
    };

    using QAbstractItemModel::QAbstractItemModel;

    // Adds the last child of `parent` (-1: a root) and gives its place.
    int Add(int parent, const QString& key, const TreeKey& keySource, const QString& text,
            int image);
    void Clear();
    [[nodiscard]] int Count() const { return static_cast<int>(nodes_.size()); }
    [[nodiscard]] const Node& at(int place) const { return nodes_[place]; }
    [[nodiscard]] QString KeyAt(int place) const;
    void SetText(int place, const QString& text);
    void SetTag(int place, const QString& tag) { nodes_[place].tag = tag; }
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
    [[nodiscard]] const std::vector<int>& childrenOf(const QModelIndex& parent) const;

    std::deque<Node> nodes_;
    std::vector<int> roots_;
    QPointer<const ImageList> images_;
};

}  // namespace platform
