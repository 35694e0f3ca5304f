#include "navigator/TreeImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <array>
#include <functional>

#include "platform/ui/ImageList.h"

namespace {

constexpr int kSize = 16;

QPixmap draw(const std::function<void(QPainter&)>& paint) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return picture;
}

QPixmap folder(const QColor& fill, bool open) {
    return draw([&](QPainter& p) {
        p.setPen(fill.darker(170));
        p.setBrush(fill.darker(115));
        p.drawPolygon(
            QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {8, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(fill);
        if (open) {
            p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13, 13.5}, {1.5, 13.5}}));
        } else {
            p.drawRect(QRectF(1.5, 6.5, 13, 7));
        }
    });
}

QPixmap globe() {
    return draw([](QPainter& p) {
        p.setPen(QColor(20, 70, 150));
        p.setBrush(QColor(90, 160, 230));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
    });
}

QPixmap clipboardTick() {
    return draw([](QPainter& p) {
        p.setPen(QColor(100, 70, 30));
        p.setBrush(QColor(190, 150, 90));
        p.drawRect(QRectF(2.5, 2.5, 11, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 8, 9.5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(5.5, 1.5, 5, 2.5));
        p.setPen(QPen(QColor(210, 20, 20), 2));
        p.drawPolyline(QPolygonF({{5, 8.5}, {7.5, 11}, {12, 5.5}}));
    });
}

QPixmap browser() {
    return draw([](QPainter& p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 1.5, 15, 13));
        p.setBrush(QColor(40, 90, 190));
        p.drawRect(QRectF(0.5, 1.5, 15, 3));
        p.setPen(QColor(30, 120, 60));
        p.setBrush(QColor(120, 200, 140));
        p.drawEllipse(QRectF(5, 6.5, 7, 7));
    });
}

QPixmap books() {
    return draw([](QPainter& p) {
        const std::array<QColor, 3> colours = {QColor(180, 40, 40), QColor(40, 110, 180),
                                               QColor(50, 150, 60)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(colours[i].darker(160));
            p.setBrush(colours[i]);
            p.drawRect(QRectF(1.5 + i, 10.5 - 4 * i, 12, 3.5));
        }
    });
}

QPixmap notepad() {
    return draw([](QPainter& p) {
        p.setPen(QColor(80, 80, 80));
        p.setBrush(QColor(255, 250, 200));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setPen(QColor(90, 120, 200));
        for (double y = 5; y < 14; y += 2.5) {
            p.drawLine(QPointF(4, y), QPointF(12, y));
        }
    });
}

QPixmap lightning() {
    return draw([](QPainter& p) {
        p.setPen(QColor(170, 110, 0));
        p.setBrush(QColor(255, 210, 0));
        p.drawPolygon(
            QPolygonF({{9, 0.5}, {3, 9}, {7.5, 9}, {5.5, 15.5}, {13, 6}, {8.5, 6}, {11, 0.5}}));
    });
}

}  // namespace

void AddTreePictures(platform::ImageList& images) {
    const QColor yellow(250, 205, 70);
    const QColor red(220, 50, 40);
    images.Add(folder(yellow, false));
    images.Add(folder(yellow, true));
    images.Add(globe());
    images.Add(clipboardTick());
    images.Add(browser());
    images.Add(books());
    images.Add(notepad());
    images.Add(folder(red, false));
    images.Add(folder(red, true));
    images.Add(lightning());
}
