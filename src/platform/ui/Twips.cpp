/*
 * Converts between screen pixels and twips, 1440 to the inch, using the primary screen's logical
 * DPI on each axis, and gives that screen's size and free work area in twips. Every conversion
 * goes through TwipsPerPixelX or TwipsPerPixelY, which ask the screen again on each call, so a
 * change of DPI is picked up at once.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

// Null when the running application is not a QGuiApplication, as with a core-only one or none yet,
// so no helper asks Qt for a screen it cannot have.
const QScreen* screen() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

// A missing screen or a DPI that is not positive falls back to 96, which gives 15 twips to the
// pixel and keeps the divisions below away from zero.
double dpiX() {
    const QScreen* s = screen();
    return s != nullptr && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : kFallbackDpi;
}

double dpiY() {
    const QScreen* s = screen();
    return s != nullptr && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : kFallbackDpi;
}

int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

QRect toTwips(const QRect& pixels) {
    return {PixelsToTwipsX(pixels.x()), PixelsToTwipsY(pixels.y()), PixelsToTwipsX(pixels.width()),
            PixelsToTwipsY(pixels.height())};
}

}  // namespace

double TwipsPerPixelX() {
    return kTwipsPerInch / dpiX();
}
double TwipsPerPixelY() {
    return kTwipsPerInch / dpiY();
}
int PixelsToTwipsX(int pixels) {
    return rounded(pixels * TwipsPerPixelX());
}
int PixelsToTwipsY(int pixels) {
    return rounded(pixels * TwipsPerPixelY());
}
int TwipsToPixelsX(int twips) {
    return rounded(twips / TwipsPerPixelX());
}
int TwipsToPixelsY(int twips) {
    return rounded(twips / TwipsPerPixelY());
}

// Zero when there is no screen, as WorkAreaTwips gives an empty QRect then.
int ScreenWidthTwips() {
    const QScreen* s = screen();
    return s != nullptr ? PixelsToTwipsX(s->geometry().width()) : 0;
}

int ScreenHeightTwips() {
    const QScreen* s = screen();
    return s != nullptr ? PixelsToTwipsY(s->geometry().height()) : 0;
}

QRect WorkAreaTwips() {
    const QScreen* s = screen();
    return s != nullptr ? toTwips(s->availableGeometry()) : QRect();
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
            TwipsToPixelsY(height)};
}

}  // namespace platform
