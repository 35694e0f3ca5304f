#include "platform/x11/OwnWindowSystem.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

WindowHandle handleOf(const QWidget* widget) {
    return static_cast<WindowHandle>(widget->internalWinId());
}

// Windows a user would call windows: no menus, tool tips or the desktop, and only those that
// have a native window (so have been shown once).
std::vector<QWidget*> topLevelWindows() {
    std::vector<QWidget*> windows;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return windows;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
            type == Qt::SplashScreen || handleOf(widget) == 0) {
            continue;
        }
        windows.push_back(widget);
    }
    // Front to back as far as Qt can tell: the active window, then the newest first.
    const QWidget* active = QApplication::activeWindow();
    std::sort(windows.begin(), windows.end(), [active](const QWidget* a, const QWidget* b) {
        if ((a == active) != (b == active)) {
            return a == active;
        }
        return handleOf(a) > handleOf(b);
    });
    return windows;
}

}  // namespace

QWidget* OwnWindowSystem::widgetOf(WindowHandle window) {
    if (window == 0) {
        return nullptr;
    }
    const std::vector<QWidget*> windows = topLevelWindows();
    const auto it = std::find_if(windows.begin(), windows.end(), [window](const QWidget* widget) {
        return handleOf(widget) == window;
    });
    return it != windows.end() ? *it : nullptr;
}

void OwnWindowSystem::EnumWindows(const std::function<bool(WindowHandle)>& proc) {
    // Handles, not widgets: `proc` may close or delete windows as it goes.
    const std::vector<QWidget*> windows = topLevelWindows();
    std::vector<WindowHandle> handles(windows.size());
    std::transform(windows.begin(), windows.end(), handles.begin(), handleOf);
    for (const WindowHandle handle : handles) {
        if (!proc(handle)) {
            return;
        }
    }
}

QString OwnWindowSystem::Caption(WindowHandle window) {
    const QWidget* widget = widgetOf(window);
    return widget != nullptr ? widget->windowTitle() : QString();
}

QString OwnWindowSystem::ClassName(WindowHandle window) {
    const QWidget* widget = widgetOf(window);
    return widget != nullptr ? QString::fromLatin1(widget->metaObject()->className()) : QString();
}

bool OwnWindowSystem::IsVisible(WindowHandle window) {
    const QWidget* widget = widgetOf(window);
    return widget != nullptr && widget->isVisible();
}

bool OwnWindowSystem::IsMinimized(WindowHandle window) {
    const QWidget* widget = widgetOf(window);
    return widget != nullptr && widget->isMinimized();
}

bool OwnWindowSystem::Restore(WindowHandle window) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return false;
    }
    // Back to what it was before it was minimised, maximised included.
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->show();
    return true;
}

bool OwnWindowSystem::Activate(WindowHandle window) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return false;
    }
    widget->raise();
    widget->activateWindow();
    return true;
}

bool OwnWindowSystem::Close(WindowHandle window) {
    QWidget* widget = widgetOf(window);
    if (widget == nullptr) {
        return false;
    }
    // Posted, like a close message: the window handles it when events are next processed.
    return QMetaObject::invokeMethod(
        widget, [widget] { widget->close(); }, Qt::QueuedConnection);
}

}  // namespace platform
