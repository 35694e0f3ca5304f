#pragma once

#include "platform/PreviousWindow.h"

#include <QString>

namespace platform::wayland {

// The previous window through sway's IPC: sway's tree keeps each container's children most
// recently focused first and the process of every window, so the program's own windows are
// those of its process. Each Activate() asks sway afresh over a connection of its own.
class SwayIpcWindows final : public PreviousWindow {
public:
    // The socket at `socketPath`, SWAYSOCK when empty.
    explicit SwayIpcWindows(QString socketPath = {});

    // Whether sway answers on the socket.
    [[nodiscard]] bool Reachable() const;

    Outcome Activate() override;

private:
    QString socketPath_;
};

}  // namespace platform::wayland
