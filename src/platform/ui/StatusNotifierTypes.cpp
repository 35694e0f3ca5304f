/*
 * Turns a QIcon into the raw pictures a StatusNotifierItem sends, and teaches Qt D-Bus to marshal
 * those pictures and the tooltip as structures. RegisterStatusNotifierTypes must run before any
 * such value goes over the bus.
 */
#include "platform/ui/StatusNotifierTypes.h"

#include <QDBusMetaType>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <array>

namespace platform {

IconPixmapList IconPixmapsOf(const QIcon& icon) {
    IconPixmapList pixmaps;
    if (icon.isNull()) {
        return pixmaps;
    }
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) {
        // Icons that report no fixed sizes, scalable ones for instance, are rendered at these
        // four.
        for (const int side : std::array{16, 22, 32, 48}) {
            sizes.append(QSize(side, side));
        }
    }
    for (const QSize& size : sizes) {
        // A device pixel ratio of 1 keeps the picture at exactly `size` pixels; ARGB32 makes each
        // pixel one 32-bit value 0xAARRGGBB.
        const QImage image =
            icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            continue;
        }
        IconPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes per pixel with no row padding, so a 16 by 16 picture takes 1024 bytes.
        pixmap.bytes.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            // Reads line by line, because the image's scanlines may carry padding.
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Writes the pixel's bytes as A, R, G, B whatever the host's byte order.
                qToBigEndian(line[x], out);
                out += 4;
            }
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

void RegisterStatusNotifierTypes() {
    qDBusRegisterMetaType<IconPixmap>();
    qDBusRegisterMetaType<IconPixmapList>();
    qDBusRegisterMetaType<ToolTip>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap) {
    argument.beginStructure();
    // This field order gives the D-Bus structure (iiay), and operator>> reads in the same order.
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}

}  // namespace platform
