/*
 * Tests utFindListItem on a five-row report list inside a host form. A position of 0 means Find,
 * which shows an input box; a kept position means Find Next, which must not show one.
 * InputBoxDriver polls the top-level windows on a timer, records what the box showed and answers
 * or cancels it, so the modal prompt is driven from inside its own loop. SetUp fills the list, and
 * the tests check the selection, the updated position, the fixture's recorded message boxes and
 * the focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include "ControlTestSupport.h"
#include "TestSupport.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Form.h"
#include "platform/ui/ReportList.h"

using platform::ListItem;
using platform::ReportList;

namespace {

// A window holding a report list laid out like the account list.
class frmListHost final : public platform::Form {
public:
    frmListHost() : Form(QStringLiteral("frmListHost")) {}
    ReportList* list = nullptr;

protected:
    // SetUp reads host.list only after Show, because list stays null until this creates the
    // window.
    std::unique_ptr<QWidget> CreateWindow() override {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        list = new ReportList(window.get());
        // This object name is the source reported by control errors, as
        // ErrorsCarryTheAppendedHeading checks.
        list->setObjectName(QStringLiteral("lvwPassAccouts"));
        layout->addWidget(list);
        return window;
    }
};

// What an input box showed, and how it was answered.
struct BoxSeen {
    QString prompt, title, shownText;
    QPoint topLeft;
};

// Answers the next input box that shows: types `answer` and presses OK, or presses Cancel when
// there is no answer.
class InputBoxDriver {
public:
    // The timer is started before the blocking find call, so its 5 ms ticks fire inside that
    // call's event loop and answer the box there.
    void answerNext(std::optional<QString> answer) {
        answer_ = std::move(answer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    [[nodiscard]] const std::vector<BoxSeen>& seen() const { return seen_; }

private:
    void poll() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QStringLiteral("frmInputBox") || !window->isVisible()) {
                continue;
            }
            auto* input = window->findChild<QLineEdit*>(QStringLiteral("txtInput"));
            auto* prompt = window->findChild<QLabel*>(QStringLiteral("lblPrompt"));
            auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
            // A box whose input or buttons cannot be found yet is skipped and polled again on the
            // next tick; a missing prompt label is recorded as empty.
            if (input == nullptr || ok == nullptr || cancel == nullptr) {
                continue;
            }
            // Stopping here means each answerNext records and answers at most one box.
            timer_.stop();
            seen_.push_back({prompt != nullptr ? prompt->text() : QString(), window->windowTitle(),
                             input->text(), window->frameGeometry().topLeft()});
            if (answer_) {
                input->setText(*answer_);
                ok->click();
            } else {
                cancel->click();
            }
            return;
        }
    }

    std::optional<QString> answer_;
    QTimer timer_;
    std::vector<BoxSeen> seen_;
};

struct RowData {
    QString key, name, url, user;
};

class FindListItem : public ::testing::Test {
protected:
    UtilFixture f;
    frmListHost host;
    ReportList* list = nullptr;
    QString searchText;
    qint32 position = 0;

    void SetUp() override {
        host.Show();
        host.Move(1500, 1200);
        list = host.list;
        // The key column has width 0 and so is hidden, yet the tests still find text in it.
        list->AddColumn(QStringLiteral("PA"), 0);
        list->AddColumn(QStringLiteral("Name"), 2000);
        list->AddColumn(QStringLiteral("URL"), 1440);
        list->AddColumn(QStringLiteral("User Name"), 1440);
        const std::vector<RowData> rows = {
            {QStringLiteral("20240101000001"), QStringLiteral("Mail"),
             QStringLiteral("mail.example"), QStringLiteral("ann")},
            {QStringLiteral("20240101000002"), QStringLiteral("Shop"),
             QStringLiteral("shop.example"), QStringLiteral("bob")},
            {QStringLiteral("20240101000003"), QStringLiteral("Chat"),
             QStringLiteral("chat.example"), QStringLiteral("cy")},
            {QStringLiteral("20240101000004"), QStringLiteral("MyBANKaccount"),
             QStringLiteral("bank.example"), QStringLiteral("dee")},
            {QStringLiteral("20240101000005"), QStringLiteral("Games"),
             QStringLiteral("games.example"), QStringLiteral("eve")},
        };
        for (const RowData& r : rows) {
            // Rows are numbered from 1, so the fourth entry, MyBANKaccount, has Index 4 and Games
            // has Index 5.
            const ListItem row = list->AddRow(r.key, r.key);
            row.SetSubItem(1, r.name);
            row.SetSubItem(2, r.url);
            row.SetSubItem(3, r.user);
        }
    }

    void TearDown() override { host.Unload(); }

    // Find: a new search that answers the prompt with `answer` (Cancel when none).
    // Answers what each input box showed.
    std::vector<BoxSeen> find(std::optional<QString> answer, qint32 compare = 1) {
        InputBoxDriver driver;
        driver.answerNext(std::move(answer));
        // Resetting position to 0 makes this a new search that prompts, with the current
        // searchText as the box's default.
        position = 0;
        f.util().utFindListItem(&host, list, searchText, position, compare, host.Window());
        return driver.seen();
    }

    // Find Next: no prompt may show; one that does is cancelled and recorded.
    std::size_t findNext(qint32 compare = 1) {
        InputBoxDriver guard;
        // The guard cancels any prompt that wrongly appears, so the test cannot hang, and the
        // count of such prompts is the result.
        guard.answerNext(std::nullopt);
        f.util().utFindListItem(&host, list, searchText, position, compare, host.Window());
        return guard.seen().size();
    }

    [[nodiscard]] QList<int> marked() const {
        QList<int> rows;
        for (const ListItem& row : list->SelectedRows()) {
            rows << row.Index();
        }
        return rows;
    }

    [[nodiscard]] bool listHasFocus() const {
        const QWidget* focus = host.Window()->focusWidget();
        // Descendants count as well, since focus can rest on a widget inside the list.
        return focus != nullptr && (focus == list || list->isAncestorOf(focus));
    }
};

}  // namespace

// Rows 1 and 2 start selected. "bank" matches row 4, so both marks are cleared, row 4 is selected
// and position becomes 5. Find Next then starts at row 5 (Games), misses, and reports the miss
// while leaving position at 5.
TEST_F(FindListItem, FindAsksUnselectsSelectsTheHitAndFindNextReportsTheMissRepeatedly) {
    list->Row(1).SetSelected(true);
    list->Row(2).SetSelected(true);
    searchText = QStringLiteral("previous");
    const std::vector<BoxSeen> seen = find(QStringLiteral("bank"));

    ASSERT_EQ(seen.size(), 1U);
    const BoxSeen& box = seen.front();
    EXPECT_EQ(box.prompt, QStringLiteral("Enter search text"));
    EXPECT_EQ(box.title, QStringLiteral("Find"));
    EXPECT_EQ(box.shownText, QStringLiteral("previous")) << "the kept text is the default";
    EXPECT_EQ(box.topLeft, host.Window()->frameGeometry().topLeft()) << "placed at the list window";

    EXPECT_EQ(searchText, QStringLiteral("bank"));
    EXPECT_EQ(marked(), QList<int>{4});
    EXPECT_EQ(list->SelectedItem().Index(), 4) << "the hit is the current row";
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_TRUE(listHasFocus());

    for (int round = 1; round <= 2; ++round) {
        EXPECT_EQ(findNext(), 0U) << "Find Next asks nothing";
        ASSERT_EQ(f.boxes.size(), static_cast<std::size_t>(round));
        EXPECT_EQ(f.boxes.back().prompt, QStringLiteral("\"bank\" Not found."));
        EXPECT_EQ(f.boxes.back().title, QStringLiteral("Find"));
        EXPECT_EQ(f.boxes.back().icon, platform::MsgIcon::Information);
        EXPECT_EQ(f.boxes.back().buttons, platform::MsgButtons::OK);
        EXPECT_EQ(position, 5) << "the position stays, so the miss repeats";
    }
}

// Each hit leaves position one past the matching row.
TEST_F(FindListItem, MatchesInHiddenAndLaterColumnsSelectTheRow) {
    struct Case {
        QString search;
        int row;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("000003"), 3},        // the hidden key column
        {QStringLiteral("shop.EXAMPLE"), 2},  // a later column, other letter case
        {QStringLiteral("eve"), 5},           // the last column of the last row
    };
    for (const auto& c : cases) {
        (void)find(c.search);
        EXPECT_EQ(marked(), QList<int>{c.row}) << qPrintable(c.search);
        EXPECT_EQ(position, c.row + 1);
    }
    EXPECT_TRUE(f.boxes.empty());
}

TEST_F(FindListItem, CancellingEmptiesTheTextUnselectsAndFocusesTheListWithoutAMessage) {
    list->Row(3).SetSelected(true);
    searchText = QStringLiteral("old");
    const std::vector<BoxSeen> seen = find(std::nullopt);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(searchText, QString());
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_TRUE(listHasFocus());
}

// No cell contains three blanks, and the miss message quotes the text unchanged.
TEST_F(FindListItem, BlanksAloneMatchNothingAndAreReportedInsideTheQuotes) {
    (void)find(QStringLiteral("   "));
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(position, 0);
    ASSERT_EQ(f.boxes.size(), 1U);
    EXPECT_EQ(f.boxes.front().prompt, QStringLiteral("\"   \" Not found."));
}

// Compare 1 ignores case, so "bank" finds MyBANKaccount. Compare 0 is exact: "BANKa" still matches
// it, but "Bank" matches neither "BANK" nor bank.example, so exactly one miss box is recorded.
TEST_F(FindListItem, TextComparisonIgnoresCaseAndBinaryComparisonDoesNot) {
    (void)find(QStringLiteral("bank"), 1);
    EXPECT_EQ(marked(), QList<int>{4}) << "bank inside MyBANKaccount";
    f.boxes.clear();
    searchText = QStringLiteral("BANK");
    (void)find(QStringLiteral("BANKa"), 0);
    EXPECT_EQ(marked(), QList<int>{4});
    (void)find(QStringLiteral("Bank"), 0);
    EXPECT_TRUE(marked().isEmpty()) << "exact comparison: neither BANK nor bank.example";
    ASSERT_EQ(f.boxes.size(), 1U);
}

// The search starts at position itself. From 1, row 1 holds "example", so position becomes 2; from
// 2, row 2 matches and is added to the marks. "eve" from 1 hits row 5 and gives position 6, and a
// search from 6 runs past the end and reports a miss instead of wrapping to the top.
TEST_F(FindListItem, FindNextFromAKeptPositionAsksNothingKeepsMarksAndNeverWraps) {
    list->Row(1).SetSelected(true);
    searchText = QStringLiteral("example");
    position = 1;
    EXPECT_EQ(findNext(), 0U);
    EXPECT_EQ(marked(), (QList<int>{1})) << "row 1 holds it and was marked already";
    EXPECT_EQ(position, 2);
    EXPECT_EQ(findNext(), 0U);
    EXPECT_EQ(marked(), (QList<int>{1, 2})) << "earlier marks stay";
    EXPECT_EQ(list->SelectedItem().Index(), 2);

    searchText = QStringLiteral("eve");
    position = 1;
    EXPECT_EQ(findNext(), 0U);
    EXPECT_EQ(position, 6) << "a hit on the last row moves past the end";
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(findNext(), 0U);
    ASSERT_EQ(f.boxes.size(), 1U) << "and the next Find Next reports a miss";
    EXPECT_EQ(position, 6);
}

TEST_F(FindListItem, ErrorsCarryTheAppendedHeading) {
    const QString tail = QStringLiteral("\r\narkelo.clsUtil\r\nPublic Sub utFindListItem");
    position = 1;
    // position is nonzero, so no prompt is expected and none needs a driver; the null list raises
    // ObjectRequired.
    AppError e = errorOf([&] { f.util().utFindListItem(&host, nullptr, searchText, position); });
    EXPECT_EQ(e.number(), ErrNum::ObjectRequired);
    EXPECT_TRUE(e.description().endsWith(tail)) << qPrintable(e.description());

    searchText = QStringLiteral("x");
    // A negative position with a real list raises IndexOutOfBounds, and the error's source is the
    // list's object name.
    position = -2;
    e = errorOf([&] { f.util().utFindListItem(&host, list, searchText, position); });
    EXPECT_EQ(e.number(), platform::ControlError::IndexOutOfBounds);
    EXPECT_TRUE(e.description().endsWith(tail));
    EXPECT_EQ(e.source(), QStringLiteral("lvwPassAccouts"));
}
