#include "navigator/TrayPictures.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <array>

namespace {

constexpr int kSize = TrayPictures::kUnits;

// Where the spark sits in each frame: top, right, bottom, left of the padlock.
constexpr std::array<QPointF, 4> kSparks = {QPointF(16, 4), QPointF(28, 16), QPointF(16, 28),
                                            QPointF(4, 16)};

void drawPadlock(QPainter& painter, const QColor& background) {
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
}

// A clipboard with a red tick on it, in the left `width` pixels of the picture.
void clipboardWithTick(QPainter& painter, qreal width) {
    const qreal k = width / kSize;
    painter.setPen(QPen(QColor(100, 70, 30), 1.5));
    painter.setBrush(QColor(190, 150, 90));
    painter.drawRoundedRect(QRectF(4 * k, 4 * k, 24 * k, 26 * k), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7 * k, 8 * k, 18 * k, 19 * k));
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRoundedRect(QRectF(11 * k, 2 * k, 10 * k, 5 * k), 1, 1);
    painter.setPen(QPen(QColor(210, 20, 20), 3.5 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(
        QPolygonF({QPointF(10 * k, 17 * k), QPointF(14.5 * k, 22 * k), QPointF(23 * k, 11 * k)}));
}

QPixmap blank() {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    return picture;
}

}  // namespace

namespace TrayPictures {

QPixmap Frame(int frame) {
    QPixmap picture = blank();
    QPainter painter(&picture);
    DrawFrame(painter, frame);
    return picture;
}

void DrawFrame(QPainter& painter, int frame) {
    drawPadlock(painter, QColor(0x1f, 0x4e, 0x79));
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1));
    painter.setBrush(QColor(0xff, 0xc8, 0x1e));
    const QPointF spark = kSparks.at(static_cast<size_t>(((frame - 1) % 4 + 4) % 4));
    painter.drawEllipse(spark, 3.5, 3.5);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(static_cast<qreal>(size) / kUnits, static_cast<qreal>(size) / kUnits);
        DrawFrame(painter, 1);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

QPixmap ClipboardWarning() {
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    clipboardWithTick(painter, kSize);
    return picture;
}

QPixmap PasswordGenerator() {
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    clipboardWithTick(painter, 22);
    // The small grey machine beside it: a box with a slot and a crank.
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(QRectF(21.5, 15.5, 9, 10));
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(QRectF(23.5, 18, 5, 1.5));
    painter.setPen(QPen(QColor(70, 70, 70), 1.5));
    painter.drawLine(QPointF(30.5, 20), QPointF(31.5, 13));
    return picture;
}

}  // namespace TrayPictures
