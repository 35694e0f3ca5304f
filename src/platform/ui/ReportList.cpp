/*
 * Implements a multi-column report list over a QTreeWidget with flat rows. Each row gets a unique
 * id from nextId_, stored on its item. items_ maps ids to items and keys_ maps non-empty keys to
 * ids. A ListItem holds only the list and the id, so a handle to a removed row raises on use. Rows
 * and columns are 1-based in the interface and 0-based in Qt, while sortKey_ stays 0-based.
 * applySort runs after each change that can move rows.
 */
#include "platform/ui/ReportList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

#include "platform/ui/ControlErrors.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"

namespace platform {
namespace {

// Roles above Qt::UserRole keep the row's id and key on column 0, apart from the text it shows.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;
const QString kRowName = QStringLiteral("list row");

}  // namespace

// A row that orders by the list's sort column, letters before case. The list gives each row
// the text it is compared by before it sorts, so that a comparison reads no item data.
class ReportList::RowItem final : public QTreeWidgetItem {
public:
    RowItem() = default;
    // Qt calls this while sorting; sortText must be filled for every row first, which applySort
    // does.
    bool operator<(const QTreeWidgetItem& other) const override {
        return lessBySortText(sortText, static_cast<const RowItem&>(other).sortText);
    }
    static bool lessBySortText(const QString& mine, const QString& theirs) {
        // Case only breaks ties: 'Apple' and 'apple' fold equal, and the case-sensitive compare
        // then puts 'Apple' first, since 'A' is 65 and 'a' is 97.
        const int folded = QString::compare(mine, theirs, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(mine, theirs, Qt::CaseSensitive) < 0;
    }

    QString sortText;
};

// Shows the rows and turns its clicks and keys into the list's events.
class ReportList::View final : public QTreeWidget {
public:
    explicit View(ReportList& list) : QTreeWidget(&list), list_(list) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The row under the press is remembered by id before Qt's handling can move the current
        // item; a press on empty space records 0.
        list_.pressed_ = true;
        const ListItem row = list_.rowOf(itemAt(event->position().toPoint()));
        list_.pressedId_ = row.IsNull() ? 0 : row.id_;
        QTreeWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        QTreeWidget::mouseReleaseEvent(event);
        // Both fields are reset before any signal goes out, so a handler that presses again or
        // removes rows starts from a clean state.
        const bool pressed = list_.pressed_;
        list_.pressed_ = false;
        const quint64 pressedId = list_.pressedId_;
        list_.pressedId_ = 0;
        // A handler may delete the list, and this view with it.
        const QPointer<ReportList> list(&list_);
        // ItemClick needs a press on a row of this list, and that row still present when the
        // button is released.
        if (pressed && pressedId != 0 && list_.items_.contains(pressedId)) {
            Q_EMIT list_.ItemClick(ListItem(&list_, pressedId));
        }
        if (list.isNull()) {
            return;
        }
        Q_EMIT list_.MouseUp(KeyCode::MouseButton(event->button()),
                             KeyCode::ShiftMask(event->modifiers()));
        // Click needs the release inside the viewport, so dragging out of the list and letting go
        // sends MouseUp but no Click.
        if (!list.isNull() && pressed && viewport()->rect().contains(event->position().toPoint())) {
            Q_EMIT list_.Click();
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTreeWidget::mouseDoubleClickEvent(event);
        Q_EMIT list_.DblClick();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QPointer<ReportList> list(&list_);
        // KeyDown goes out before Qt moves the selection; if a handler deleted the list, Qt never
        // sees the key.
        Q_EMIT list_.KeyDown(KeyCode::FromQt(event->key(), event->modifiers()),
                             KeyCode::ShiftMask(event->modifiers()));
        if (!list.isNull()) {
            QTreeWidget::keyPressEvent(event);
        }
    }

private:
    ReportList& list_;
};

// ---- ListItem ----

bool ListItem::IsValid() const {
    // A handle is valid while its id is still in items_; ids are never reused, so a removed row's
    // handle stays invalid even after new rows are added.
    return !IsNull() && list_->itemOf(id_) != nullptr;
}

// Every row accessor goes through here: a null handle and a handle to a removed row raise
// different errors.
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
    // Column 0 is the row's own text, so a change resorts only when the list sorts by that column.
    if (list_->sortKey_ == 0) {
        list_->applySort();
    }
}

QString ListItem::SubItem(int index) const {
    QTreeWidgetItem* row = item();
    // Sub-item n is Qt column n: with three columns, sub-items 1 and 2 are valid.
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
    return list_->view_->indexOfTopLevelItem(item()) + 1;
}

bool ListItem::Selected() const {
    return item()->isSelected();
}

void ListItem::SetSelected(bool selected) const {
    QTreeWidgetItem* row = item();
    row->setSelected(selected);
    if (selected) {
        // NoUpdate makes the row current without clearing other selected rows, so selections add
        // up.
        list_->view_->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
}

void ListItem::EnsureVisible() const {
    list_->view_->scrollToItem(item());
}

// ---- ReportList ----

void ReportList::requireSubItem(int index) const {
    if (index < 1 || index >= columnCount_) {
        ControlError::RaiseIndexOutOfBounds(objectName(), index);
    }
}

ReportList::ReportList(QWidget* parent)
    : QWidget(parent), layout_(this), view_(std::make_unique<View>(*this)) {
    layout_.setContentsMargins(0, 0, 0, 0);
    layout_.addWidget(view_.get());
    setFocusProxy(view_.get());
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSortingEnabled(false);
    // The view always has one column, even before any AddColumn, so rows added then still have a
    // column 0 for their text.
    view_->setColumnCount(1);
    view_->headerItem()->setText(0, QString());
    view_->header()->setSectionsClickable(true);
    view_->header()->setStretchLastSection(false);
    // Header sections are 0-based while ColumnClick reports 1-based; a click on the placeholder
    // column, before any AddColumn, is ignored.
    connect(view_->header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < columnCount_) {
            Q_EMIT ColumnClick(logical + 1);
        }
    });
}

// Defined here, where View is a complete type, because unique_ptr needs the full type to delete
// it.
ReportList::~ReportList() = default;

void ReportList::requireColumn(int column) const {
    if (column < 1 || column > columnCount_) {
        ControlError::RaiseIndexOutOfBounds(objectName(), column);
    }
}

int ReportList::AddColumn(const QString& text, int widthTwips) {
    // The first call reuses the column set up by the constructor: the count goes from 0 to 1, and
    // the view keeps its 1 column.
    ++columnCount_;
    view_->setColumnCount(columnCount_);
    view_->headerItem()->setText(columnCount_ - 1, text);
    SetColumnWidth(columnCount_, widthTwips);
    return columnCount_;
}

QString ReportList::ColumnText(int column) const {
    requireColumn(column);
    return view_->headerItem()->text(column - 1);
}

void ReportList::SetColumnText(int column, const QString& text) {
    requireColumn(column);
    view_->headerItem()->setText(column - 1, text);
}

int ReportList::ColumnWidth(int column) const {
    requireColumn(column);
    return view_->isColumnHidden(column - 1) ? 0 : PixelsToTwipsX(view_->columnWidth(column - 1));
}

void ReportList::SetColumnWidth(int column, int widthTwips) {
    requireColumn(column);
    // A positive width too small for a whole pixel still gets 1 pixel, so only a width of 0 or
    // less hides the column.
    const int pixels = widthTwips > 0 ? std::max(1, TwipsToPixelsX(widthTwips)) : 0;
    view_->setColumnHidden(column - 1, pixels == 0);
    if (pixels > 0) {
        view_->setColumnWidth(column - 1, pixels);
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
    // An id that items_ no longer holds gives a null handle.
    return items_.contains(id) ? ListItem(const_cast<ReportList*>(this), id) : ListItem();
}

ListItem ReportList::AddRow(const QString& key, const QString& text) {
    return AddRow(key, QStringList{text});
}

ListItem ReportList::AddRow(const QString& key, const QStringList& columns) {
    // Any number of rows may have an empty key; only a non-empty key must be unused.
    if (!key.isEmpty() && keys_.contains(key)) {
        ControlError::RaiseKeyNotUnique(objectName(), key);
    }
    // Before any columns, one text still fits in the view's single column. Too many texts raise
    // with the 0-based index of the last one: four texts into three columns report 3.
    if (columns.size() > std::max(columnCount_, 1)) {
        ControlError::RaiseIndexOutOfBounds(objectName(), static_cast<int>(columns.size()) - 1);
    }
    const quint64 id = nextId_++;
    auto row = std::make_unique<RowItem>();
    row->setData(0, kIdRole, id);
    row->setData(0, kKeyRole, key);
    // Filled before the view knows the row: no change to report for each column.
    for (int column = 0; column < columns.size(); ++column) {
        row->setText(column, columns.at(column));
    }
    QTreeWidgetItem* added = row.get();
    view_->addTopLevelItem(row.release());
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
    return rowOf(view_->topLevelItem(index - 1));
}

std::vector<ListItem> ReportList::Rows() const {
    std::vector<ListItem> rows;
    rows.reserve(static_cast<std::size_t>(RowCount()));
    for (int i = 0; i < RowCount(); ++i) {
        rows.push_back(rowOf(view_->topLevelItem(i)));
    }
    return rows;
}

std::vector<QStringList> ReportList::RowTexts() const {
    std::vector<QStringList> texts;
    texts.reserve(static_cast<std::size_t>(RowCount()));
    // At least one column is read, so rows added before any AddColumn still give their text.
    const int columns = std::max(columnCount_, 1);
    for (int i = 0; i < RowCount(); ++i) {
        const QTreeWidgetItem* row = view_->topLevelItem(i);
        QStringList& text = texts.emplace_back();
        text.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            text << row->text(column);
        }
    }
    return texts;
}

ListItem ReportList::FindRow(const QString& key) const {
    const auto found = keys_.constFind(key);
    return found == keys_.constEnd() ? ListItem() : ListItem(const_cast<ReportList*>(this), *found);
}

void ReportList::RemoveRow(const QString& key) {
    const auto found = keys_.constFind(key);
    // Empty keys are never stored, so a row added without a key cannot be removed by key.
    if (key.isEmpty() || found == keys_.constEnd()) {
        ControlError::RaiseElementNotFound(objectName(), key);
    }
    const quint64 id = *found;
    QTreeWidgetItem* row = items_.value(id);
    keys_.remove(key);
    items_.remove(id);
    // Clears a pending press on this row, so the coming release does not report it.
    if (pressedId_ == id) {
        pressedId_ = 0;
    }
    // Taken out of the view and freed here.
    std::unique_ptr<QTreeWidgetItem>(view_->takeTopLevelItem(view_->indexOfTopLevelItem(row)))
        .reset();
}

void ReportList::ClearRows() {
    // Every handle becomes invalid and any pending press is dropped before the view deletes its
    // items.
    items_.clear();
    keys_.clear();
    pressedId_ = 0;
    view_->clear();
}

void ReportList::SetAllSelected(bool selected) {
    if (selected && RowCount() > 0) {
        // The whole range in one change, the current row left alone.
        const QItemSelection all(view_->model()->index(0, 0),
                                 view_->model()->index(RowCount() - 1, 0));
        view_->selectionModel()->select(all,
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else if (!selected) {
        view_->selectionModel()->clearSelection();
    }
}

std::vector<ListItem> ReportList::SelectedRows() const {
    std::vector<ListItem> rows;
    for (int i = 0; i < RowCount(); ++i) {
        QTreeWidgetItem* row = view_->topLevelItem(i);
        if (row->isSelected()) {
            rows.push_back(rowOf(row));
        }
    }
    return rows;
}

ListItem ReportList::SelectedItem() const {
    return rowOf(view_->currentItem());
}

void ReportList::SetSelectedItem(const ListItem& row) {
    if (row.IsNull()) {
        // A null handle clears only the current row and leaves the selection as it is.
        view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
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
    // The sort key is a 0-based column while requireColumn checks a 1-based one, so key 0 is the
    // first column.
    requireColumn(key + 1);
    sortKey_ = key;
    applySort();
}

void ReportList::SetSorted(bool sorted) {
    sorted_ = sorted;
    // Turning sorting off keeps the current order, because applySort then returns at once.
    view_->header()->setSortIndicatorShown(sorted);
    applySort();
}

void ReportList::SortBy(int key, platform::SortOrder order) {
    requireColumn(key + 1);
    sortKey_ = key;
    sortOrder_ = order;
    sorted_ = true;
    view_->header()->setSortIndicatorShown(true);
    applySort();
}

void ReportList::applySort() {
    if (!sorted_ || columnCount_ == 0) {
        return;
    }
    const int count = view_->topLevelItemCount();
    std::vector<RowItem*> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* row = static_cast<RowItem*>(view_->topLevelItem(i));
        row->sortText = row->text(sortKey_);
        rows.push_back(row);
    }
    const bool ascending = sortOrder_ == platform::SortOrder::Ascending;
    // Rows already in order stay as they are, as the stable sort would leave them.
    const bool inOrder =
        std::adjacent_find(rows.begin(), rows.end(),
                           [ascending](const RowItem* a, const RowItem* b) {
                               return ascending ? RowItem::lessBySortText(b->sortText, a->sortText)
                                                : RowItem::lessBySortText(a->sortText, b->sortText);
                           }) == rows.end();
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // An already ordered list only gets its header arrow updated: ascending rows 'a', 'B', 'b'
    // pass the check, since 'B' before 'b' is the tie order.
    if (inOrder) {
        view_->header()->setSortIndicator(sortKey_, order);
    } else {
        view_->sortItems(sortKey_, order);
    }
    for (RowItem* row : rows) {
        row->sortText.clear();
    }
}

}  // namespace platform
