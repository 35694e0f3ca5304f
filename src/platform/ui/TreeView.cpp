#include "platform/ui/TreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/KeyCodes.h"

namespace platform {
namespace {

constexpr int kIdRole = Qt::UserRole + 1;
const QString kNodeName = QStringLiteral("tree node");

}  // namespace

// Shows the nodes and turns its clicks and keys into the tree's events.
class TreeView::View final : public QTreeWidget {
public:
    explicit View(TreeView& tree) : QTreeWidget(&tree), tree_(tree) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        tree_.pressed_ = true;
        const TreeNode node = tree_.nodeOf(itemAt(event->position().toPoint()));
        tree_.pressedId_ = node.IsNull() ? 0 : node.id_;
        QTreeWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        QTreeWidget::mouseReleaseEvent(event);
        const bool pressed = tree_.pressed_;
        tree_.pressed_ = false;
        const quint64 pressedId = tree_.pressedId_;
        tree_.pressedId_ = 0;
        // A handler may delete the tree, and this view with it.
        const QPointer<TreeView> tree(&tree_);
        if (pressed && pressedId != 0 && tree_.data(pressedId) != nullptr) {
            Q_EMIT tree_.NodeClick(TreeNode(&tree_, pressedId));
        }
        if (tree.isNull()) {
            return;
        }
        Q_EMIT tree_.MouseUp(KeyCode::MouseButton(event->button()),
                             KeyCode::ShiftMask(event->modifiers()));
        if (!tree.isNull() && pressed && viewport()->rect().contains(event->position().toPoint())) {
            Q_EMIT tree_.Click();
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QPointer<TreeView> tree(&tree_);
        Q_EMIT tree_.KeyDown(KeyCode::FromQt(event->key(), event->modifiers()),
                             KeyCode::ShiftMask(event->modifiers()));
        if (!tree.isNull()) {
            QTreeWidget::keyPressEvent(event);
        }
    }

private:
    TreeView& tree_;
};

// ---- TreeNode ----

bool TreeNode::IsValid() const {
    return !IsNull() && tree_->data(id_) != nullptr;
}

void TreeNode::requireValid() const {
    if (IsNull()) {
        ControlError::RaiseNoObject(kNodeName);
    }
    if (tree_->data(id_) == nullptr) {
        ControlError::RaiseControlDeleted(kNodeName);
    }
}

QTreeWidgetItem* TreeNode::item() const {
    // One look-up: a search reads the text of every node.
    if (IsNull()) {
        ControlError::RaiseNoObject(kNodeName);
    }
    const TreeView::NodeData* node = tree_->data(id_);
    if (node == nullptr) {
        ControlError::RaiseControlDeleted(kNodeName);
    }
    return node->item;
}

QString TreeNode::Key() const {
    requireValid();
    return tree_->data(id_)->key;
}

QString TreeNode::Text() const {
    return item()->text(0);
}

void TreeNode::SetText(const QString& text) const {
    item()->setText(0, text);
}

QString TreeNode::Tag() const {
    requireValid();
    return tree_->data(id_)->tag;
}

void TreeNode::SetTag(const QString& tag) const {
    requireValid();
    tree_->data(id_)->tag = tag;
}

int TreeNode::Image() const {
    requireValid();
    return tree_->data(id_)->image;
}

void TreeNode::SetImage(int image) const {
    requireValid();
    TreeView::NodeData& node = *tree_->data(id_);
    node.image = image;
    tree_->showImage(node);
}

TreeNode TreeNode::Parent() const {
    return tree_->nodeOf(item()->parent());
}

int TreeNode::ChildCount() const {
    return item()->childCount();
}

bool TreeNode::Expanded() const {
    return item()->isExpanded();
}

void TreeNode::SetExpanded(bool expanded) const {
    // The tree's itemExpanded and itemCollapsed raise Expand and Collapse.
    item()->setExpanded(expanded);
}

bool TreeNode::Selected() const {
    return item()->isSelected();
}

void TreeNode::SetSelected(bool selected) const {
    QTreeWidgetItem* node = item();
    if (selected) {
        tree_->view_->setCurrentItem(node);
        node->setSelected(true);
    } else {
        node->setSelected(false);
    }
}

void TreeNode::EnsureVisible() const {
    QTreeWidgetItem* node = item();
    for (QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) {
        up->setExpanded(true);
    }
    tree_->view_->scrollToItem(node);
}

// ---- TreeView ----

TreeView::TreeView(QWidget* parent)
    : QWidget(parent), layout_(this), view_(std::make_unique<View>(*this)) {
    layout_.setContentsMargins(0, 0, 0, 0);
    layout_.addWidget(view_.get());
    setFocusProxy(view_.get());
    view_->setHeaderHidden(true);
    view_->setColumnCount(1);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setUniformRowHeights(true);
    connect(view_.get(), &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (const TreeNode node = nodeOf(item); !node.IsNull()) {
            Q_EMIT Expand(node);
        }
    });
    connect(view_.get(), &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (const TreeNode node = nodeOf(item); !node.IsNull()) {
            Q_EMIT Collapse(node);
        }
    });
}

TreeView::~TreeView() = default;

TreeView::NodeData* TreeView::data(quint64 id) {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

const TreeView::NodeData* TreeView::data(quint64 id) const {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

TreeNode TreeView::nodeOf(const QTreeWidgetItem* item) const {
    if (item == nullptr) {
        return {};
    }
    const quint64 id = item->data(0, kIdRole).toULongLong();
    return data(id) == nullptr ? TreeNode() : TreeNode(const_cast<TreeView*>(this), id);
}

TreeNode TreeView::AddNode(const TreeNode& parent, const QString& key, const QString& text,
                           int image) {
    if (!parent.IsNull() && parent.tree_ != this) {
        ControlError::RaiseElementNotFound(objectName(), parent.Key());
    }
    QTreeWidgetItem* parentItem = parent.IsNull() ? nullptr : parent.item();
    if (!key.isEmpty() && keys_.contains(key)) {
        ControlError::RaiseKeyNotUnique(objectName(), key);
    }
    const quint64 id = nextId_++;
    auto item = std::make_unique<QTreeWidgetItem>(QStringList{text});
    item->setData(0, kIdRole, id);
    NodeData& node = nodes_[id];
    node.item = item.get();
    node.key = key;
    node.image = image;
    // Before the item is in the view, where each change of it would be signalled.
    showImage(node);
    if (parentItem != nullptr) {
        parentItem->addChild(item.release());
    } else {
        view_->addTopLevelItem(item.release());
    }
    if (!key.isEmpty()) {
        keys_.insert(key, id);
    }
    return {this, id};
}

void TreeView::Clear() {
    nodes_.clear();
    keys_.clear();
    pressedId_ = 0;
    view_->clear();
}

std::vector<TreeNode> TreeView::Nodes() const {
    std::vector<TreeNode> all(nodes_.size());
    auto* self = const_cast<TreeView*>(this);
    std::transform(nodes_.begin(), nodes_.end(), all.begin(),
                   [self](const auto& entry) { return TreeNode(self, entry.first); });
    return all;
}

TreeNode TreeView::FindNode(const QString& key) const {
    const auto found = keys_.constFind(key);
    return found == keys_.constEnd() ? TreeNode() : TreeNode(const_cast<TreeView*>(this), *found);
}

TreeNode TreeView::SelectedItem() const {
    return nodeOf(view_->currentItem());
}

void TreeView::SetImageList(const ImageList* images) {
    disconnect(imagesChanged_);
    images_ = images;
    if (images != nullptr) {
        imagesChanged_ = connect(images, &ImageList::Changed, this, [this] { refreshImages(); });
    }
    refreshImages();
}

void TreeView::showImage(NodeData& node) const {
    const bool shown = !images_.isNull() && images_->Holds(node.image);
    node.item->setIcon(0, shown ? images_->Icon(node.image) : QIcon());
}

void TreeView::refreshImages() {
    for (auto& entry : nodes_) {
        showImage(entry.second);
    }
}

}  // namespace platform
