#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_interface;
class QSocketNotifier;

namespace platform::wayland {

// A connection of our own to the Wayland compositor of the session (WAYLAND_DISPLAY), apart
// from Qt's X11 one: Arkelo's windows stay X11 windows, while this one types into, pastes into
// and raises the Wayland-native windows of other programs. Its events are answered on the
// window thread, also in the program's pauses (they turn the event loop without user input).
// Once the compositor closes it or reports a protocol error, it marks itself broken and every
// use of it fails.
class WaylandConnection final : public QObject {
public:
    // Null when the session is not a Wayland one, the compositor cannot be reached or it has no
    // seat to type on.
    static std::unique_ptr<WaylandConnection> Open();
    // Takes over a connected display and reads what the compositor offers.
    explicit WaylandConnection(wl_display* display);
    ~WaylandConnection() override;
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    [[nodiscard]] wl_display* display() const { return display_; }
    // The first seat the compositor announced: the user's keyboard and clipboard.
    [[nodiscard]] wl_seat* seat() const { return seat_; }
    [[nodiscard]] bool broken() const { return broken_; }

    // Whether the compositor offers a global of that interface.
    [[nodiscard]] bool Offers(const wl_interface& interface) const;
    // Binds the compositor's global of that interface at `version` at most; null when it offers
    // none. The caller owns the proxy and destroys it with the interface's own destructor.
    [[nodiscard]] void* Bind(const wl_interface& interface, std::uint32_t version);

    // Sends every request made so far; false once the connection is broken.
    bool Flush();
    // Waits until the compositor has handled every request made so far, answering the events
    // that came meanwhile; false once the connection is broken.
    bool Roundtrip();

private:
    struct Globals;

    void dispatch();
    void markBrokenIfFailed(int result);

    wl_display* display_;
    std::unique_ptr<Globals> globals_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::unique_ptr<QSocketNotifier> readable_;
    bool broken_ = false;
};

}  // namespace platform::wayland
