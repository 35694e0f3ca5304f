#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::wayland::sway_tree {

struct View {
    std::int64_t id = 0;
    std::int64_t pid = 0;

    friend bool operator==(const View&, const View&) = default;
};

// The windows of sway's tree (the reply to get_tree), the most recently focused first: those of
// the focused workspace, then the other workspaces' from the most recently visited. Each
// container's `focus` list orders its children, tiled and floating alike, most recent first.
// The scratchpad's hidden windows are left out. Empty when `tree` is no such JSON.
[[nodiscard]] std::vector<View> ViewsMostRecentFirst(const QByteArray& tree);

// The most recently focused window of another process than `ourPid`.
[[nodiscard]] std::optional<std::int64_t> PreviousView(const QByteArray& tree, std::int64_t ourPid);

// Whether every command of a run_command reply succeeded.
[[nodiscard]] bool CommandSucceeded(const QByteArray& reply);

}  // namespace platform::wayland::sway_tree
