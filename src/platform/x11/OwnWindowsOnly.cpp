#include "platform/x11/OwnWindowsOnly.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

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
    if (!IsOwn(window)) {
        return false;
    }
    // The program's open boxes that stand in front of the window now, front first. Raised
    // alone, the window would cover the boxes that hold it waiting, and nobody could answer them
    // without first moving it away: they come forward again over it, in their order.
    std::vector<WindowHandle> boxesInFront;
    all_.EnumWindows([&](WindowHandle each) {
        if (each == window) {
            return false;
        }
        if (const QWidget* widget = QWidget::find(static_cast<WId>(each));
            widget != nullptr && widget->isWindow() && widget->isVisible() &&
            widget->windowModality() != Qt::NonModal) {
            boxesInFront.push_back(each);
        }
        return true;
    });
    if (!all_.Activate(window)) {
        return false;
    }
    std::for_each(boxesInFront.rbegin(), boxesInFront.rend(),
                  [this](WindowHandle box) { all_.Activate(box); });
    return true;
}

bool OwnWindowsOnly::Close(WindowHandle window) {
    return IsOwn(window) && all_.Close(window);
}

}  // namespace platform
