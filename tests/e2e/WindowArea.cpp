/*
 * Tells, by reading pixels over X11, whether a rectangle of a window holds more than one colour.
 * It opens a display connection of its own and takes the area as a ZPixmap image while an error
 * trap is active. It then compares each pixel with the top-left one and stops at the first that
 * differs.
 */
#include "WindowArea.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "platform/x11/XErrorTrap.h"

bool AreaShowsSomething(qint64 window, const QRect& area) {
    if (area.isEmpty()) {
        return false;
    }
    // Declared before the trap, so the trap is destroyed first and the connection is closed last
    // on every return path.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        return false;
    }
    // A window that is not shown, or an area outside it, is an error, not the end of the test.
    platform::XErrorTrap trap(display.get());
    XImage* image = XGetImage(display.get(), static_cast<Window>(window), area.x(), area.y(),
                              static_cast<unsigned int>(area.width()),
                              static_cast<unsigned int>(area.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    // The top-left pixel is taken as the background. A uniform 10x10 area compares all 100 pixels
    // and gives false.
    const unsigned long background = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < area.height() && !varied; ++y) {
        for (int x = 0; x < area.width() && !varied; ++x) {
            varied = XGetPixel(image, x, y) != background;
        }
    }
    XDestroyImage(image);
    return varied;
}
