/*
 * Answers Qt's item-model questions from nodes stored by place, in the order they were added, and
 * tells the view of every change. A model index carries the node's place as its internal id, so
 * row and parent come straight from the node. A node's children are a run of consecutive places
 * until one arrives out of run; adopt then keeps them in a list in lists_. Nodes from Add read
 * key, text and Tag from own_ (part -1); branch nodes ask their shared branch, unless SetText or
 * SetTag put a value for that place in texts_ or tags_.
 */
#include "platform/ui/TreeModel.h"

#include <QIcon>

#include <numeric>
#include <utility>

namespace platform {
namespace {

// Stored in children for a childless node; adopt never reads it, since it checks childCount first.
constexpr int kNoChildren = -1;

// Maps an encoded children value to its list number and back: -2 is list 0, -3 list 1.
int listNumber(int children) {
    return -2 - children;
}

}  // namespace

// The count of children before adopt adds the new one, which is the row it takes.
int TreeModel::nextRow(int parent) const {
    return parent < 0 ? static_cast<int>(roots_.size()) : nodes_[parent].childCount;
}

QModelIndex TreeModel::parentIndex(int parent) const {
    return parent < 0 ? QModelIndex() : indexOf(parent);
}

// Example: a node with children 5 and childCount 2 that adopts 7 keeps its run. Adopting 9 instead
// copies 5 and 6 into a new list, say list 0, sets children to -2 and appends 9; every later child
// is then appended to that list.
void TreeModel::adopt(int parent, int child) {
    if (parent < 0) {
        roots_.push_back(child);
        return;
    }
    Node& node = nodes_[parent];
    if (node.childCount == 0) {
        node.children = child;
    } else if (node.children < 0 || node.children + node.childCount != child) {
        if (node.children >= 0) {
            // The children no longer follow one another: their places go into a list.
            std::vector<int> places(static_cast<std::size_t>(node.childCount));
            std::iota(places.begin(), places.end(), node.children);
            lists_.push_back(std::move(places));
            node.children = -2 - static_cast<int>(lists_.size() - 1);
        }
        lists_[static_cast<std::size_t>(listNumber(node.children))].push_back(child);
    }
    ++node.childCount;
}

int TreeModel::childAt(const Node& node, int row) const {
    return node.children >= 0 ? node.children + row
                              : lists_[static_cast<std::size_t>(listNumber(node.children))]
                                      [static_cast<std::size_t>(row)];
}

// The place is taken before the push, so it is the new node's index in nodes_; the insertion is
// announced before the node is stored and before adopt makes rowCount count it, as Qt requires.
int TreeModel::Add(int parent, const QString& key, const QString& text, int image) {
    const int place = Count();
    const int row = nextRow(parent);
    beginInsertRows(parentIndex(parent), row, row);
    own_.push_back({key, text, {}});
    nodes_.push_back({parent, row, kNoChildren, 0, static_cast<int>(own_.size() - 1), -1, image});
    adopt(parent, place);
    endInsertRows();
    return place;
}

int TreeModel::AddBranch(int parent, std::shared_ptr<const TreeBranch> branch) {
    const int place = Count();
    const int row = nextRow(parent);
    const int parts = branch->Parts();
    const auto item = static_cast<int>(branches_.size());
    // One insertion for the whole branch: the view learns of its node, which has its children.
    beginInsertRows(parentIndex(parent), row, row);
    // The reference is to the branch itself, which branches_ keeps alive, so later growth of the
    // vector leaves it good.
    const TreeBranch& added = *branches_.emplace_back(std::move(branch));
    // Example: a three-part branch at place 10 gives node 10 children 11 and count 2, and nodes 11
    // and 12 parent 10 and rows 0 and 1; all share one item, the branch's number.
    nodes_.push_back(
        {parent, row, parts > 1 ? place + 1 : kNoChildren, parts - 1, item, 0, added.ImageOf(0)});
    for (int part = 1; part < parts; ++part) {
        nodes_.push_back({place, part - 1, kNoChildren, 0, item, part, added.ImageOf(part)});
    }
    adopt(parent, place);
    endInsertRows();
    return place;
}

void TreeModel::Clear() {
    beginResetModel();
    // Swapped out rather than cleared, so that the memory goes too.
    std::deque<Node>().swap(nodes_);
    std::vector<int>().swap(roots_);
    std::vector<std::vector<int>>().swap(lists_);
    std::vector<std::shared_ptr<const TreeBranch>>().swap(branches_);
    std::vector<OwnTexts>().swap(own_);
    // These hashes are keyed by place, and places start from 0 again after the reset, so an old
    // override left here would land on a new node.
    texts_.clear();
    tags_.clear();
    endResetModel();
}

void TreeModel::WriteKey(int place, QString& key) const {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        // Copies the own key; a branch writes its key into the caller's string, reusing its room.
        key = own_[static_cast<std::size_t>(node.item)].key;
    } else {
        branches_[static_cast<std::size_t>(node.item)]->WriteKey(node.part, key);
    }
}

QString TreeModel::KeyAt(int place) const {
    QString key;
    WriteKey(place, key);
    return key;
}

bool TreeModel::KeyIs(int place, const QString& key, QString& scratch) const {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        // An own key is compared in place, with no copy; only branch keys are made, and in
        // `scratch`.
        return own_[static_cast<std::size_t>(node.item)].key == key;
    }
    branches_[static_cast<std::size_t>(node.item)]->WriteKey(node.part, scratch);
    return scratch == key;
}

QString TreeModel::TextAt(int place) const {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        return own_[static_cast<std::size_t>(node.item)].text;
    }
    // A text set after adding wins over the one the branch makes.
    if (const auto given = texts_.constFind(place); given != texts_.constEnd()) {
        return *given;
    }
    return branches_[static_cast<std::size_t>(node.item)]->TextOf(node.part);
}

QString TreeModel::TagAt(int place) const {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        return own_[static_cast<std::size_t>(node.item)].tag;
    }
    if (const auto given = tags_.constFind(place); given != tags_.constEnd()) {
        return *given;
    }
    return branches_[static_cast<std::size_t>(node.item)]->TagOf(node.part);
}

TreeBranchPart TreeModel::BranchAt(int place) const {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        return {};
    }
    return {branches_[static_cast<std::size_t>(node.item)], node.part};
}

void TreeModel::SetText(int place, const QString& text) {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        own_[static_cast<std::size_t>(node.item)].text = text;
    } else {
        texts_.insert(place, text);
    }
    const QModelIndex shown = indexOf(place);
    Q_EMIT dataChanged(shown, shown, {Qt::DisplayRole});
}

// No dataChanged: data shows no Tag.
void TreeModel::SetTag(int place, const QString& tag) {
    const Node& node = nodes_[place];
    if (node.part < 0) {
        own_[static_cast<std::size_t>(node.item)].tag = tag;
    } else {
        tags_.insert(place, tag);
    }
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

// Row from the node and place as internal id, the inverse of placeOf.
QModelIndex TreeModel::indexOf(int place) const {
    return createIndex(nodes_[place].row, 0, static_cast<quintptr>(place));
}

int TreeModel::placeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists, and only a column-0 parent has children.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) {
        return {};
    }
    if (!parent.isValid()) {
        return row < static_cast<int>(roots_.size())
                   ? createIndex(row, 0, static_cast<quintptr>(roots_[row]))
                   : QModelIndex();
    }
    const Node& node = nodes_[placeOf(parent)];
    if (row >= node.childCount) {
        return {};
    }
    return createIndex(row, 0, static_cast<quintptr>(childAt(node, row)));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    const int place = placeOf(child);
    if (place < 0 || nodes_[place].parent < 0) {
        return {};
    }
    return indexOf(nodes_[place].parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(roots_.size());
    }
    return parent.column() != 0 ? 0 : nodes_[placeOf(parent)].childCount;
}

int TreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const int place = placeOf(index);
    if (place < 0) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return TextAt(place);
        case Qt::DecorationRole: {
            const int image = nodes_[place].image;
            // images_ is a QPointer, so once the image list is deleted no pictures are shown; a
            // number the list does not hold shows none either.
            if (!images_.isNull() && images_->Holds(image)) {
                return images_->Icon(image);
            }
            return {};
        }
        default:
            return {};
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace platform
