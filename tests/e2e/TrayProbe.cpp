/*
 * X11 probes for the tray tests, each opening its own display connection that closes when the call
 * returns. Properties are read as lists of 32-bit items, and the window tree is walked depth first
 * to find a process's docked icon or pop-up menu. Other calls read frames, states, the work area
 * and the screen size, ask the window manager to move a frame, and fake pointer clicks through
 * XTest.
 */
#include "TrayProbe.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace TrayProbe {
namespace {

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

DisplayPtr open() {
    // XOpenDisplay(nullptr) uses $DISPLAY; on failure the pointer is null and no close is
    // attempted.
    return {XOpenDisplay(nullptr), XCloseDisplay};
}

// A window property of 32-bit items; empty when the window has none of that type.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // Reads at most 1024 items without deleting the property. Xlib hands format-32 data over as
    // longs, hence the unsigned long view. A missing property or a type mismatch yields nothing.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

bool hasProperty(Display* display, Window window, const char* name) {
    // Only 32-bit properties count: a property present in another format reads as absent.
    return !cardinals(display, window, name, AnyPropertyType).empty();
}

bool ownedBy(Display* display, Window window, qint64 pid) {
    const std::vector<unsigned long> owner = cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    return !owner.empty() && static_cast<qint64>(owner.front()) == pid;
}

bool viewable(Display* display, Window window, XWindowAttributes& attributes) {
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

QRect onRoot(Display* display, Window window, const XWindowAttributes& attributes) {
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's origin gives its place on the root. The size comes from the
    // attributes and excludes the border.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// Calls `visit` on every window below `window` with its parent, depth first.
void walk(Display* display, Window window, const std::function<void(Window, Window)>& visit) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return;
    }
    // The child list is copied and freed before recursing. A window that vanished makes XQueryTree
    // fail, and its subtree is just skipped.
    const std::vector<Window> below(children, children + count);
    if (children != nullptr) {
        XFree(children);
    }
    for (const Window child : below) {
        visit(child, window);
        walk(display, child, visit);
    }
}

int errorIgnored(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Windows come and go while they are looked at: their errors are no failures of the probe.
class IgnoredErrors {
public:
    // Xlib's error handler is process-wide; the previous one comes back when the guard leaves
    // scope.
    IgnoredErrors() : previous_(XSetErrorHandler(errorIgnored)) {}
    ~IgnoredErrors() { XSetErrorHandler(previous_); }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    XErrorHandler previous_;
};

}  // namespace

DockedIcon IconOf(qint64 pid) {
    DockedIcon icon;
    const DisplayPtr display = open();
    if (!display) {
        return icon;
    }
    const IgnoredErrors ignored;
    // The walk cannot be stopped, so the first window that matches is kept and later matches are
    // skipped.
    walk(display.get(), DefaultRootWindow(display.get()), [&](Window window, Window parent) {
        XWindowAttributes attributes;
        // Qt marks every window it makes for embedding; the window manager marks the ones it
        // manages as top-level windows, as the tray does not.
        if (icon.window == 0 && parent != DefaultRootWindow(display.get()) &&
            hasProperty(display.get(), window, "_XEMBED_INFO") &&
            !hasProperty(display.get(), window, "WM_STATE") &&
            ownedBy(display.get(), window, pid) && viewable(display.get(), window, attributes)) {
            icon.window = static_cast<qint64>(window);
            icon.embedder = static_cast<qint64>(parent);
            icon.rect = onRoot(display.get(), window, attributes);
        }
    });
    return icon;
}

bool TrayHostRunning() {
    const DisplayPtr display = open();
    if (!display) {
        return false;
    }
    // On screen 0, for example, this asks who owns "_NET_SYSTEM_TRAY_S0".
    const QByteArray selection =
        "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display.get()));
    return XGetSelectionOwner(display.get(),
                              XInternAtom(display.get(), selection.constData(), False)) != None;
}

qint64 PopupMenuOf(qint64 pid) {
    const DisplayPtr display = open();
    if (!display) {
        return 0;
    }
    const IgnoredErrors ignored;
    const Atom tooltip = XInternAtom(display.get(), "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    qint64 found = 0;
    walk(display.get(), DefaultRootWindow(display.get()), [&](Window window, Window parent) {
        XWindowAttributes attributes;
        // A menu must be a viewable, override-redirect child of the root owned by `pid`.
        if (found != 0 || parent != DefaultRootWindow(display.get()) ||
            !ownedBy(display.get(), window, pid) || !viewable(display.get(), window, attributes) ||
            attributes.override_redirect == False) {
            return;
        }
        const std::vector<unsigned long> types =
            cardinals(display.get(), window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        // A window with no window type at all also counts as a menu.
        if (std::find(types.begin(), types.end(), tooltip) == types.end()) {
            found = static_cast<qint64>(window);
        }
    });
    return found;
}

QRect FramedRect(qint64 window) {
    const DisplayPtr display = open();
    if (!display) {
        return {};
    }
    const IgnoredErrors ignored;
    const auto id = static_cast<Window>(window);
    XWindowAttributes attributes;
    if (!viewable(display.get(), id, attributes)) {
        return {};
    }
    const QRect client = onRoot(display.get(), id, attributes);
    std::vector<unsigned long> extents =
        cardinals(display.get(), id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // Missing extents count as 0, leaving an unframed window's client rectangle unchanged. Client
    // (100,50) 300x200 with extents 4,4,20,4 gives (96,30) 308x224.
    extents.resize(4, 0);  // left, right, top, bottom
    return client.adjusted(-static_cast<int>(extents[0]), -static_cast<int>(extents[2]),
                           static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}

bool HasState(qint64 window, const char* state) {
    const DisplayPtr display = open();
    if (!display) {
        return false;
    }
    const IgnoredErrors ignored;
    const Atom wanted = XInternAtom(display.get(), state, False);
    const std::vector<unsigned long> states =
        cardinals(display.get(), static_cast<Window>(window), "_NET_WM_STATE", XA_ATOM);
    return std::find(states.begin(), states.end(), wanted) != states.end();
}

QRect WorkArea() {
    const DisplayPtr display = open();
    if (!display) {
        return {};
    }
    const std::vector<unsigned long> area =
        cardinals(display.get(), DefaultRootWindow(display.get()), "_NET_WORKAREA", XA_CARDINAL);
    // Only the first four values, those of the first desktop, are used.
    if (area.size() < 4) {
        return {};
    }
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
}

QRect Screen() {
    const DisplayPtr display = open();
    if (!display) {
        return {};
    }
    const int screen = DefaultScreen(display.get());
    return {0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)};
}

bool MoveFrame(qint64 window, QPoint topLeft, QSize size) {
    const DisplayPtr display = open();
    if (!display) {
        return false;
    }
    // The client message goes to the root with both substructure masks, as the window manager
    // listens there.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display.get(), "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    // Static gravity would place the client; north-west places the frame. x and y given, by
    // a pager-like source (2), as a person's drag is told apart from a program's own move.
    constexpr long kNorthWest = 1;
    constexpr long kXAndY = (1L << 8) | (1L << 9);
    constexpr long kWidthAndHeight = (1L << 10) | (1L << 11);
    constexpr long kSourcePager = 2L << 12;
    // Without a size this is 1|0x300|0x2000 = 0x2301; with a size, the width and height bits make
    // it 0x2F01.
    event.xclient.data.l[0] =
        kNorthWest | kXAndY | (size.isValid() ? kWidthAndHeight : 0) | kSourcePager;
    event.xclient.data.l[1] = topLeft.x();
    event.xclient.data.l[2] = topLeft.y();
    event.xclient.data.l[3] = size.width();
    event.xclient.data.l[4] = size.height();
    const Status sent = XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // The sync flushes the request before the connection closes. `sent` only tells whether sending
    // worked, not whether the window manager complied.
    XSync(display.get(), False);
    return sent != 0;
}

void Click(QPoint where, unsigned int button, int count) {
    const DisplayPtr display = open();
    if (!display) {
        return;
    }
    using std::chrono::milliseconds;
    // Screen -1 means the current screen; the pause lets the pointer's arrival be seen before the
    // press.
    XTestFakeMotionEvent(display.get(), -1, where.x(), where.y(), 0);
    XSync(display.get(), False);
    std::this_thread::sleep_for(milliseconds(50));
    // Each click is a press, 30 ms, a release and 60 ms, so a count of 2 presses twice about 90 ms
    // apart.
    for (int click = 0; click < count; ++click) {
        XTestFakeButtonEvent(display.get(), button, True, 0);
        XSync(display.get(), False);
        std::this_thread::sleep_for(milliseconds(30));
        XTestFakeButtonEvent(display.get(), button, False, 0);
        XSync(display.get(), False);
        std::this_thread::sleep_for(milliseconds(60));
    }
}

}  // namespace TrayProbe
