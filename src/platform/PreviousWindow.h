#pragma once

namespace platform {

// The window the user came from, on desktops where a synthetic Alt+Tab does not bring it back
// (a Wayland compositor that binds no switcher to it).
class PreviousWindow {
public:
    enum class Outcome {
        Activated,
        // No window of another program had the focus before the program's own.
        NoneKnown,
        // The desktop offers no way to tell or raise it.
        NoWay
    };

    PreviousWindow() = default;
    virtual ~PreviousWindow() = default;
    PreviousWindow(const PreviousWindow&) = delete;
    PreviousWindow& operator=(const PreviousWindow&) = delete;

    // Asks the desktop to give the keyboard focus back to the window of another program that
    // had it most recently; returns once the request has been sent.
    virtual Outcome Activate() = 0;
};

}  // namespace platform
