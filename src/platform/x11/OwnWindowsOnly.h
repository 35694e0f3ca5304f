#pragma once

#include "platform/x11/WindowSystem.h"

namespace platform {

// Another window system narrowed to this program's own top-level windows: it lists only them,
// in that system's order, and acts only on them. For searches by caption that must never reach
// another program's window whose caption happens to read the same.
class OwnWindowsOnly final : public WindowSystem {
public:
    explicit OwnWindowsOnly(WindowSystem& all) : all_(all) {}

    void EnumWindows(const std::function<bool(WindowHandle)>& proc) override;
    QString Caption(WindowHandle window) override;
    QString ClassName(WindowHandle window) override;
    bool IsVisible(WindowHandle window) override;
    bool IsMinimized(WindowHandle window) override;
    bool Restore(WindowHandle window) override;
    bool Activate(WindowHandle window) override;
    bool Close(WindowHandle window) override;

    // Whether the window is one of this program's top-level windows.
    static bool IsOwn(WindowHandle window);

private:
    WindowSystem& all_;
};

}  // namespace platform
