#include "platform/ui/TreeModel.h"

#include <QIcon>

namespace platform {

int TreeModel::Add(int parent, const QString& key, const TreeKey& keySource, const QString& text,
                   int image) {
    const int place = Count();
    const int row = rowCount(parent < 0 ? QModelIndex() : indexOf(parent));
    beginInsertRows(parent < 0 ? QModelIndex() : indexOf(parent), row, row);
    nodes_.push_back(
        {text, keySource.source ? QString() : key, keySource, {}, {}, parent, row, image});
    // After the push, which may have moved the parent's list.
    (parent < 0 ? roots_ : nodes_[parent].children).push_back(place);
    endInsertRows();
    return place;
}

QString TreeModel::KeyAt(int place) const {
    const Node& node = nodes_[place];
    return node.keySource.source ? node.keySource.source->KeyOf(node.keySource.part) : node.key;
}

void TreeModel::Clear() {
    beginResetModel();
    // Swapped out rather than cleared, so that the memory goes too.
    std::deque<Node>().swap(nodes_);
    std::vector<int>().swap(roots_);
    endResetModel();
}

void TreeModel::SetText(int place, const QString& text) {
    nodes_[place].text = text;
    const QModelIndex shown = indexOf(place);
    Q_EMIT dataChanged(shown, shown, {Qt::DisplayRole});
}

void TreeModel::SetImage(int place, int image) {
    nodes_[place].image = image;
    const QModelIndex shown = indexOf(place);
    Q_EMIT dataChanged(shown, shown, {Qt::DecorationRole});
}

void TreeModel::SetImageList(const ImageList* images) {
    images_ = images;
    RefreshImages();
}

void TreeModel::RefreshImages() {
    if (!roots_.empty()) {
        // A range of more than one index repaints the whole view, children included.
        Q_EMIT dataChanged(indexOf(roots_.front()), indexOf(roots_.back()), {Qt::DecorationRole});
    }
}

QModelIndex TreeModel::indexOf(int place) const {
    return createIndex(nodes_[place].row, 0, static_cast<quintptr>(place));
}

int TreeModel::placeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

const std::vector<int>& TreeModel::childrenOf(const QModelIndex& parent) const {
    return parent.isValid() ? nodes_[placeOf(parent)].children : roots_;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) {
        return {};
    }
    const std::vector<int>& children = childrenOf(parent);
    if (row >= static_cast<int>(children.size())) {
        return {};
    }
    return createIndex(row, 0, static_cast<quintptr>(children[row]));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    const int place = placeOf(child);
    if (place < 0 || nodes_[place].parent < 0) {
        return {};
    }
    return indexOf(nodes_[place].parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(childrenOf(parent).size());
}

int TreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const int place = placeOf(index);
    if (place < 0) {
        return {};
    }
    const Node& node = nodes_[place];
    switch (role) {
        case Qt::DisplayRole:
            return node.text;
        case Qt::DecorationRole:
            if (!images_.isNull() && images_->Holds(node.image)) {
                return images_->Icon(node.image);
            }
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace platform
