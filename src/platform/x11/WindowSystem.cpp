/*
 * Chooses the window system the program searches. A process-wide state keeps one lazily made
 * system and an optional override, which ScopedWindowSystem installs and later restores.
 * FindWindow works on any system through that system's EnumWindows.
 */
#include "platform/x11/WindowSystem.h"

#include <QGuiApplication>

#include "platform/x11/OwnWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

namespace platform {
namespace {

struct DesktopState {
    std::unique_ptr<WindowSystem> made;
    WindowSystem* override = nullptr;
};

DesktopState& desktop() {
    static DesktopState state;
    return state;
}

bool matchesOrAny(const QString& wanted, const QString& actual) {
    return wanted.isEmpty() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Returns the first window in enumeration order whose caption and class both match, ignoring case;
// an empty argument matches anything, and the result is 0 when no window matches.
WindowHandle WindowSystem::FindWindow(const QString& className, const QString& caption) {
    WindowHandle found = 0;
    EnumWindows([&](WindowHandle each) {
        if (matchesOrAny(caption, Caption(each)) && matchesOrAny(className, ClassName(each))) {
            found = each;
            return false;
        }
        return true;
    });
    return found;
}

std::unique_ptr<WindowSystem> CreateWindowSystem() {
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // Offscreen windows are on no display: searching one would never find them.
    const bool onX11 = gui ? QGuiApplication::platformName() == QLatin1String("xcb")
                           : !qEnvironmentVariableIsEmpty("DISPLAY");
    if (onX11) {
        // When the display cannot be opened, the program's own windows are used instead.
        if (auto x11 = X11WindowSystem::Open(qEnvironmentVariable("DISPLAY"))) {
            return x11;
        }
    }
    return std::make_unique<OwnWindowSystem>();
}

WindowSystem& DesktopWindows() {
    DesktopState& state = desktop();
    if (state.override != nullptr) {
        return *state.override;
    }
    // Made once, on the first call without an override, and kept for the rest of the run.
    if (!state.made) {
        state.made = CreateWindowSystem();
    }
    return *state.made;
}

ScopedWindowSystem::ScopedWindowSystem(std::unique_ptr<WindowSystem> windows)
    : windows_(std::move(windows)), previous_(desktop().override) {
    desktop().override = windows_.get();
}

// Restoring the previous override lets scopes nest when they are destroyed in reverse order. This
// runs before windows_ is destroyed, so the override never points at a freed system.
ScopedWindowSystem::~ScopedWindowSystem() {
    desktop().override = previous_;
}

}  // namespace platform
