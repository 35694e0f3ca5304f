#include "platform/ui/ReportList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItem>

#include <memory>

#include "platform/ui/ControlErrors.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"

namespace platform {
namespace {

constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;
const QString kRowName = QStringLiteral("list row");

}  // namespace

// A row that orders by the list's sort column, letters before case.
class ReportList::RowItem final : public QTreeWidgetItem {
public:
    explicit RowItem(const ReportList& list) : list_(list) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = list_.sortKey_;
        const QString mine = text(column);
        const QString theirs = other.text(column);
        const int folded = QString::compare(mine, theirs, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(mine, theirs, Qt::CaseSensitive) < 0;
    }

private:
    const ReportList& list_;
};

// ---- ListItem ----

bool ListItem::IsValid() const {
    return !IsNull() && list_->itemOf(id_) != nullptr;
}

QTreeWidgetItem* ListItem::item() const {
    if (IsNull()) {
        ControlError::RaiseNoObject(kRowName);
    }
    QTreeWidgetItem* row = list_->itemOf(id_);
    if (row == nullptr) {
        ControlError::RaiseControlDeleted(kRowName);
    }
    return row;
}

QString ListItem::Key() const {
    return item()->data(0, kKeyRole).toString();
}

QString ListItem::Text() const {
    return item()->text(0);
}

void ListItem::SetText(const QString& text) const {
    item()->setText(0, text);
    if (list_->sortKey_ == 0) {
        list_->applySort();
    }
}

QString ListItem::SubItem(int index) const {
    QTreeWidgetItem* row = item();
    list_->requireSubItem(index);
    return row->text(index);
}

void ListItem::SetSubItem(int index, const QString& text) const {
    QTreeWidgetItem* row = item();
    list_->requireSubItem(index);
    row->setText(index, text);
    if (list_->sortKey_ == index) {
        list_->applySort();
    }
}

int ListItem::Index() const {
    return list_->indexOfTopLevelItem(item()) + 1;
}

bool ListItem::Selected() const {
    return item()->isSelected();
}

void ListItem::SetSelected(bool selected) const {
    QTreeWidgetItem* row = item();
    row->setSelected(selected);
    if (selected) {
        list_->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
}

void ListItem::EnsureVisible() const {
    list_->scrollToItem(item());
}

// ---- ReportList ----

void ReportList::requireSubItem(int index) const {
    if (index < 1 || index >= columnCount_) {
        ControlError::RaiseIndexOutOfBounds(objectName(), index);
    }
}

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setColumnCount(1);
    headerItem()->setText(0, QString());
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < columnCount_) {
            Q_EMIT ColumnClick(logical + 1);
        }
    });
}

ReportList::~ReportList() = default;

void ReportList::requireColumn(int column) const {
    if (column < 1 || column > columnCount_) {
        ControlError::RaiseIndexOutOfBounds(objectName(), column);
    }
}

int ReportList::AddColumn(const QString& text, int widthTwips) {
    ++columnCount_;
    setColumnCount(columnCount_);
    headerItem()->setText(columnCount_ - 1, text);
    SetColumnWidth(columnCount_, widthTwips);
    return columnCount_;
}

QString ReportList::ColumnText(int column) const {
    requireColumn(column);
    return headerItem()->text(column - 1);
}

void ReportList::SetColumnText(int column, const QString& text) {
    requireColumn(column);
    headerItem()->setText(column - 1, text);
}

int ReportList::ColumnWidth(int column) const {
    requireColumn(column);
    return isColumnHidden(column - 1) ? 0 : PixelsToTwipsX(columnWidth(column - 1));
}

void ReportList::SetColumnWidth(int column, int widthTwips) {
    requireColumn(column);
    const int pixels = widthTwips > 0 ? std::max(1, TwipsToPixelsX(widthTwips)) : 0;
    setColumnHidden(column - 1, pixels == 0);
    if (pixels > 0) {
        setColumnWidth(column - 1, pixels);
    }
}

QTreeWidgetItem* ReportList::itemOf(quint64 id) const {
    return items_.value(id, nullptr);
}

ListItem ReportList::rowOf(const QTreeWidgetItem* item) const {
    if (item == nullptr) {
        return {};
    }
    const quint64 id = item->data(0, kIdRole).toULongLong();
    return items_.contains(id) ? ListItem(const_cast<ReportList*>(this), id) : ListItem();
}

ListItem ReportList::AddRow(const QString& key, const QString& text) {
    if (!key.isEmpty() && keys_.contains(key)) {
        ControlError::RaiseKeyNotUnique(objectName(), key);
    }
    const quint64 id = nextId_++;
    auto row = std::make_unique<RowItem>(*this);
    row->setData(0, kIdRole, id);
    row->setData(0, kKeyRole, key);
    row->setText(0, text);
    QTreeWidgetItem* added = row.get();
    addTopLevelItem(row.release());
    items_.insert(id, added);
    if (!key.isEmpty()) {
        keys_.insert(key, id);
    }
    applySort();
    return {this, id};
}

ListItem ReportList::Row(int index) const {
    if (index < 1 || index > RowCount()) {
        ControlError::RaiseIndexOutOfBounds(objectName(), index);
    }
    return rowOf(topLevelItem(index - 1));
}

std::vector<ListItem> ReportList::Rows() const {
    std::vector<ListItem> rows;
    rows.reserve(static_cast<std::size_t>(RowCount()));
    for (int i = 0; i < RowCount(); ++i) {
        rows.push_back(rowOf(topLevelItem(i)));
    }
    return rows;
}

ListItem ReportList::FindRow(const QString& key) const {
    const auto found = keys_.constFind(key);
    return found == keys_.constEnd() ? ListItem() : ListItem(const_cast<ReportList*>(this), *found);
}

void ReportList::RemoveRow(const QString& key) {
    const auto found = keys_.constFind(key);
    if (key.isEmpty() || found == keys_.constEnd()) {
        ControlError::RaiseElementNotFound(objectName(), key);
    }
    const quint64 id = *found;
    QTreeWidgetItem* row = items_.value(id);
    keys_.remove(key);
    items_.remove(id);
    if (pressedId_ == id) {
        pressedId_ = 0;
    }
    // Taken out of the view and freed here.
    std::unique_ptr<QTreeWidgetItem>(takeTopLevelItem(indexOfTopLevelItem(row))).reset();
}

void ReportList::ClearRows() {
    items_.clear();
    keys_.clear();
    pressedId_ = 0;
    clear();
}

std::vector<ListItem> ReportList::SelectedRows() const {
    std::vector<ListItem> rows;
    for (int i = 0; i < RowCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        if (row->isSelected()) {
            rows.push_back(rowOf(row));
        }
    }
    return rows;
}

ListItem ReportList::SelectedItem() const {
    return rowOf(currentItem());
}

void ReportList::SetSelectedItem(const ListItem& row) {
    if (row.IsNull()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    if (row.list_ != this) {
        ControlError::RaiseElementNotFound(objectName(), row.Key());
    }
    row.SetSelected(true);
}

void ReportList::SetSortOrder(platform::SortOrder order) {
    sortOrder_ = order;
    applySort();
}

void ReportList::SetSortKey(int key) {
    requireColumn(key + 1);
    sortKey_ = key;
    applySort();
}

void ReportList::SetSorted(bool sorted) {
    sorted_ = sorted;
    header()->setSortIndicatorShown(sorted);
    applySort();
}

void ReportList::applySort() {
    if (sorted_ && columnCount_ > 0) {
        sortItems(sortKey_, sortOrder_ == platform::SortOrder::Ascending ? Qt::AscendingOrder
                                                                         : Qt::DescendingOrder);
    }
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    const ListItem row = rowOf(itemAt(event->position().toPoint()));
    pressedId_ = row.IsNull() ? 0 : row.id_;
    QTreeWidget::mousePressEvent(event);
}

void ReportList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    const bool pressed = pressed_;
    pressed_ = false;
    const quint64 pressedId = pressedId_;
    pressedId_ = 0;
    const QPointer<ReportList> self(this);
    if (pressed && pressedId != 0 && items_.contains(pressedId)) {
        Q_EMIT ItemClick(ListItem(this, pressedId));
    }
    if (self.isNull()) {
        return;
    }
    Q_EMIT MouseUp(KeyCode::MouseButton(event->button()), KeyCode::ShiftMask(event->modifiers()));
    if (!self.isNull() && pressed && viewport()->rect().contains(event->position().toPoint())) {
        Q_EMIT Click();
    }
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

void ReportList::keyPressEvent(QKeyEvent* event) {
    const QPointer<ReportList> self(this);
    Q_EMIT KeyDown(KeyCode::FromQt(event->key(), event->modifiers()),
                   KeyCode::ShiftMask(event->modifiers()));
    if (!self.isNull()) {
        QTreeWidget::keyPressEvent(event);
    }
}

}  // namespace platform
