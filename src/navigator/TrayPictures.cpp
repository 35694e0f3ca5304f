#include "navigator/TrayPictures.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <array>

namespace {

constexpr int kSize = 32;

// Where the spark sits in each frame: top, right, bottom, left of the padlock.
constexpr std::array<QPointF, 4> kSparks = {QPointF(16, 4), QPointF(28, 16), QPointF(16, 28),
                                            QPointF(4, 16)};

QPixmap padlock(const QColor& background) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(1, 1, kSize - 2, kSize - 2));
    // The shackle, then the body with its keyhole.
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(11, 7, 10, 11), 0, 180 * 16);
    painter.drawLine(QPointF(11, 12.5), QPointF(11, 15));
    painter.drawLine(QPointF(21, 12.5), QPointF(21, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(8.5, 15, 15, 11), 2, 2);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(14.5, 18, 3, 3));
    painter.drawRect(QRectF(15.3, 20, 1.4, 3.5));
    return picture;
}

}  // namespace

namespace TrayPictures {

QPixmap Frame(int frame) {
    QPixmap picture = padlock(QColor(0x1f, 0x4e, 0x79));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1));
    painter.setBrush(QColor(0xff, 0xc8, 0x1e));
    const QPointF spark = kSparks.at(static_cast<size_t>(((frame - 1) % 4 + 4) % 4));
    painter.drawEllipse(spark, 3.5, 3.5);
    return picture;
}

QPixmap ClipboardWarning() {
    return padlock(QColor(0xc0, 0x20, 0x20));
}

}  // namespace TrayPictures
