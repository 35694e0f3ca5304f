#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/x11/WindowSystem.h"

namespace platform {

// The program's own top-level windows, for a run whose windows are on no X display (the
// offscreen tests). A window is known by its native id once it has been shown.
class OwnWindowSystem final : public WindowSystem {
public:
    void EnumWindows(const std::function<bool(WindowHandle)>& proc) override;
    QString Caption(WindowHandle window) override;
    QString ClassName(WindowHandle window) override;
    bool IsVisible(WindowHandle window) override;
    bool IsMinimized(WindowHandle window) override;
    bool Restore(WindowHandle window) override;
    bool Activate(WindowHandle window) override;
    bool Close(WindowHandle window) override;

private:
    static QWidget* widgetOf(WindowHandle window);
};

}  // namespace platform
