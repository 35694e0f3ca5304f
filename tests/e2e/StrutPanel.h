#pragma once

#include <QtGlobal>

#include <memory>

struct _XDisplay;

// A desktop panel of the test's own along the top of the screen: a dock window that reserves
// its rows (_NET_WM_STRUT_PARTIAL), so that the window manager's work area (_NET_WORKAREA)
// starts below it, as under XFCE's top panel. It goes with the object.
class StrutPanel {
public:
    explicit StrutPanel(int height);
    ~StrutPanel();
    StrutPanel(const StrutPanel&) = delete;
    StrutPanel& operator=(const StrutPanel&) = delete;

    // False when no display answered.
    [[nodiscard]] bool shown() const { return window_ != 0; }

private:
    struct Closer {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, Closer> display_;
    unsigned long window_ = 0;
};
