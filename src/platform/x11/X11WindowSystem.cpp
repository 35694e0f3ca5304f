#include "platform/x11/X11WindowSystem.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/x11/X11Connection.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xutil.h>

namespace platform {
namespace {

// How deep a window manager's frame may hide the client window it decorates.
constexpr int kFrameDepth = 3;
// EWMH source indication: a pager or taskbar acting for the user, which window managers obey.
constexpr long kSourcePager = 2;

// XIDs are 32-bit; anything else is no window of this display.
Window windowOf(WindowHandle handle) {
    if (handle <= 0 || handle > std::numeric_limits<quint32>::max()) {
        return 0;
    }
    return static_cast<Window>(handle);
}

std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 &&
        children != nullptr) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

Window clientInside(Display* display, Window frame, const std::unordered_set<Window>& clients,
                    int depth) {
    if (depth == 0) {
        return 0;
    }
    const std::vector<Window> children = childrenOf(display, frame);
    const auto direct = std::find_if(children.begin(), children.end(),
                                     [&](Window child) { return clients.count(child) != 0; });
    if (direct != children.end()) {
        return *direct;
    }
    Window client = 0;
    (void)std::find_if(children.begin(), children.end(), [&](Window child) {
        client = clientInside(display, child, clients, depth - 1);
        return client != 0;
    });
    return client;
}

// Front to back: the window manager's clients in the server's stacking order (the client list
// alone is in mapping order, and _NET_CLIENT_LIST_STACKING is not kept by every window manager),
// with the unmapped top-level windows that no window manager holds: withdrawn, that is hidden.
// Without a window manager every top-level window counts.
std::vector<Window> topLevelWindows(const X11Connection& connection) {
    Display* display = connection.display();
    const XErrorTrap trap(display);
    const std::vector<Window> clients =
        connection.windowList(connection.root(), connection.atoms().netClientList);
    const std::unordered_set<Window> clientSet(clients.begin(), clients.end());
    const bool managed = !clients.empty() || connection.windowManagerRunning();

    std::vector<Window> order;
    std::unordered_set<Window> seen;
    const auto add = [&](Window window) {
        if (seen.insert(window).second) {
            order.push_back(window);
        }
    };
    // The server lists the root's children bottom to top.
    std::vector<Window> stacking = childrenOf(display, connection.root());
    std::reverse(stacking.begin(), stacking.end());
    for (const Window child : stacking) {
        if (clientSet.count(child) != 0) {
            add(child);
            continue;
        }
        if (const Window client = clientInside(display, child, clientSet, kFrameDepth)) {
            add(client);
            continue;
        }
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, child, &attributes) == 0 ||
            attributes.override_redirect != 0 || attributes.c_class != InputOutput) {
            continue;
        }
        if (!managed || attributes.map_state == IsUnmapped) {
            add(child);
        }
    }
    // The rest newest first.
    std::for_each(clients.rbegin(), clients.rend(), add);
    return order;
}

bool attributesOf(Display* display, Window window, XWindowAttributes& attributes) {
    return window != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
}

bool sendMessage(const X11Connection& connection, Window target, Window about, Atom type,
                 long first, long second, long mask) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    return XSendEvent(connection.display(), target, False, mask, &event) != 0;
}

constexpr long kRootMessageMask = SubstructureRedirectMask | SubstructureNotifyMask;

}  // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::Open(const QByteArray& displayName) {
    auto connection = X11Connection::Open(displayName);
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(connection)));
}

X11WindowSystem::X11WindowSystem(_XDisplay* display)
    : X11WindowSystem(std::make_unique<X11Connection>(display)) {}

X11WindowSystem::X11WindowSystem(std::unique_ptr<X11Connection> connection)
    : connection_(std::move(connection)), displayName_(connection_->name()) {}

X11WindowSystem::~X11WindowSystem() = default;

X11Connection* X11WindowSystem::live() {
    if (connection_ && connection_->broken()) {
        connection_.reset();
    }
    if (!connection_) {
        connection_ = X11Connection::Open(displayName_);
        if (!connection_) {
            if (!unreachableLogged_) {
                qWarning("X display %s cannot be reached: no windows of other programs are found",
                         displayName_.constData());
            }
            unreachableLogged_ = true;
            return nullptr;
        }
        unreachableLogged_ = false;
    }
    return connection_.get();
}

void X11WindowSystem::EnumWindows(const std::function<bool(WindowHandle)>& proc) {
    const X11Connection* connection = live();
    if (connection == nullptr) {
        return;
    }
    // A snapshot: `proc` may make requests of its own, and windows may go meanwhile.
    const std::vector<Window> windows = topLevelWindows(*connection);
    for (const Window window : windows) {
        if (!proc(static_cast<WindowHandle>(window))) {
            return;
        }
    }
}

template <class Result, class Request>
Result X11WindowSystem::ask(WindowHandle window, Result otherwise, Request&& request) {
    const X11Connection* connection = live();
    const Window id = windowOf(window);
    if (connection == nullptr || id == 0) {
        return otherwise;
    }
    XErrorTrap trap(connection->display());
    Result result = std::forward<Request>(request)(*connection, id);
    // Every request answered without an error, on a connection that is still up.
    return trap.ok() && !connection->broken() ? result : otherwise;
}

QString X11WindowSystem::Caption(WindowHandle window) {
    return ask(window, QString(),
               [](const X11Connection& connection, Window id) { return connection.caption(id); });
}

QString X11WindowSystem::ClassName(WindowHandle window) {
    return ask(window, QString(),
               [](const X11Connection& connection, Window id) { return connection.className(id); });
}

bool X11WindowSystem::IsVisible(WindowHandle window) {
    return ask(window, false, [](const X11Connection& connection, Window id) {
        // A minimised window is still a shown one; the window manager unmaps it all the same.
        switch (connection.wmState(id)) {
            case WmState::Normal:
            case WmState::Iconic:
                return true;
            case WmState::Withdrawn:
                return false;
            case WmState::Absent:
                break;
        }
        XWindowAttributes attributes{};
        return attributesOf(connection.display(), id, attributes) &&
               attributes.map_state != IsUnmapped;
    });
}

bool X11WindowSystem::IsMinimized(WindowHandle window) {
    return ask(window, false, [](const X11Connection& connection, Window id) {
        if (connection.wmState(id) == WmState::Iconic) {
            return true;
        }
        const X11Atoms& atoms = connection.atoms();
        const std::vector<Atom> states = connection.atomList(id, atoms.netWmState);
        return std::find(states.begin(), states.end(), atoms.netWmStateHidden) != states.end();
    });
}

bool X11WindowSystem::Restore(WindowHandle window) {
    return ask(window, false, [](const X11Connection& connection, Window id) {
        XWindowAttributes attributes{};
        if (!attributesOf(connection.display(), id, attributes)) {
            return false;
        }
        // ICCCM: mapping an iconic window asks the window manager to show it again.
        XMapWindow(connection.display(), id);
        return true;
    });
}

bool X11WindowSystem::Activate(WindowHandle window) {
    return ask(window, false, [](const X11Connection& connection, Window id) {
        Display* display = connection.display();
        XWindowAttributes attributes{};
        if (!attributesOf(display, id, attributes)) {
            return false;
        }
        if (connection.windowManagerRunning()) {
            if (!sendMessage(connection, connection.root(), id, connection.atoms().netActiveWindow,
                             kSourcePager, CurrentTime, kRootMessageMask)) {
                return false;
            }
            XRaiseWindow(display, id);
        } else {
            XRaiseWindow(display, id);
            if (attributes.map_state == IsViewable) {
                XSetInputFocus(display, id, RevertToParent, CurrentTime);
            }
        }
        return true;
    });
}

bool X11WindowSystem::Close(WindowHandle window) {
    return ask(window, false, [](const X11Connection& connection, Window id) {
        Display* display = connection.display();
        const X11Atoms& atoms = connection.atoms();
        XWindowAttributes attributes{};
        if (!attributesOf(display, id, attributes)) {
            return false;
        }
        Atom* protocols = nullptr;
        int count = 0;
        bool asksFirst = false;
        if (XGetWMProtocols(display, id, &protocols, &count) != 0 && protocols != nullptr) {
            asksFirst =
                std::find(protocols, protocols + count, atoms.wmDeleteWindow) != protocols + count;
            XFree(protocols);
        }
        if (asksFirst) {
            // The program's own close handling, as its close box would run it.
            return sendMessage(connection, id, id, atoms.wmProtocols,
                               static_cast<long>(atoms.wmDeleteWindow), CurrentTime, NoEventMask);
        }
        return connection.windowManagerRunning() &&
               sendMessage(connection, connection.root(), id, atoms.netCloseWindow, CurrentTime,
                           kSourcePager, kRootMessageMask);
    });
}

}  // namespace platform
