/*
 * Implements platform::WindowSystem over a vector of windows kept in front-to-back order. Tests
 * use it to lay out a desktop, hook into enumeration, caption reads and closing, and then check
 * the log of restore, activate and close requests. Each query looks its handle up with find and
 * answers empty or false for an unknown handle. Each action method logs its request before looking
 * the handle up, so failed requests are recorded too. FakeDesktop creates one, gives its ownership
 * to a platform::ScopedWindowSystem for its own lifetime, and keeps a raw pointer so the test can
 * script it.
 */
#pragma once

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/x11/WindowSystem.h"

// A desktop the test lays out: windows front to back, with a record of what was asked of them.
class FakeWindowSystem final : public platform::WindowSystem {
public:
    struct Window {
        platform::WindowHandle handle = 0;
        QString caption;
        bool visible = true;
        bool minimized = false;
        QString className = QStringLiteral("TestClass");
    };
    // what is compared by contents through QByteArray, not by pointer, so equal literals from
    // different places still match.
    struct Request {
        const char* what;
        platform::WindowHandle handle;
        bool operator==(const Request& other) const {
            return QByteArray(what) == QByteArray(other.what) && handle == other.handle;
        }
    };

    // Enumeration follows this order, so index 0 is the front window; tests insert at begin() to
    // put a window ahead of the others.
    std::vector<Window> windows;
    std::vector<Request> requests;
    // Counts EnumWindows calls and is never reset here; tests zero it themselves between cases.
    int enumerations = 0;
    // Runs before each enumeration, with its number (1 for the first).
    std::function<void(int)> beforeEnumeration;
    // Runs once an enumeration has ended.
    std::function<void()> afterEnumeration;
    // Runs when a window is asked to close; answers whether the request was posted.
    std::function<bool(platform::WindowHandle)> onClose;
    // Raised from Caption when set.
    std::function<void()> captionFault;

    Window& add(platform::WindowHandle handle, const QString& caption, bool visible = true) {
        // Only handle, caption and visible are set, so minimized and className keep their
        // defaults. The returned reference is invalidated by the next push_back, so set it only
        // right away.
        windows.push_back({handle, caption, visible});
        return windows.back();
    }
    void remove(platform::WindowHandle handle) {
        // Drops every window with that handle, and does nothing when there is none.
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [&](const Window& w) { return w.handle == handle; }),
                      windows.end());
    }
    Window* find(platform::WindowHandle handle) {
        const auto it = std::find_if(windows.begin(), windows.end(),
                                     [&](const Window& w) { return w.handle == handle; });
        // The pointer points into the vector, so any later add or remove can invalidate it.
        return it == windows.end() ? nullptr : &*it;
    }

    void EnumWindows(const std::function<bool(platform::WindowHandle)>& proc) override {
        // Counting before the hook means the first enumeration hands beforeEnumeration the number
        // 1.
        ++enumerations;
        if (beforeEnumeration) {
            beforeEnumeration(enumerations);
        }
        // Handles, not the windows: `proc` may add or remove windows as it goes.
        std::vector<platform::WindowHandle> handles(windows.size());
        std::transform(windows.begin(), windows.end(), handles.begin(),
                       [](const Window& w) { return w.handle; });
        // Windows added during proc are not visited, while removed ones are still handed over, and
        // queries about them then answer empty or false.
        for (const platform::WindowHandle handle : handles) {
            if (!proc(handle)) {
                break;
            }
        }
        // Runs even when proc stopped early, but is skipped if proc throws.
        if (afterEnumeration) {
            afterEnumeration();
        }
    }
    QString Caption(platform::WindowHandle handle) override {
        // The hook runs before the lookup, so it fires even for unknown handles.
        if (captionFault) {
            captionFault();
        }
        const Window* w = find(handle);
        return w != nullptr ? w->caption : QString();
    }
    QString ClassName(platform::WindowHandle handle) override {
        const Window* w = find(handle);
        return w != nullptr ? w->className : QString();
    }
    bool IsVisible(platform::WindowHandle handle) override {
        const Window* w = find(handle);
        return w != nullptr && w->visible;
    }
    bool IsMinimized(platform::WindowHandle handle) override {
        const Window* w = find(handle);
        return w != nullptr && w->minimized;
    }
    bool Restore(platform::WindowHandle handle) override {
        requests.push_back({"restore", handle});
        Window* w = find(handle);
        if (w != nullptr) {
            // Clearing minimized makes later IsMinimized calls answer false.
            w->minimized = false;
        }
        return w != nullptr;
    }
    bool Activate(platform::WindowHandle handle) override {
        requests.push_back({"activate", handle});
        return find(handle) != nullptr;
    }
    bool Close(platform::WindowHandle handle) override {
        requests.push_back({"close", handle});
        // The hook replaces the default entirely: the window stays unless the hook removes it.
        if (onClose) {
            return onClose(handle);
        }
        // Checked first because remove reports nothing.
        const bool known = find(handle) != nullptr;
        remove(handle);
        return known;
    }
};

// Installs a fake desktop as the run's window system while alive.
class FakeDesktop {
public:
    FakeDesktop() : FakeDesktop(std::make_unique<FakeWindowSystem>()) {}
    FakeWindowSystem& operator*() { return *windows_; }
    FakeWindowSystem* operator->() { return windows_; }

private:
    explicit FakeDesktop(std::unique_ptr<FakeWindowSystem> windows)
        : windows_(windows.get()), scope_(std::move(windows)) {}
    FakeWindowSystem* windows_;
    platform::ScopedWindowSystem scope_;
};
