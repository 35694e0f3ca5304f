/*
 * Captures what the screen shows over a window's client area and judges whether anything was
 * painted there. It also reads X11 window properties to check stacking order and the window's icon
 * and class. WaitPainted polls Capture through Uniform until more than one colour dominates, and
 * saves the last capture on timeout. StackedAbove and IdentityProblems each open their own display
 * connection, which DisplayPtr closes on every return path. Both read raw property bytes through
 * the property helper, which sizes the result by the format the server reports.
 */
#include "ScreenPaint.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

#include "ClientArea.h"
#include "TopWindow.h"
#include "TrayProbe.h"

namespace ScreenPaint {
namespace {

// The share of one colour above which an area counts as unpainted.
constexpr double kUniformShare = 0.995;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// One property of the window as bytes (8-bit formats) or longs (32-bit), whole.
QByteArray property(Display* display, Window window, const char* name, Atom type,
                    int* format = nullptr) {
    // Asking for 1<<24 longs fetches the whole property in one call; passing False for delete
    // leaves it on the window. On failure or no data the answer is empty and *format keeps the
    // caller's value, so callers start it at 0.
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 1L << 24, False, type, &actualType,
                           &actualFormat, &items, &after, &data) != Success ||
        data == nullptr) {
        return {};
    }
    // Xlib hands format-32 items back as C longs, so each takes sizeof(long) bytes, which is 8 on
    // a 64-bit build: 3 items give 24 bytes, not 12. Format 8 gives 1 byte per item, and format 0
    // gives unit 0 and an empty array.
    const int unit = actualFormat == 32 ? static_cast<int>(sizeof(long)) : actualFormat / 8;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items) * unit);
    XFree(data);
    if (format != nullptr) {
        *format = actualFormat;
    }
    return bytes;
}

}  // namespace

// Coordinates are screen coordinates: grabWindow on window 0 reads the root, so a window covered
// by another shows the covering pixels. A window with an empty client size or no framed rectangle
// counts as not shown and gives a null image.
QImage Capture(qint64 window) {
    const QPoint origin = ClientOrigin(window);
    const QSize size = ClientSize(window);
    if (size.isEmpty() || TrayProbe::FramedRect(window).isNull()) {
        return {};
    }
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), size.width(), size.height())
        .toImage();
}

// A null image counts as uniform, so WaitPainted keeps waiting while the window is not yet shown.
// Converting to RGB32 makes every pixel one QRgb, so each scanline can be read as an array of
// them.
bool Uniform(const QImage& image) {
    if (image.isNull()) {
        return true;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    qint64 most = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            most = std::max(most, ++counts[line[x]]);
        }
    }
    // For a 200x100 capture the threshold is 0.995 * 20000 = 19900. If 100 pixels differ from the
    // main colour, most is 19900 and the image is uniform; if 101 differ it is painted.
    const auto all = static_cast<double>(rgb.width()) * rgb.height();
    return static_cast<double>(most) >= kUniformShare * all;
}

bool WaitPainted(qint64 window, const QString& name, int timeoutMs) {
    QImage last;
    // The lambda assigns each capture to last, so after a timeout last holds the final frame,
    // which is the one saved.
    if (waitFor([&] { return !Uniform(last = Capture(window)); }, timeoutMs)) {
        return true;
    }
    const QString folder = qEnvironmentVariableIsEmpty("ARKELO_E2E_SHOT_DIR")
                               ? QDir::currentPath()
                               : qEnvironmentVariable("ARKELO_E2E_SHOT_DIR");
    if (!last.isNull()) {
        last.save(folder + QLatin1Char('/') + name + QStringLiteral("-unpainted.png"));
    }
    return false;
}

bool StackedAbove(qint64 upper, qint64 lower) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        return false;
    }
    int format = 0;
    const QByteArray bytes = property(display.get(), DefaultRootWindow(display.get()),
                                      "_NET_CLIENT_LIST_STACKING", XA_WINDOW, &format);
    // The format check also turns away a root without the property, since format then stays 0.
    if (format != 32) {
        return false;
    }
    // Bottom first.
    const auto* ids = reinterpret_cast<const long*>(bytes.constData());
    // Each entry is one long, and the list runs bottom first, so a higher index means higher in
    // the stack.
    const auto count = bytes.size() / static_cast<qsizetype>(sizeof(long));
    const auto* end = ids + count;
    const auto* lowerAt = std::find(ids, end, static_cast<long>(lower));
    const auto* upperAt = std::find(ids, end, static_cast<long>(upper));
    // Both windows must be listed; one missing gives false rather than a guess.
    return lowerAt != end && upperAt != end && upperAt > lowerAt;
}

QStringList IdentityProblems(qint64 window) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        return {QStringLiteral("no display")};
    }
    const auto id = static_cast<Window>(window);
    QStringList problems;
    int format = 0;
    const QByteArray icon = property(display.get(), id, "_NET_WM_ICON", XA_CARDINAL, &format);
    // Width, height and at least one pixel.
    constexpr qsizetype kLeastIcon = 3 * static_cast<qsizetype>(sizeof(long));
    // The icon array holds width, height and then pixels, one long each, so fewer than three longs
    // cannot hold even one pixel.
    if (format != 32 || icon.size() < kLeastIcon) {
        problems << QStringLiteral("no icon");
    }
    const QByteArray wmClass = property(display.get(), id, "WM_CLASS", XA_STRING);
    // WM_CLASS is instance then class, each NUL-terminated; the explicit length 14 keeps both NULs
    // in the expected value, so the comparison is exact byte for byte.
    if (wmClass != QByteArray("arkelo\0arkelo\0", 14)) {
        // The NULs are shown as '|' so that both parts of a wrong class stay readable in the
        // failure message.
        problems << QStringLiteral("WM_CLASS \"%1\"")
                        .arg(QString::fromLatin1(wmClass).replace(QChar(0), QChar('|')));
    }
    return problems;
}

}  // namespace ScreenPaint
