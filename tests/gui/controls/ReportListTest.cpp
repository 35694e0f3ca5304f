/*
 * Exercises ReportList, a multi-column list whose rows carry unique string keys, through a fixture
 * laid out like the account list: a zero-width first column that holds the key text, followed by
 * two visible columns. The tests cover one-based numbering of columns, rows and sub-items; key
 * uniqueness and case; ListItem handles that stop working after a removal or a clear; the split
 * between marked rows and the current row; sorting and the header's sort indicator; the order of
 * events on a click; tooltips; and scrolling. The fixture writes each raised event into events as
 * a string, so a test can compare the whole sequence at once.
 */
#include <gtest/gtest.h>

#include <array>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "ControlTestSupport.h"
#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ReportList.h"

using platform::ListItem;
using platform::ReportList;
using platform::SortOrder;

namespace {

// A list laid out like the account list: a hidden key column and visible ones.
class ListFixture : public ::testing::Test {
protected:
    ReportList list;
    // Holds one entry per ItemClick, MouseUp, Click, DblClick or ColumnClick, in the order they
    // were raised.
    std::vector<QString> events;

    void SetUp() override {
        list.setObjectName(QStringLiteral("lvwPassAccouts"));
        list.resize(500, 300);
        // A width of 0 hides the PA column. The other widths are in twips, and ColumnWidth reads
        // them back unchanged.
        list.AddColumn(QStringLiteral("PA"), 0);
        list.AddColumn(QStringLiteral("Name"), 2400);
        list.AddColumn(QStringLiteral("User Name"), 1440);
        // The names and user names mix upper and lower case, so the sort tests can show that case
        // is ignored.
        add(QStringLiteral("k1"), QStringLiteral("bank"), QStringLiteral("zoe"));
        add(QStringLiteral("k2"), QStringLiteral("Mail"), QStringLiteral("adam"));
        add(QStringLiteral("k3"), QStringLiteral("Alpha"), QStringLiteral("Bea"));
        add(QStringLiteral("k4"), QStringLiteral("chat"), QStringLiteral("carl"));
        QObject::connect(&list, &ReportList::ItemClick, [this](const ListItem& row) {
            events.push_back(QStringLiteral("ItemClick ") + row.Key());
        });
        QObject::connect(&list, &ReportList::MouseUp, [this](int button, int shift) {
            events.push_back(QStringLiteral("MouseUp %1 %2").arg(button).arg(shift));
        });
        QObject::connect(&list, &ReportList::Click,
                         [this] { events.push_back(QStringLiteral("Click")); });
        QObject::connect(&list, &ReportList::DblClick,
                         [this] { events.push_back(QStringLiteral("DblClick")); });
        QObject::connect(&list, &ReportList::ColumnClick, [this](int column) {
            events.push_back(QStringLiteral("ColumnClick %1").arg(column));
        });
    }

    // The row text equals the key and sits in the hidden first column. Sub-items 1 and 2 fill Name
    // and User Name.
    ListItem add(const QString& key, const QString& name, const QString& user) {
        ListItem row = list.AddRow(key, key);
        row.SetSubItem(1, name);
        row.SetSubItem(2, user);
        return row;
    }

    // Rows() returns the rows in their current display order, so after a sort this lists the keys
    // in their new order.
    [[nodiscard]] QStringList keysInOrder() const {
        QStringList keys;
        for (const ListItem& row : list.Rows()) {
            keys << row.Key();
        }
        return keys;
    }

    // Lists only the marked rows. These are tracked apart from the current row that SelectedItem
    // returns.
    [[nodiscard]] QStringList markedKeys() const {
        QStringList keys;
        for (const ListItem& row : list.SelectedRows()) {
            keys << row.Key();
        }
        return keys;
    }

    // Tests that click or hover need the list on screen and exposed first.
    void showList() {
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    QPoint centreOfRow(int index) {
        // Turns a one-based row number into the view's zero-based top-level index and returns the
        // row's centre in viewport coordinates, which is where QTest clicks are aimed.
        return viewOf(list).visualItemRect(viewOf(list).topLevelItem(index - 1)).center();
    }

    // What the two list screens do on a header click.
    void toggleSortOn(int column) {
        // The new direction is the opposite of the current one. The tooltip names the column by
        // its header text and the direction just chosen.
        const bool wasDescending = list.SortOrder() == SortOrder::Descending;
        list.SetSortOrder(wasDescending ? SortOrder::Ascending : SortOrder::Descending);
        list.setToolTip(
            QStringLiteral("Sort By ") + list.ColumnText(column) +
            (wasDescending ? QStringLiteral(" Ascending") : QStringLiteral(" Descending")));
        // ColumnClick numbers columns from one while the sort key counts from zero, so header
        // column 2 (Name) becomes sort key 1.
        list.SetSortKey(column - 1);
        // Sorting is switched on last. As the sorting test shows, setting a key alone does not
        // reorder the rows.
        list.SetSorted(true);
    }
};

}  // namespace

// ColumnWidth and SetColumnWidth take one-based columns, while isColumnHidden on the view is
// zero-based, so list column 3 is view column 2. Setting a width of 0 hides a column, and any
// other width shows it again.
TEST_F(ListFixture, ColumnsKeepTextAndTwipsAndWidthZeroHidesAColumn) {
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.ColumnText(2), QStringLiteral("Name"));
    EXPECT_EQ(list.ColumnWidth(1), 0);
    EXPECT_TRUE(viewOf(list).isColumnHidden(0));
    EXPECT_EQ(list.ColumnWidth(2), 2400);
    EXPECT_EQ(list.ColumnWidth(3), 1440);
    EXPECT_FALSE(viewOf(list).isColumnHidden(2));

    list.SetColumnWidth(3, 0);
    EXPECT_TRUE(viewOf(list).isColumnHidden(2));
    EXPECT_EQ(list.ColumnWidth(3), 0);
    list.SetColumnWidth(1, 1440);
    EXPECT_FALSE(viewOf(list).isColumnHidden(0));
    EXPECT_EQ(list.ColumnWidth(1), 1440);

    // The list has three columns, so 0 and 4 both fall outside 1 to 3.
    for (int column : {0, 4}) {
        EXPECT_EQ(errorNumberOf([&] { (void)list.ColumnText(column); }),
                  platform::ControlError::IndexOutOfBounds);
    }
}

// Text is the first (hidden) column and SubItem(n) is column n + 1, so with three columns only
// sub-items 1 and 2 exist. Row numbers run from 1 to 4.
TEST_F(ListFixture, RowsHoldTextAndSubItemsNumberedFromOneIncludingHiddenColumns) {
    const ListItem row = list.Row(2);
    EXPECT_EQ(row.Key(), QStringLiteral("k2"));
    EXPECT_EQ(row.Text(), QStringLiteral("k2")) << "the text lives in the hidden column";
    EXPECT_EQ(row.SubItem(1), QStringLiteral("Mail"));
    EXPECT_EQ(row.SubItem(2), QStringLiteral("adam"));
    EXPECT_EQ(row.Index(), 2);
    for (int index : {0, 3, -1}) {
        EXPECT_EQ(errorNumberOf([&] { (void)row.SubItem(index); }),
                  platform::ControlError::IndexOutOfBounds)
            << index;
    }
    for (int index : {0, 5}) {
        EXPECT_EQ(errorNumberOf([&] { (void)list.Row(index); }),
                  platform::ControlError::IndexOutOfBounds);
    }
}

// A failed AddRow leaves the count at 4 and the existing row untouched. FindRow matches keys by
// exact case and returns a null item instead of failing when nothing matches.
TEST_F(ListFixture, DuplicateKeyFailsAndAddsNothing) {
    EXPECT_EQ(errorNumberOf([&] { list.AddRow(QStringLiteral("k3"), QStringLiteral("again")); }),
              platform::ControlError::KeyNotUnique);
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.FindRow(QStringLiteral("k3")).SubItem(1), QStringLiteral("Alpha"));
    EXPECT_TRUE(list.FindRow(QStringLiteral("K3")).IsNull()) << "keys keep case";
}

// Removing k2 renumbers the later rows, so k3 moves from 3 to 2. A handle taken before the removal
// fails with ControlDeleted, which is kept apart from ElementNotFound for a key that is missing or
// empty.
TEST_F(ListFixture, RemoveByKeyRenumbersAndLeavesTheOldRowUnusable) {
    const ListItem gone = list.FindRow(QStringLiteral("k2"));
    list.RemoveRow(QStringLiteral("k2"));
    EXPECT_EQ(keysInOrder(),
              (QStringList{QStringLiteral("k1"), QStringLiteral("k3"), QStringLiteral("k4")}));
    EXPECT_EQ(list.Row(2).Key(), QStringLiteral("k3"));
    EXPECT_FALSE(gone.IsValid());
    EXPECT_EQ(errorNumberOf([&] { (void)gone.SubItem(1); }),
              platform::ControlError::ControlDeleted);
    EXPECT_EQ(errorNumberOf([&] { list.RemoveRow(QStringLiteral("k2")); }),
              platform::ControlError::ElementNotFound);
    EXPECT_EQ(errorNumberOf([&] { list.RemoveRow(QString()); }),
              platform::ControlError::ElementNotFound);
    list.AddRow(QStringLiteral("k2"), QStringLiteral("k2"));
    EXPECT_EQ(list.RowCount(), 4) << "a removed key can be used again";
}

// Checked at compile time, so a failure stops the build rather than a test run.
static_assert(!ReachesAroundItsBooks<ReportList>, "only the list's own members change its rows");

// ClearRows drops the rows, the marks, the current row and the keys but keeps the columns. Rows
// added afterwards appear in the order they were added, since sorting is off.
TEST_F(ListFixture, ClearedRowsFailClearlyAndTheirKeysAreFreeAgain) {
    const ListItem old = list.FindRow(QStringLiteral("k3"));
    // Marking a row before the clear lets the test check that clearing also drops the marks.
    old.SetSelected(true);
    list.ClearRows();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_EQ(viewOf(list).topLevelItemCount(), 0);
    EXPECT_TRUE(list.SelectedRows().empty());
    EXPECT_TRUE(list.SelectedItem().IsNull());
    EXPECT_TRUE(list.FindRow(QStringLiteral("k3")).IsNull());
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(errorNumberOf([&] { (void)old.Text(); }), platform::ControlError::ControlDeleted);
    EXPECT_EQ(errorNumberOf([&] { (void)list.Row(1); }), platform::ControlError::IndexOutOfBounds);
    EXPECT_EQ(list.ColumnCount(), 3) << "the columns stay";

    add(QStringLiteral("k3"), QStringLiteral("Alpha"), QStringLiteral("Bea"));
    add(QStringLiteral("k1"), QStringLiteral("bank"), QStringLiteral("zoe"));
    EXPECT_EQ(keysInOrder(), (QStringList{QStringLiteral("k3"), QStringLiteral("k1")}));
    EXPECT_EQ(list.FindRow(QStringLiteral("k3")).Index(), 1);
    // Equality tells row instances apart, so a fresh row is never equal to a stale handle that
    // carries the same key.
    EXPECT_FALSE(list.FindRow(QStringLiteral("k3")) == old)
        << "a new row is not the old one, even under the same key";
}

// Selected and SetSelected deal with marks, while SelectedItem deals with the single current row.
// Marking a row makes it current, but unmarking a row never clears the current row.
TEST_F(ListFixture, MarkedRowsAreKeptApartFromTheCurrentRow) {
    EXPECT_TRUE(list.SelectedItem().IsNull());
    list.Row(1).SetSelected(true);
    list.Row(3).SetSelected(true);
    EXPECT_EQ(markedKeys(), (QStringList{QStringLiteral("k1"), QStringLiteral("k3")}));
    EXPECT_EQ(list.SelectedItem().Key(), QStringLiteral("k3")) << "marking makes the row current";

    list.Row(3).SetSelected(false);
    EXPECT_EQ(markedKeys(), QStringList{QStringLiteral("k1")});
    EXPECT_EQ(list.SelectedItem().Key(), QStringLiteral("k3")) << "unmarking keeps the current row";

    for (const ListItem& row : list.Rows()) {
        row.SetSelected(false);
    }
    EXPECT_TRUE(markedKeys().isEmpty());
    EXPECT_FALSE(list.SelectedItem().IsNull());

    list.SetSelectedItem(list.Row(2));
    EXPECT_EQ(list.SelectedItem().Key(), QStringLiteral("k2"));
    EXPECT_TRUE(list.Row(2).Selected());
    // A default-constructed ListItem is null, so passing one leaves the list with no current row.
    list.SetSelectedItem(ListItem());
    EXPECT_TRUE(list.SelectedItem().IsNull());
    EXPECT_TRUE(list.Row(2).Selected()) << "leaving no current row keeps the marks";
}

// A plain click replaces the marks and a Ctrl-click adds to them. The current row follows the last
// click.
TEST_F(ListFixture, ClicksMarkRowsAsTheUserExpects) {
    showList();
    QTest::mouseClick(viewOf(list).viewport(), Qt::LeftButton, Qt::NoModifier, centreOfRow(2));
    QTest::mouseClick(viewOf(list).viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(4));
    EXPECT_EQ(markedKeys(), (QStringList{QStringLiteral("k2"), QStringLiteral("k4")}));
    EXPECT_EQ(list.SelectedItem().Key(), QStringLiteral("k4"));
    QTest::mouseClick(viewOf(list).viewport(), Qt::LeftButton, Qt::NoModifier, centreOfRow(1));
    EXPECT_EQ(markedKeys(), QStringList{QStringLiteral("k1")});
}

TEST_F(ListFixture, SortingByAColumnsTextIgnoresCaseAndFollowsOrderAndKey) {
    list.SetSortKey(1);
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k1,k2,k3,k4"))
        << "off until switched on";
    list.SetSorted(true);
    // Ascending by Name, ignoring case: Alpha (k3), bank (k1), chat (k4), Mail (k2).
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k3,k1,k4,k2"));
    list.SetSortOrder(SortOrder::Descending);
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k2,k4,k1,k3"));
    // Sort key 2 is User Name, here descending: zoe (k1), carl (k4), Bea (k3), adam (k2).
    list.SetSortKey(2);
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k1,k4,k3,k2"));
    // A row added or changed while sorting is on takes its place.
    list.SetSortOrder(SortOrder::Ascending);
    add(QStringLiteral("k5"), QStringLiteral("x"), QStringLiteral("Bob"));
    // Ascending by User Name: adam (k2), Bea (k3), Bob (k5), carl (k4), zoe (k1). The new row k5
    // lands in the middle.
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k2,k3,k5,k4,k1"));
    // "aaron" sorts before "adam", so changing this sub-item moves k1 to the top.
    list.FindRow(QStringLiteral("k1")).SetSubItem(2, QStringLiteral("aaron"));
    EXPECT_EQ(list.Row(1).Key(), QStringLiteral("k1"));
    // Sorting off: new rows go to the end.
    list.SetSorted(false);
    // Name "a" would sort first, but with sorting off the row is appended at the end.
    add(QStringLiteral("k0"), QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(list.Row(list.RowCount()).Key(), QStringLiteral("k0"));
    // Sort keys count columns from zero, so with three columns 3 is out of range.
    EXPECT_EQ(errorNumberOf([&] { list.SetSortKey(3); }), platform::ControlError::IndexOutOfBounds);
}

// With these rows, Name and User Name both give the same order in each direction, so some sorts
// leave rows where they are while others reverse them. The marked current row k2 must survive both
// kinds of sort. The header indicator shows the zero-based section given to SortBy, and the
// matching Qt order.
TEST_F(ListFixture, ASortShowsItsColumnAndDirectionAndKeepsTheMarksWhetherRowsMoveOrNot) {
    list.ClearRows();
    add(QStringLiteral("k1"), QStringLiteral("a"), QStringLiteral("A"));
    add(QStringLiteral("k2"), QStringLiteral("B"), QStringLiteral("b"));
    add(QStringLiteral("k3"), QStringLiteral("c"), QStringLiteral("c"));
    // Marking row 2 also makes it current, so the loop can check both the mark and SelectedItem.
    list.Row(2).SetSelected(true);
    struct Case {
        const char* what;
        int key;
        SortOrder order;
        const char* keys;
    };
    const auto cases = std::to_array<Case>({
        {"by name, already in order", 1, SortOrder::Ascending, "k1,k2,k3"},
        {"by user name, already in order", 2, SortOrder::Ascending, "k1,k2,k3"},
        {"by user name the other way", 2, SortOrder::Descending, "k3,k2,k1"},
        {"by name that way, already in order", 1, SortOrder::Descending, "k3,k2,k1"},
    });
    const QHeaderView& header = *viewOf(list).header();
    for (const Case& c : cases) {
        list.SortBy(c.key, c.order);
        EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QLatin1String(c.keys)) << c.what;
        EXPECT_TRUE(header.isSortIndicatorShown()) << c.what;
        EXPECT_EQ(header.sortIndicatorSection(), c.key) << c.what;
        EXPECT_EQ(header.sortIndicatorOrder(),
                  c.order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder)
            << c.what;
        EXPECT_EQ(markedKeys(), QStringList{QStringLiteral("k2")}) << c.what;
        EXPECT_EQ(list.SelectedItem().Key(), QStringLiteral("k2")) << c.what;
    }
}

// A header click only raises ColumnClick. Once toggleSortOn is connected, each click flips the
// direction: the first click goes to Descending because the order was not Descending before, and
// the click on column 3 flips Ascending back to Descending while switching to User Name.
TEST_F(ListFixture, HeaderClicksOnlyReportTheColumnAndTheWindowTogglesTheOrder) {
    showList();
    QHeaderView* header = viewOf(list).header();
    const auto clickHeader = [&](int column) {
        // Aims at the middle of the header section for the one-based column, both across and down.
        const int x =
            header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    };
    clickHeader(2);
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("ColumnClick 2")});
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k1,k2,k3,k4"))
        << "no sorting by itself";

    // Connected after the first click, so that click only records its event. The recording handler
    // from SetUp keeps running alongside this one.
    QObject::connect(&list, &ReportList::ColumnClick, [this](int column) { toggleSortOn(column); });
    clickHeader(2);
    EXPECT_EQ(list.toolTip(), QStringLiteral("Sort By Name Descending"));
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k2,k4,k1,k3"));
    clickHeader(2);
    EXPECT_EQ(list.toolTip(), QStringLiteral("Sort By Name Ascending"));
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k3,k1,k4,k2"));
    clickHeader(3);
    EXPECT_EQ(list.toolTip(), QStringLiteral("Sort By User Name Descending"));
    EXPECT_EQ(keysInOrder().join(QLatin1Char(',')), QStringLiteral("k1,k4,k3,k2"));
}

// A right click on a row raises ItemClick with the row key, then MouseUp with button 2 and shift
// 0, then Click. A click on empty space raises no ItemClick. A double click raises exactly one
// DblClick and makes the row current.
TEST_F(ListFixture, ARowClickRaisesItemClickMouseUpThenClick) {
    showList();
    QTest::mouseClick(viewOf(list).viewport(), Qt::RightButton, Qt::NoModifier, centreOfRow(3));
    EXPECT_EQ(events,
              (std::vector<QString>{QStringLiteral("ItemClick k3"), QStringLiteral("MouseUp 2 0"),
                                    QStringLiteral("Click")}));
    events.clear();
    // Five pixels above the bottom of the viewport lies below the four rows. The ASSERT confirms
    // that no item is there.
    const QPoint below(10, viewOf(list).viewport()->height() - 5);
    ASSERT_EQ(viewOf(list).itemAt(below), nullptr);
    QTest::mouseClick(viewOf(list).viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(events,
              (std::vector<QString>{QStringLiteral("MouseUp 1 0"), QStringLiteral("Click")}));
    events.clear();
    QTest::mouseDClick(viewOf(list).viewport(), Qt::LeftButton, Qt::NoModifier, centreOfRow(2));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("DblClick")), 1);
    EXPECT_EQ(list.SelectedItem().Key(), QStringLiteral("k2"));
}

TEST_F(ListFixture, TheTipSetOnTheListShowsOverItsRows) {
    showList();
    list.setToolTip(QStringLiteral("Sort By Name Descending"));
    QWidget* rows = viewOf(list).viewport();
    const QPoint at = centreOfRow(2);
    // A ToolTip help event sent straight to the viewport stands in for hovering, without waiting
    // for a real pointer.
    QHelpEvent hover(QEvent::ToolTip, at, rows->mapToGlobal(at));
    QApplication::sendEvent(rows, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Sort By Name Descending"));
    // Hiding the tip keeps it from staying on screen during later tests.
    QToolTip::hideText();
}

TEST_F(ListFixture, ScrollIntoViewBringsAFarRowIntoTheViewport) {
    showList();
    // Three hundred filler rows push f290 far below the visible area.
    for (int i = 0; i < 300; ++i) {
        list.AddRow(QStringLiteral("f%1").arg(i), QStringLiteral("filler"));
    }
    const ListItem far = list.FindRow(QStringLiteral("f290"));
    // The row is first confirmed to be off screen, so the later check shows that EnsureVisible
    // really scrolled. Index() - 1 converts to the view's zero-based index.
    ASSERT_FALSE(viewOf(list).viewport()->rect().intersects(
        viewOf(list).visualItemRect(viewOf(list).topLevelItem(far.Index() - 1))));
    far.EnsureVisible();
    EXPECT_TRUE(viewOf(list).viewport()->rect().intersects(
        viewOf(list).visualItemRect(viewOf(list).topLevelItem(far.Index() - 1))));
}
