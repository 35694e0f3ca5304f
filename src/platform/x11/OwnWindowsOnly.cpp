#include "platform/x11/OwnWindowsOnly.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace platform {

bool OwnWindowsOnly::IsOwn(WindowHandle window) {
    if (window == 0 || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [window](const QWidget* widget) {
        return static_cast<WindowHandle>(widget->internalWinId()) == window;
    });
}

void OwnWindowsOnly::EnumWindows(const std::function<bool(WindowHandle)>& proc) {
    all_.EnumWindows([&](WindowHandle window) { return !IsOwn(window) || proc(window); });
}

QString OwnWindowsOnly::Caption(WindowHandle window) {
    return IsOwn(window) ? all_.Caption(window) : QString();
}

QString OwnWindowsOnly::ClassName(WindowHandle window) {
    return IsOwn(window) ? all_.ClassName(window) : QString();
}

bool OwnWindowsOnly::IsVisible(WindowHandle window) {
    return IsOwn(window) && all_.IsVisible(window);
}

bool OwnWindowsOnly::IsMinimized(WindowHandle window) {
    return IsOwn(window) && all_.IsMinimized(window);
}

bool OwnWindowsOnly::Restore(WindowHandle window) {
    return IsOwn(window) && all_.Restore(window);
}

bool OwnWindowsOnly::Activate(WindowHandle window) {
    return IsOwn(window) && all_.Activate(window);
}

bool OwnWindowsOnly::Close(WindowHandle window) {
    return IsOwn(window) && all_.Close(window);
}

}  // namespace platform
