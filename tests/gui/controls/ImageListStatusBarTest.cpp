/*
 * Tests two controls. The image list numbers its pictures from one and gives each back as a pixmap
 * or as an icon, and an index outside that range fails with IndexOutOfBounds. The status bar
 * starts with one panel that holds text and a tooltip, rejects panel numbers past its count, and
 * grows through AddPanel.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "ControlTestSupport.h"
#include "platform/error/AppError.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/StatusBar.h"

namespace {

// Builds a 16 by 16 pixmap in one colour, so sampling one pixel such as (3, 3) shows which picture
// came back.
QPixmap filled(QColor colour) {
    QPixmap picture(16, 16);
    picture.fill(colour);
    return picture;
}

}  // namespace

TEST(ImageList, PicturesAreNumberedFromOneAndGiveIconsAndPixmaps) {
    platform::ImageList images;
    images.setObjectName(QStringLiteral("imgList"));
    EXPECT_EQ(images.Add(filled(Qt::red)), 1);
    EXPECT_EQ(images.Add(QIcon(filled(Qt::blue))), 2);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(images.Picture(1).toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(images.Icon(2).pixmap(16, 16).toImage().pixelColor(3, 3), QColor(Qt::blue));
    // With two pictures, 0 and -1 fall below the first index and 3 is one past the count.
    for (int index : {0, 3, -1}) {
        EXPECT_EQ(errorNumberOf([&] { (void)images.Icon(index); }),
                  platform::ControlError::IndexOutOfBounds)
            << index;
    }
    // After Clear the count is zero and index 1 is no longer held.
    images.Clear();
    EXPECT_EQ(images.Count(), 0);
    EXPECT_FALSE(images.Holds(1));
}

TEST(StatusBar, PanelOneCarriesTextAndToolTip) {
    platform::StatusBar bar;
    bar.setObjectName(QStringLiteral("APPStatBar"));
    EXPECT_EQ(bar.PanelCount(), 1);
    bar.SetPanelText(1, QStringLiteral("arkelo"));
    bar.SetPanelToolTip(1, QStringLiteral("arkelo"));
    EXPECT_EQ(bar.PanelText(1), QStringLiteral("arkelo"));
    EXPECT_EQ(bar.PanelToolTip(1), QStringLiteral("arkelo"));
    // Only panel 1 exists at this point, so panel 2 is out of range until AddPanel creates it.
    EXPECT_EQ(errorNumberOf([&] { bar.SetPanelText(2, QStringLiteral("x")); }),
              platform::ControlError::IndexOutOfBounds);
    EXPECT_EQ(bar.AddPanel(), 2);
    bar.SetPanelText(2, QStringLiteral("second"));
    // Writing to the new panel leaves the text of panel one untouched.
    EXPECT_EQ(bar.PanelText(1), QStringLiteral("arkelo"));
}
