/*
 * Checks the toolbar through the bar SetUp builds: three buttons, a separator, then three more.
 * They are numbered from 1 and the separator takes number 4, so Add is 5 and Delete 7. SetUp
 * records each ButtonClick number in clicks and shows the bar, waiting until it is exposed so that
 * real mouse clicks reach the button widgets that click() looks up by number. The tests cover
 * captions and out-of-range numbers, the numbers clicks report, disabled buttons, and captions,
 * tooltips and pictures set afterwards.
 */
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Toolbar.h"

using platform::Toolbar;

namespace {

// The account list's bar: a separator between Find Next and Add.
class ToolbarFixture : public ::testing::Test {
protected:
    Toolbar bar;
    std::vector<int> clicks;

    void SetUp() override {
        bar.setObjectName(QStringLiteral("tbarPassAcc"));
        for (const char* caption : {"Select All", "Find", "Find Next"}) {
            bar.AddButton(QString::fromUtf8(caption));
        }
        bar.AddSeparator();
        for (const char* caption : {"Add", "Edit", "Delete"}) {
            bar.AddButton(QString::fromUtf8(caption));
        }
        QObject::connect(&bar, &Toolbar::ButtonClick,
                         [this](int index) { clicks.push_back(index); });
        bar.show();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    void click(int index) {
        QWidget* button = bar.ButtonWidget(index);
        // A separator has no widget; this assertion returns from click() only, so the test goes on
        // without the click.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

}  // namespace

TEST_F(ToolbarFixture, SeparatorsCountInTheNumbering) {
    EXPECT_EQ(bar.ButtonCount(), 7);
    EXPECT_TRUE(bar.IsSeparator(4));
    EXPECT_EQ(bar.ButtonWidget(4), nullptr);
    const QStringList captions = {QStringLiteral("Select All"), QStringLiteral("Find"),
                                  QStringLiteral("Find Next"),  QString(),
                                  QStringLiteral("Add"),        QStringLiteral("Edit"),
                                  QStringLiteral("Delete")};
    for (int i = 1; i <= 7; ++i) {
        if (i != 4) {
            EXPECT_EQ(bar.ButtonCaption(i), captions[i - 1]);
            EXPECT_FALSE(bar.IsSeparator(i));
        }
    }
    // Below the first number, one past the last, and negative.
    for (int index : {0, 8, -1}) {
        EXPECT_EQ(errorNumberOf([&] { (void)bar.ButtonCaption(index); }),
                  platform::ControlError::IndexOutOfBounds)
            << index;
    }
}

TEST_F(ToolbarFixture, AClickReportsTheButtonsNumber) {
    for (int index : {1, 3, 5, 7}) {
        click(index);
    }
    EXPECT_EQ(clicks, (std::vector<int>{1, 3, 5, 7}));
}

TEST_F(ToolbarFixture, DisabledButtonsRaiseNothing) {
    bar.SetButtonEnabled(6, false);
    bar.SetButtonEnabled(7, false);
    EXPECT_FALSE(bar.ButtonEnabled(6));
    click(6);
    click(7);
    EXPECT_TRUE(clicks.empty());
    bar.SetButtonEnabled(6, true);
    click(6);
    EXPECT_EQ(clicks, std::vector<int>{6});
}

TEST_F(ToolbarFixture, CaptionsToolTipsAndPicturesChange) {
    bar.SetButtonCaption(2, QStringLiteral("Search"));
    EXPECT_EQ(bar.ButtonCaption(2), QStringLiteral("Search"));
    bar.SetButtonToolTip(1, QStringLiteral("Select all accounts"));
    EXPECT_EQ(bar.ButtonToolTip(1), QStringLiteral("Select all accounts"));

    platform::ImageList images;
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    bar.SetButtonImage(5, 1);
    bar.SetImageList(&images);
    // Button 5 is the fifth of the bar's actions, index 4; its picture number 1 is already set,
    // but the list is still empty, so there is no icon yet.
    EXPECT_TRUE(bar.actions().at(4)->icon().isNull());
    images.Add(picture);
    EXPECT_EQ(bar.ButtonImage(5), 1);
    EXPECT_FALSE(bar.actions().at(4)->icon().isNull()) << "the picture shows once it is there";
}
