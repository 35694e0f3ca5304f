#include "platform/wayland/WaylandConnection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtGlobal>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::wayland {

// The registry's announcements, gathered before the connection object exists.
struct WaylandConnection::Globals {
    struct Global {
        std::uint32_t name;
        QByteArray interface;
        std::uint32_t version;
    };
    std::vector<Global> offered;

    [[nodiscard]] const Global* find(const char* interface) const {
        const auto hit = std::find_if(offered.begin(), offered.end(), [&](const Global& global) {
            return global.interface == interface;
        });
        return hit == offered.end() ? nullptr : &*hit;
    }

    static void announced(void* data, wl_registry* /*registry*/, std::uint32_t name,
                          const char* interface, std::uint32_t version) noexcept {
        try {
            static_cast<Globals*>(data)->offered.push_back({name, QByteArray(interface), version});
        } catch (...) {
            // Out of memory: the global is simply not offered to us.
        }
    }
    static void removed(void* data, wl_registry* /*registry*/, std::uint32_t name) noexcept {
        auto& offered = static_cast<Globals*>(data)->offered;
        offered.erase(std::remove_if(offered.begin(), offered.end(),
                                     [name](const Global& global) { return global.name == name; }),
                      offered.end());
    }
    static constexpr wl_registry_listener kListener = {&announced, &removed};
};

namespace {

// The seat's version that Arkelo needs: the first, which every compositor offers.
constexpr std::uint32_t kSeatVersion = 1;

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::Open() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return nullptr;
    }
    wl_display* connected = wl_display_connect(nullptr);
    if (connected == nullptr) {
        return nullptr;
    }
    auto connection = std::make_unique<WaylandConnection>(connected);
    if (connection->broken() || connection->seat() == nullptr) {
        return nullptr;
    }
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display)
    : display_(display), globals_(std::make_unique<Globals>()) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Globals::kListener, globals_.get());
    markBrokenIfFailed(wl_display_roundtrip(display_));
    if (broken_) {
        return;
    }
    seat_ = static_cast<wl_seat*>(Bind(wl_seat_interface, kSeatVersion));

    readable_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { dispatch(); });
    // Requests made by a handler reach the compositor before the loop sleeps.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Flush(); });
    }
}

WaylandConnection::~WaylandConnection() {
    readable_.reset();
    if (seat_ != nullptr) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(seat_));
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    wl_display_disconnect(display_);
}

bool WaylandConnection::Offers(const wl_interface& interface) const {
    return globals_->find(interface.name) != nullptr;
}

void* WaylandConnection::Bind(const wl_interface& interface, std::uint32_t version) {
    if (broken_) {
        return nullptr;
    }
    const Globals::Global* global = globals_->find(interface.name);
    if (global == nullptr) {
        return nullptr;
    }
    return wl_registry_bind(registry_, global->name, &interface,
                            std::min(version, global->version));
}

bool WaylandConnection::Flush() {
    if (broken_) {
        return false;
    }
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) {
            markBrokenIfFailed(-1);
            return false;
        }
        // The socket's buffer is full: let the compositor read before sending the rest.
        markBrokenIfFailed(wl_display_dispatch_pending(display_));
        if (broken_) {
            return false;
        }
    }
    return true;
}

bool WaylandConnection::Roundtrip() {
    if (broken_) {
        return false;
    }
    markBrokenIfFailed(wl_display_roundtrip(display_));
    return !broken_;
}

void WaylandConnection::dispatch() {
    if (broken_) {
        return;
    }
    // The notifier says the socket has data, so this read does not block.
    markBrokenIfFailed(wl_display_dispatch(display_));
}

void WaylandConnection::markBrokenIfFailed(int result) {
    if (result >= 0 || broken_) {
        return;
    }
    broken_ = true;
    if (readable_) {
        readable_->setEnabled(false);
    }
    const int error = wl_display_get_error(display_);
    qWarning("The Wayland connection was lost: %s", std::strerror(error != 0 ? error : errno));
}

}  // namespace platform::wayland
