#include <QtGlobal>

#include <array>

#include "platform/x11/X11Connection.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

// A caption longer than this many bytes is cut; far beyond anything a window manager shows.
constexpr long kMaxPropertyLongs = 64L * 1024;

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data != nullptr) {
            XFree(data);
        }
    }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

struct Property {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    XData data;
};

Property readProperty(Display* display, Window window, Atom property, Atom type) {
    Property result;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, kMaxPropertyLongs, False, type,
                           &result.type, &result.format, &result.count, &after, &data);
    result.data.reset(data);
    if (status != Success || !result.data) {
        return {};
    }
    return result;
}

// Format-32 items come as longs, whatever their size on this machine.
template <class T>
std::vector<T> longItems(const Property& property) {
    std::vector<T> items;
    if (property.format != 32 || !property.data) {
        return items;
    }
    const auto* values = reinterpret_cast<const unsigned long*>(property.data.get());
    items.reserve(property.count);
    for (unsigned long i = 0; i < property.count; ++i) {
        items.push_back(static_cast<T>(values[i]));
    }
    return items;
}

QString textOf(Display* display, XTextProperty& text, Atom utf8String) {
    if (text.value == nullptr || text.nitems == 0) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const char*>(text.value);
    const auto size = static_cast<qsizetype>(text.nitems);
    if (text.format != 8) {
        return {};
    }
    if (text.encoding == XA_STRING) {
        return QString::fromLatin1(bytes, size);
    }
    if (text.encoding == utf8String) {
        return QString::fromUtf8(bytes, size);
    }
    // COMPOUND_TEXT and the like: let Xlib convert.
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list != nullptr) {
        QString result;
        for (int i = 0; i < count; ++i) {
            result += QString::fromUtf8(list[i]);
        }
        XFreeStringList(list);
        return result;
    }
    return QString::fromLatin1(bytes, size);
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Open(const QByteArray& displayName) {
    Display* opened = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (opened == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11Connection>(opened);
}

X11Connection::X11Connection(Display* display) : display_(display), name_(DisplayString(display)) {
    XSetIOErrorExitHandler(display_, &X11Connection::onConnectionLost, this);
    std::array<const char*, 11> names = {
        "_NET_CLIENT_LIST",   "_NET_WM_NAME",      "UTF8_STRING",
        "WM_STATE",           "_NET_WM_STATE",     "_NET_WM_STATE_HIDDEN",
        "_NET_ACTIVE_WINDOW", "_NET_CLOSE_WINDOW", "_NET_SUPPORTING_WM_CHECK",
        "WM_PROTOCOLS",       "WM_DELETE_WINDOW"};
    std::array<Atom, 11> interned{};
    const XErrorTrap trap(display_);
    XInternAtoms(display_, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
                 interned.data());
    atoms_ = {interned[0], interned[1], interned[2], interned[3], interned[4], interned[5],
              interned[6], interned[7], interned[8], interned[9], interned[10]};
}

X11Connection::~X11Connection() {
    XCloseDisplay(display_);
}

void X11Connection::onConnectionLost(Display* /*display*/, void* connection) {
    auto* self = static_cast<X11Connection*>(connection);
    if (!self->broken_) {
        qWarning(
            "X connection to %s was lost: windows of other programs are not found until it "
            "is opened again",
            self->name_.constData());
    }
    self->broken_ = true;
}

std::vector<Window> X11Connection::windowList(Window window, Atom property) const {
    return longItems<Window>(readProperty(display_, window, property, XA_WINDOW));
}

std::vector<Atom> X11Connection::atomList(Window window, Atom property) const {
    return longItems<Atom>(readProperty(display_, window, property, XA_ATOM));
}

QString X11Connection::caption(Window window) const {
    const Property netName = readProperty(display_, window, atoms_.netWmName, atoms_.utf8String);
    if (netName.format == 8 && netName.count > 0) {
        return QString::fromUtf8(reinterpret_cast<const char*>(netName.data.get()),
                                 static_cast<qsizetype>(netName.count));
    }
    XTextProperty text{};
    if (XGetWMName(display_, window, &text) == 0) {
        return {};
    }
    const XData owned(text.value);
    return textOf(display_, text, atoms_.utf8String);
}

QString X11Connection::className(Window window) const {
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint) == 0) {
        return {};
    }
    const XData instance(reinterpret_cast<unsigned char*>(hint.res_name));
    const XData cls(reinterpret_cast<unsigned char*>(hint.res_class));
    return hint.res_class != nullptr ? QString::fromLocal8Bit(hint.res_class) : QString();
}

WmState X11Connection::wmState(Window window) const {
    const std::vector<long> state =
        longItems<long>(readProperty(display_, window, atoms_.wmState, atoms_.wmState));
    if (state.empty()) {
        return WmState::Absent;
    }
    switch (state.front()) {
        case 0:
            return WmState::Withdrawn;
        case 1:
            return WmState::Normal;
        case 3:
            return WmState::Iconic;
        default:
            return WmState::Absent;
    }
}

bool X11Connection::windowManagerRunning() const {
    const std::vector<Window> check = windowList(root(), atoms_.netSupportingWmCheck);
    if (check.empty() || check.front() == 0) {
        return false;
    }
    // A window manager that died leaves the root's property behind, not its window's own.
    const std::vector<Window> own = windowList(check.front(), atoms_.netSupportingWmCheck);
    return !own.empty() && own.front() == check.front();
}

}  // namespace platform
