#pragma once

#include "platform/PreviousWindow.h"
#include "platform/wayland/ToplevelHistory.h"

#include <memory>
#include <vector>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace platform::wayland {

class WaylandConnection;

// The previous window through the wlroots foreign-toplevel protocol: the compositor lists every
// toplevel and tells which one has the focus, so the order in which they got it is known from
// the moment this object exists; it must live from the program's start. Arkelo's own windows
// (see OwnToplevels) are left out.
class ForeignToplevelWindows final : public PreviousWindow {
public:
    // Null when the session is not a Wayland one or its compositor has no such list.
    static std::unique_ptr<ForeignToplevelWindows> Open();
    // Starts listening on that connection; see listening().
    explicit ForeignToplevelWindows(std::unique_ptr<WaylandConnection> connection);
    ~ForeignToplevelWindows() override;

    // Whether the compositor lists its toplevels to it.
    [[nodiscard]] bool listening() const;

    Outcome Activate() override;

private:
    struct Listeners;

    void forget(zwlr_foreign_toplevel_handle_v1* handle);

    std::unique_ptr<WaylandConnection> connection_;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    // The toplevels alive, whose handles this object owns.
    std::vector<zwlr_foreign_toplevel_handle_v1*> handles_;
    ToplevelHistory history_;
    // The compositor stopped listing, or a handler could not keep up with it.
    bool lost_ = false;
};

}  // namespace platform::wayland
