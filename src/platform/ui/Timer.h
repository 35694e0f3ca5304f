#pragma once

#include <QTimer>

#include <functional>

namespace platform {

// A window's timer: ticks every Interval milliseconds while enabled, in whatever event loop
// runs (modal windows, message boxes, pauses). A tick that comes due while its own handler is
// still running (waiting in a nested loop) is dropped, so the handler never re-enters.
class Timer {
public:
    explicit Timer(std::function<void()> onTick);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    [[nodiscard]] int Interval() const { return interval_; }
    // An interval of 0 never ticks.
    void SetInterval(int milliseconds);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

private:
    void restart();
    void tick();

    std::function<void()> onTick_;
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
    bool inTick_ = false;
};

// Waits, letting timers, clicks and repaints run meanwhile.
void PauseProcessingEvents(int milliseconds);
// Waits without running anything else.
void PauseBlocking(int milliseconds);

}  // namespace platform
