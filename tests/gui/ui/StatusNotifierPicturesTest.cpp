// The icon's pictures as a desktop panel's tray reads them: ARGB32 in network byte order, one
// picture per size the icon holds.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/ui/StatusNotifierTypes.h"

namespace {

QPixmap picture(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, QColor(0x11, 0x22, 0x33));
    image.setPixelColor(1, 0, QColor(0xff, 0x00, 0x80));
    return QPixmap::fromImage(image);
}

TEST(StatusNotifierPictures, AreSentAlphaRedGreenBlueMostSignificantByteFirst) {
    QIcon icon;
    icon.addPixmap(picture(16));
    icon.addPixmap(picture(32));
    const platform::IconPixmapList pixmaps = platform::IconPixmapsOf(icon);
    ASSERT_EQ(pixmaps.size(), 2);
    for (const platform::IconPixmap& p : pixmaps) {
        SCOPED_TRACE(p.width);
        EXPECT_EQ(p.height, p.width);
        ASSERT_EQ(p.bytes.size(), p.width * p.height * 4);
        EXPECT_EQ(p.bytes.left(8), QByteArray::fromHex("ff112233ffff0080"));
        // A transparent pixel stays transparent.
        EXPECT_EQ(p.bytes.mid(8, 4), QByteArray(4, '\0'));
    }
    EXPECT_EQ(pixmaps[0].width, 16);
    EXPECT_EQ(pixmaps[1].width, 32);
}

TEST(StatusNotifierPictures, ANullIconHasNone) {
    EXPECT_TRUE(platform::IconPixmapsOf(QIcon()).isEmpty());
}

}  // namespace
