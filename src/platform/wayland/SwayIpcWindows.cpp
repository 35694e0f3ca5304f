#include "platform/wayland/SwayIpcWindows.h"

#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/SwayTree.h"

#include <unistd.h>

#include <utility>

namespace platform::wayland {

SwayIpcWindows::SwayIpcWindows(QString socketPath) : socketPath_(std::move(socketPath)) {}

bool SwayIpcWindows::Reachable() const {
    return SwayIpc::Connect(socketPath_) != nullptr;
}

PreviousWindow::Outcome SwayIpcWindows::Activate() {
    const std::unique_ptr<SwayIpc> ipc = SwayIpc::Connect(socketPath_);
    if (!ipc) {
        return Outcome::NoWay;
    }
    const std::optional<QByteArray> tree = ipc->Request(sway_ipc::kGetTree, {});
    if (!tree) {
        return Outcome::NoWay;
    }
    const std::optional<std::int64_t> previous = sway_tree::PreviousView(*tree, ::getpid());
    if (!previous) {
        return Outcome::NoneKnown;
    }
    const std::optional<QByteArray> reply = ipc->Request(
        sway_ipc::kRunCommand, QByteArray("[con_id=") + QByteArray::number(*previous) + "] focus");
    return reply && sway_tree::CommandSucceeded(*reply) ? Outcome::Activated : Outcome::NoWay;
}

}  // namespace platform::wayland
