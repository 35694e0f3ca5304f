// Writes the program's icon in the hicolor theme's layout, drawn from the tray's picture at rest:
// <folder>/hicolor/<n>x<n>/apps/<id>.png for each size and hicolor/scalable/apps/<id>.svg.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>

#include <algorithm>
#include <array>

#include "navigator/TrayPictures.h"

namespace {

// The pixel sizes, each written to its own <n>x<n> folder. Writing follows this order and stops at
// the first size that fails.
constexpr std::array<int, 8> kSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// mkpath creates any missing parent folders and succeeds if the folder already exists. For size 48
// the file is <folder>/hicolor/48x48/apps/<id>.png.
bool writePng(const QString& folder, const QString& id, int size) {
    const QString apps = folder + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
    if (!QDir().mkpath(apps)) {
        return false;
    }
    // The transparent fill keeps every pixel the frame does not paint see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Scaling maps the kUnits-wide drawing onto size pixels. The painter ends when the block
        // closes, before the image is saved.
        QPainter painter(&image);
        painter.scale(static_cast<qreal>(size) / TrayPictures::kUnits,
                      static_cast<qreal>(size) / TrayPictures::kUnits);
        TrayPictures::DrawFrame(painter, 1);
    }
    return image.save(apps + QLatin1Char('/') + id + QStringLiteral(".png"), "PNG");
}

bool writeSvg(const QString& folder, const QString& id) {
    const QString apps = folder + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(apps)) {
        return false;
    }
    QSvgGenerator svg;
    svg.setFileName(apps + QLatin1Char('/') + id + QStringLiteral(".svg"));
    // Size and view box match, so one drawing unit is one SVG unit and viewers scale the whole
    // frame.
    svg.setSize(QSize(TrayPictures::kUnits, TrayPictures::kUnits));
    svg.setViewBox(QRect(0, 0, TrayPictures::kUnits, TrayPictures::kUnits));
    svg.setTitle(QStringLiteral("Arkelo"));
    QPainter painter;
    // begin fails when the file cannot be opened for writing. end then reports whether the output
    // was completed.
    if (!painter.begin(&svg)) {
        return false;
    }
    TrayPictures::DrawFrame(painter, 1);
    return painter.end();
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 if any file cannot be written, and 0 otherwise.
// Arguments are decoded in the local 8-bit encoding.
int main(int argc, char** argv) {
    if (argc != 3) {
        QTextStream(stderr) << "Usage: arkelo_icon_files FOLDER ID\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);
    // find_if stops at the first size that fails, so later sizes and the SVG are never attempted.
    const auto* failed = std::find_if(kSizes.begin(), kSizes.end(),
                                      [&](int size) { return !writePng(folder, id, size); });
    if (failed != kSizes.end()) {
        QTextStream(stderr) << "arkelo_icon_files: cannot write the " << *failed
                            << " pixel icon into " << folder << "\n";
        return 1;
    }
    if (!writeSvg(folder, id)) {
        QTextStream(stderr) << "arkelo_icon_files: cannot write the scalable icon into " << folder
                            << "\n";
        return 1;
    }
    return 0;
}
