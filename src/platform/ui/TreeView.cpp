/*
 * Builds the tree control from a TreeModel, a TreeKeyIndex of key hashes and a private QTreeView,
 * and hands out TreeNode values that name a node by id. An id is firstId_ plus the node's place;
 * Clear moves firstId_ past every id given out, so an old TreeNode maps to no place and raises
 * rather than reaching a new node. Adding checks each nonempty key against the index before the
 * model stores anything, then indexes it by its place.
 */
#include "platform/ui/TreeView.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/KeyCodes.h"

namespace platform {
namespace {

const QString kNodeName = QStringLiteral("tree node");

}  // namespace

// Shows the nodes and turns its clicks and keys into the tree's events.
class TreeView::View final : public QTreeView {
public:
    explicit View(TreeView& tree) : QTreeView(&tree), tree_(tree) {}

protected:
    // Taken before the base class handles the press; pressing empty space records id 0.
    void mousePressEvent(QMouseEvent* event) override {
        tree_.pressed_ = true;
        const TreeNode node = tree_.nodeOf(indexAt(event->position().toPoint()));
        tree_.pressedId_ = node.IsNull() ? 0 : node.id_;
        QTreeView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        QTreeView::mouseReleaseEvent(event);
        // Read and reset before any signal, so a handler that clears the tree or presses again
        // starts from no pending press.
        const bool pressed = tree_.pressed_;
        tree_.pressed_ = false;
        const quint64 pressedId = tree_.pressedId_;
        tree_.pressedId_ = 0;
        // A handler may delete the tree, and this view with it.
        const QPointer<TreeView> tree(&tree_);
        // The pressed node may have gone by a Clear since the press; after NodeClick, only the
        // QPointer tells whether tree_ still exists.
        if (pressed && pressedId != 0 && tree_.placeOf(pressedId) >= 0) {
            Q_EMIT tree_.NodeClick(TreeNode(&tree_, pressedId));
        }
        if (tree.isNull()) {
            return;
        }
        Q_EMIT tree_.MouseUp(KeyCode::MouseButton(event->button()),
                             KeyCode::ShiftMask(event->modifiers()));
        // Click again needs the tree alive after MouseUp, and fires only when the release lands
        // inside the viewport.
        if (!tree.isNull() && pressed && viewport()->rect().contains(event->position().toPoint())) {
            Q_EMIT tree_.Click();
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QPointer<TreeView> tree(&tree_);
        Q_EMIT tree_.KeyDown(KeyCode::FromQt(event->key(), event->modifiers()),
                             KeyCode::ShiftMask(event->modifiers()));
        // KeyDown comes before the view acts on the key; the base class is skipped when a handler
        // deleted the tree.
        if (!tree.isNull()) {
            QTreeView::keyPressEvent(event);
        }
    }

private:
    TreeView& tree_;
};

// ---- TreeNode ----

bool TreeNode::IsValid() const {
    return !IsNull() && tree_->placeOf(id_) >= 0;
}

void TreeNode::requireValid() const {
    static_cast<void>(place());
}

// An empty node raises NoObject; a node whose id no longer maps to a place, as after Clear, raises
// ControlDeleted.
int TreeNode::place() const {
    if (IsNull()) {
        ControlError::RaiseNoObject(kNodeName);
    }
    const int place = tree_->placeOf(id_);
    if (place < 0) {
        ControlError::RaiseControlDeleted(kNodeName);
    }
    return place;
}

QString TreeNode::Key() const {
    const int at = place();
    return tree_->model_->KeyAt(at);
}

TreeBranchPart TreeNode::Branch() const {
    const int at = place();
    return tree_->model_->BranchAt(at);
}

QString TreeNode::Text() const {
    const int at = place();
    return tree_->model_->TextAt(at);
}

void TreeNode::SetText(const QString& text) const {
    const int at = place();
    tree_->model_->SetText(at, text);
}

QString TreeNode::Tag() const {
    const int at = place();
    return tree_->model_->TagAt(at);
}

void TreeNode::SetTag(const QString& tag) const {
    const int at = place();
    tree_->model_->SetTag(at, tag);
}

int TreeNode::Image() const {
    const int at = place();
    return tree_->model_->ImageAt(at);
}

void TreeNode::SetImage(int image) const {
    const int at = place();
    tree_->model_->SetImage(at, image);
}

TreeNode TreeNode::Parent() const {
    const int at = place();
    const int parent = tree_->model_->ParentAt(at);
    // A root's parent -1 gives the empty node.
    return parent < 0 ? TreeNode() : TreeNode(tree_, tree_->idAt(parent));
}

int TreeNode::ChildCount() const {
    const int at = place();
    return tree_->model_->ChildCountAt(at);
}

bool TreeNode::Expanded() const {
    const int at = place();
    return tree_->view_->isExpanded(tree_->model_->indexOf(at));
}

void TreeNode::SetExpanded(bool expanded) const {
    // The view's expanded and collapsed raise Expand and Collapse.
    const int at = place();
    tree_->view_->setExpanded(tree_->model_->indexOf(at), expanded);
}

bool TreeNode::Selected() const {
    const int at = place();
    return tree_->view_->selectionModel()->isSelected(tree_->model_->indexOf(at));
}

// Making the node current first keeps SelectedItem, which reads the current index, in step;
// deselecting leaves the current index where it is.
void TreeNode::SetSelected(bool selected) const {
    const int at = place();
    const QModelIndex node = tree_->model_->indexOf(at);
    QItemSelectionModel& selection = *tree_->view_->selectionModel();
    if (selected) {
        tree_->view_->setCurrentIndex(node);
        selection.select(node, QItemSelectionModel::Select);
    } else {
        selection.select(node, QItemSelectionModel::Deselect);
    }
}

void TreeNode::EnsureVisible() const {
    const int at = place();
    const QModelIndex node = tree_->model_->indexOf(at);
    // Walks up from the parent; each expand may raise Expand through the view.
    for (QModelIndex up = node.parent(); up.isValid(); up = up.parent()) {
        tree_->view_->setExpanded(up, true);
    }
    tree_->view_->scrollTo(node);
}

// ---- TreeView ----

TreeView::TreeView(QWidget* parent)
    : QWidget(parent),
      layout_(this),
      model_(std::make_unique<TreeModel>()),
      view_(std::make_unique<View>(*this)) {
    // No margins, so the view fills the control; the control hands its focus to the view.
    layout_.setContentsMargins(0, 0, 0, 0);
    layout_.addWidget(view_.get());
    setFocusProxy(view_.get());
    view_->setModel(model_.get());
    view_->setHeaderHidden(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view size rows without measuring each one, which matters for tens of thousands of
    // nodes.
    view_->setUniformRowHeights(true);
    // The view's expanded and collapsed signals, from clicks or from code, become Expand and
    // Collapse with the node.
    connect(view_.get(), &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (const TreeNode node = nodeOf(index); !node.IsNull()) {
            Q_EMIT Expand(node);
        }
    });
    connect(view_.get(), &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (const TreeNode node = nodeOf(index); !node.IsNull()) {
            Q_EMIT Collapse(node);
        }
    });
}

TreeView::~TreeView() = default;

int TreeView::NodeCount() const {
    return model_->Count();
}

int TreeView::placeOf(quint64 id) const {
    // Comparing with firstId_ first keeps the unsigned subtraction from wrapping. Example: with
    // firstId_ 1 and 5 nodes, ids 1 to 5 are places 0 to 4; after Clear firstId_ is 6, so id 3
    // gives -1.
    if (id < firstId_ || id - firstId_ >= static_cast<quint64>(model_->Count())) {
        return -1;
    }
    return static_cast<int>(id - firstId_);
}

TreeNode TreeView::nodeOf(const QModelIndex& index) const {
    const int place = TreeModel::placeOf(index);
    return place < 0 ? TreeNode() : TreeNode(const_cast<TreeView*>(this), idAt(place));
}

int TreeView::placeOfKey(const QString& key, size_t hash) const {
    // scratch_ is mutable so that this const look-up can make branch keys in it.
    return keys_.Find(hash, [&](int place) { return model_->KeyIs(place, key, scratch_); });
}

int TreeView::parentPlace(const TreeNode& parent) const {
    if (!parent.IsNull() && parent.tree_ != this) {
        ControlError::RaiseElementNotFound(objectName(), parent.Key());
    }
    return parent.IsNull() ? -1 : parent.place();
}

TreeNode TreeView::AddNode(const TreeNode& parent, const QString& key, const QString& text,
                           int image) {
    const int parentAt = parentPlace(parent);
    // Hashed once for both the check and the insert; an empty key is neither checked nor indexed,
    // so any number of nodes may have none.
    const size_t hash = qHash(key);
    if (!key.isEmpty() && placeOfKey(key, hash) >= 0) {
        ControlError::RaiseKeyNotUnique(objectName(), key);
    }
    const int place = model_->Add(parentAt, key, text, image);
    if (!key.isEmpty()) {
        keys_.Insert(hash, place);
    }
    return {this, idAt(place)};
}

int TreeView::AddBranch(const TreeNode& parent, std::shared_ptr<const TreeBranch> branch) {
    const KeyHashes hashes = KeyHashesOf(*branch);
    return AddBranch(parent, std::move(branch), hashes);
}

TreeView::KeyHashes TreeView::KeyHashesOf(const TreeBranch& branch) {
    KeyHashes hashes(static_cast<std::size_t>(branch.Parts()));
    QString key;
    // One string serves every part's key.
    for (std::size_t part = 0; part < hashes.size(); ++part) {
        branch.WriteKey(static_cast<int>(part), key);
        if (!key.isEmpty()) {
            hashes[part] = qHash(key);
        }
    }
    return hashes;
}

int TreeView::AddBranch(const TreeNode& parent, std::shared_ptr<const TreeBranch> branch,
                        const KeyHashes& hashes) {
    const int parentAt = parentPlace(parent);
    const auto parts = static_cast<std::size_t>(branch->Parts());
    // Hashes that do not fit the branch are made again; the two-argument AddBranch makes them of
    // the right count, so this recurses once at most.
    if (hashes.size() != parts) {
        return AddBranch(parent, std::move(branch));
    }
    // branchKeys_ only grows, so each string keeps its room for later branches.
    if (branchKeys_.size() < parts) {
        branchKeys_.resize(parts);
    }
    // Reset for each call, so keys made for an earlier branch are never taken for this one.
    branchKeyMade_.assign(parts, false);
    const auto keyOf = [&](std::size_t part) -> const QString& {
        if (!branchKeyMade_[part]) {
            branch->WriteKey(static_cast<int>(part), branchKeys_[part]);
            branchKeyMade_[part] = true;
        }
        return branchKeys_[part];
    };
    for (const std::optional<std::size_t>& hash : hashes) {
        if (hash) {
            keys_.Prefetch(*hash);
        }
    }
    for (std::size_t part = 0; part < parts; ++part) {
        if (!hashes[part]) {
            continue;
        }
        const int taken = keys_.Find(
            *hashes[part], [&](int place) { return model_->KeyIs(place, keyOf(part), scratch_); });
        if (taken >= 0) {
            return static_cast<int>(part);
        }
        // Example: if part 2 has the same hash as part 0, both keys are made and compared; equal
        // keys return 2 and add nothing.
        for (std::size_t earlier = 0; earlier < part; ++earlier) {
            if (hashes[earlier] == hashes[part] && keyOf(earlier) == keyOf(part)) {
                return static_cast<int>(part);
            }
        }
    }
    // Reached only when no key clashed, so a refused branch leaves the tree unchanged; the model
    // puts part N at place + N.
    const int place = model_->AddBranch(parentAt, std::move(branch));
    for (std::size_t part = 0; part < parts; ++part) {
        if (hashes[part]) {
            keys_.Insert(*hashes[part], place + static_cast<int>(part));
        }
    }
    return -1;
}

void TreeView::Clear() {
    // The count is read before the model empties, so firstId_ moves past every id given out.
    const int count = model_->Count();
    firstId_ += static_cast<quint64>(count);
    keys_.Clear();
    // A release after Clear raises no NodeClick for a node pressed before it.
    pressedId_ = 0;
    model_->Clear();
}

std::vector<TreeNode> TreeView::Nodes() const {
    std::vector<TreeNode> all;
    all.reserve(static_cast<std::size_t>(model_->Count()));
    auto* self = const_cast<TreeView*>(this);
    for (int place = 0; place < model_->Count(); ++place) {
        all.push_back(TreeNode(self, idAt(place)));
    }
    return all;
}

TreeNode TreeView::FindNode(const QString& key) const {
    const int place = key.isEmpty() ? -1 : placeOfKey(key, qHash(key));
    return place < 0 ? TreeNode() : TreeNode(const_cast<TreeView*>(this), idAt(place));
}

TreeNode TreeView::SelectedItem() const {
    return nodeOf(view_->currentIndex());
}

void TreeView::SetImageList(const ImageList* images) {
    // The old list's Changed stops repainting this tree before the new one is connected; a null
    // list is left unconnected.
    disconnect(imagesChanged_);
    images_ = images;
    if (images != nullptr) {
        imagesChanged_ =
            connect(images, &ImageList::Changed, this, [this] { model_->RefreshImages(); });
    }
    model_->SetImageList(images);
}

}  // namespace platform
