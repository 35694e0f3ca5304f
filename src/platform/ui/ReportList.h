#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QtGlobal>

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace platform {

class ReportList;

// A row of a ReportList, held by value. It stays valid while its row is in the list; using it
// afterwards, or an empty one, raises an AppError.
class ListItem {
public:
    ListItem() = default;

    [[nodiscard]] bool IsNull() const { return list_.isNull() || id_ == 0; }
    [[nodiscard]] bool IsValid() const;
    bool operator==(const ListItem& other) const {
        return list_ == other.list_ && id_ == other.id_;
    }

    [[nodiscard]] QString Key() const;
    // The first column.
    [[nodiscard]] QString Text() const;
    void SetText(const QString& text) const;
    // The further columns, numbered from 1; a number without a column raises an AppError.
    [[nodiscard]] QString SubItem(int index) const;
    void SetSubItem(int index, const QString& text) const;
    // The row's number in display order, from 1.
    [[nodiscard]] int Index() const;
    // Marking a row selected also makes it the list's current row; other rows keep their
    // marks. Unmarking leaves the current row where it is.
    [[nodiscard]] bool Selected() const;
    void SetSelected(bool selected) const;
    void EnsureVisible() const;

private:
    friend class ReportList;
    ListItem(ReportList* list, quint64 id) : list_(list), id_(id) {}
    [[nodiscard]] QTreeWidgetItem* item() const;

    QPointer<ReportList> list_;
    quint64 id_ = 0;
};

enum class SortOrder { Ascending = 0, Descending = 1 };

// The report-view list: column headers with widths in twips (0 hides a column), rows with
// unique keys (case counts; an empty key is no key), several marked rows apart from the current
// row, and sorting by a column's text. Sorting never happens by itself: a header click only
// raises ColumnClick, and the window decides. The view that shows the rows is its own, out of
// reach: every change goes through these members, which keep the rows, their keys and the view in
// step.
class ReportList : public QWidget {
    Q_OBJECT

public:
    explicit ReportList(QWidget* parent = nullptr);
    ~ReportList() override;
    ReportList(const ReportList&) = delete;
    ReportList& operator=(const ReportList&) = delete;

    // Columns are numbered from 1; column 1 holds the row text, column n + 1 sub-item n.
    int AddColumn(const QString& text, int widthTwips);
    [[nodiscard]] int ColumnCount() const { return columnCount_; }
    [[nodiscard]] QString ColumnText(int column) const;
    void SetColumnText(int column, const QString& text);
    [[nodiscard]] int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int widthTwips);

    // A key already in the list raises an AppError and adds nothing. While sorting is on, the
    // row takes its place in the order.
    ListItem AddRow(const QString& key, const QString& text);
    // The same with the row text and its sub-items at once: `columns` holds the row text first;
    // missing sub-items stay empty.
    ListItem AddRow(const QString& key, const QStringList& columns);
    [[nodiscard]] int RowCount() const { return static_cast<int>(items_.size()); }
    // Rows in display order from 1; a number outside raises an AppError.
    [[nodiscard]] ListItem Row(int index) const;
    [[nodiscard]] std::vector<ListItem> Rows() const;
    // Every row's texts in display order: the row text, then each sub-item.
    [[nodiscard]] std::vector<QStringList> RowTexts() const;
    // The empty row when no row has that key.
    [[nodiscard]] ListItem FindRow(const QString& key) const;
    // A key without a row raises an AppError.
    void RemoveRow(const QString& key);
    void ClearRows();
    // Marks or unmarks every row; the current row stays where it is.
    void SetAllSelected(bool selected);
    // The marked rows in display order.
    [[nodiscard]] std::vector<ListItem> SelectedRows() const;

    // The current row, which need not be marked; the empty row when there is none.
    [[nodiscard]] ListItem SelectedItem() const;
    // Makes `row` current and marked, or leaves no current row (marks stay).
    void SetSelectedItem(const ListItem& row);

    [[nodiscard]] platform::SortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(platform::SortOrder order);
    // 0 sorts by the row text, n by sub-item n.
    [[nodiscard]] int SortKey() const { return sortKey_; }
    void SetSortKey(int key);
    [[nodiscard]] bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // Sort key and order together, sorting on, with one sort.
    void SortBy(int key, platform::SortOrder order);

Q_SIGNALS:
    void ItemClick(const platform::ListItem& row);
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    // Button: left 1, right 2, middle 4; shift: Shift 1, Ctrl 2, Alt 4.
    void MouseUp(int button, int shift);
    // The column's number, from 1.
    void ColumnClick(int column);

private:
    friend class ListItem;
    class RowItem;
    class View;
    [[nodiscard]] QTreeWidgetItem* itemOf(quint64 id) const;
    ListItem rowOf(const QTreeWidgetItem* item) const;
    void requireColumn(int column) const;
    void requireSubItem(int index) const;
    void applySort();

    int columnCount_ = 0;
    QHash<quint64, QTreeWidgetItem*> items_;
    QHash<QString, quint64> keys_;
    quint64 nextId_ = 1;
    platform::SortOrder sortOrder_ = platform::SortOrder::Ascending;
    int sortKey_ = 0;
    bool sorted_ = false;
    quint64 pressedId_ = 0;
    bool pressed_ = false;
    QVBoxLayout layout_;
    // Last, so that it goes first: what it signals while it goes finds the rest still there.
    std::unique_ptr<View> view_;
};

}  // namespace platform
