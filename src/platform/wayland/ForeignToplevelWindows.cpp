/*
 * Follows the compositor's toplevel windows through the wlroots foreign-toplevel protocol, passing
 * each window's title, app id, activation, completion and closing into a ToplevelHistory keyed by
 * handle address. Activate brings that history up to date with a round trip, asks it for the most
 * recent toplevel, judged with OwnToplevels, and asks the compositor to activate that window on
 * the connection's seat. Handles are owned in handles_ from their announcement until they close or
 * this object goes. A handler that throws, or the manager's finished event, sets lost_, and
 * Activate then gives up.
 */
#include "platform/wayland/ForeignToplevelWindows.h"

#include "platform/wayland/OwnToplevels.h"
#include "platform/wayland/WaylandConnection.h"

#include <wayland-client.h>
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <algorithm>
#include <cstdint>

namespace platform::wayland {

namespace {

// Version 2 adds only the fullscreen state, which is of no use here but harmless.
constexpr std::uint32_t kManagerVersion = 2;

// The handle's address is the key; forget closes it in the history before the handle is destroyed,
// so a later handle at the same address starts fresh.
ToplevelHistory::Key keyOf(zwlr_foreign_toplevel_handle_v1* handle) {
    return reinterpret_cast<ToplevelHistory::Key>(handle);
}

}  // namespace

// The compositor's events, answered on the window thread; no exception leaves them.
struct ForeignToplevelWindows::Listeners {
    // Runs one history update and turns any exception into lost_, as a missed event leaves the
    // history wrong.
    template <typename Handler>
    static void guarded(void* data, Handler&& handler) noexcept {
        auto* self = static_cast<ForeignToplevelWindows*>(data);
        try {
            handler(*self);
        } catch (...) {
            // Out of memory: the history can no longer be trusted.
            self->lost_ = true;
        }
    }

    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1* /*manager*/,
                         zwlr_foreign_toplevel_handle_v1* handle) noexcept {
        auto* self = static_cast<ForeignToplevelWindows*>(data);
        try {
            // Recorded before its listener is added, so a handle that cannot be recorded is
            // destroyed without any event reaching it.
            self->handles_.push_back(handle);
        } catch (...) {
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
            self->lost_ = true;
            return;
        }
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandle, self);
        // Announce runs before any of the handle's own events, which are dispatched after this
        // one.
        guarded(data, [handle](ForeignToplevelWindows& s) { s.history_.Announce(keyOf(handle)); });
    }
    // The compositor destroys its end of the manager after this event.
    static void finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) noexcept {
        auto* self = static_cast<ForeignToplevelWindows*>(data);
        // Destroying our proxy and clearing manager_ keeps the destructor from stopping a manager
        // that is gone; lost_ makes Activate give up.
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        self->manager_ = nullptr;
        self->lost_ = true;
    }

    static void title(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                      const char* title) noexcept {
        guarded(data, [&](ForeignToplevelWindows& s) {
            s.history_.SetTitle(keyOf(handle), QString::fromUtf8(title));
        });
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                      const char* appId) noexcept {
        guarded(data, [&](ForeignToplevelWindows& s) {
            s.history_.SetAppId(keyOf(handle), QString::fromUtf8(appId));
        });
    }
    static void outputEnter(void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                            wl_output* /*output*/) noexcept {}
    static void outputLeave(void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                            wl_output* /*output*/) noexcept {}
    static void state(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                      wl_array* states) noexcept {
        // The states are 32-bit values: an array of 8 bytes holds two, and the window counts as
        // activated when ACTIVATED is among them.
        const auto* first = static_cast<const std::uint32_t*>(states->data);
        const std::uint32_t* last = first + states->size / sizeof(std::uint32_t);
        const bool activated =
            std::find(first, last, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != last;
        auto* self = static_cast<ForeignToplevelWindows*>(data);
        self->history_.SetActivated(keyOf(handle), activated);
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1* handle) noexcept {
        guarded(data, [handle](ForeignToplevelWindows& s) { s.history_.Done(keyOf(handle)); });
    }
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) noexcept {
        // Closing forgets the key, drops the handle from handles_ and destroys its proxy.
        static_cast<ForeignToplevelWindows*>(data)->forget(handle);
    }

    static constexpr zwlr_foreign_toplevel_manager_v1_listener kManager = {&toplevel, &finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener kHandle = {
        &title, &appId, &outputEnter, &outputLeave, &state, &done, &closed};
};

std::unique_ptr<ForeignToplevelWindows> ForeignToplevelWindows::Open() {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
    // Checked before constructing, so a compositor without the global is never asked for a
    // binding.
    if (!connection || !connection->Offers(zwlr_foreign_toplevel_manager_v1_interface)) {
        return nullptr;
    }
    auto windows = std::make_unique<ForeignToplevelWindows>(std::move(connection));
    // Null when the bind failed, or when the first round trip broke the connection or lost the
    // list.
    if (!windows->listening()) {
        return nullptr;
    }
    return windows;
}

ForeignToplevelWindows::ForeignToplevelWindows(std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)) {
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        connection_->Bind(zwlr_foreign_toplevel_manager_v1_interface, kManagerVersion));
    if (manager_ == nullptr) {
        // With no manager listening() is false, and Open discards the object.
        return;
    }
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &Listeners::kManager, this);
    // The toplevels already open, and which of them has the focus.
    connection_->Roundtrip();
}

ForeignToplevelWindows::~ForeignToplevelWindows() {
    // Every handle still owned is destroyed; stop then asks the compositor to end the list before
    // the manager proxy goes, and the flush sends these requests.
    for (zwlr_foreign_toplevel_handle_v1* handle : handles_) {
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }
    if (manager_ != nullptr) {
        zwlr_foreign_toplevel_manager_v1_stop(manager_);
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
        connection_->Flush();
    }
}

bool ForeignToplevelWindows::listening() const {
    return manager_ != nullptr && !lost_ && !connection_->broken();
}

void ForeignToplevelWindows::forget(zwlr_foreign_toplevel_handle_v1* handle) {
    history_.Close(keyOf(handle));
    handles_.erase(std::remove(handles_.begin(), handles_.end(), handle), handles_.end());
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

PreviousWindow::Outcome ForeignToplevelWindows::Activate() {
    // Takes in what changed since the loop last turned, such as the click on our own window.
    if (!listening() || !connection_->Roundtrip() || lost_) {
        return Outcome::NoWay;
    }
    const OwnToplevels own = OwnToplevels::OfThisProgram();
    // The history picks its most recent toplevel, given the test of whether a toplevel is one of
    // this program's own windows.
    const std::optional<ToplevelHistory::Toplevel> previous = history_.MostRecent(
        [&own](const ToplevelHistory::Toplevel& toplevel) { return own.Holds(toplevel); });
    if (!previous) {
        return Outcome::NoneKnown;
    }
    // The history can name a window whose handle is no longer among the live ones; not finding it
    // counts as none known.
    const auto handle = std::find_if(handles_.begin(), handles_.end(), [&previous](auto* alive) {
        return keyOf(alive) == previous->key;
    });
    if (handle == handles_.end()) {
        return Outcome::NoneKnown;
    }
    zwlr_foreign_toplevel_handle_v1_activate(*handle, connection_->seat());
    // Activated means only that the request reached the compositor in a working round trip, not
    // that the focus moved.
    return connection_->Roundtrip() ? Outcome::Activated : Outcome::NoWay;
}

}  // namespace platform::wayland
