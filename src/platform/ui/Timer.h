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
    // Set while a held-back tick waits for the hold to end.
    bool retrying_ = false;

    std::function<void()> onTick_;
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
    bool inTick_ = false;
};

// While one lives, no Timer ticks: a tick that comes due waits until the last hold ends, then
// runs once. Keeps a keystroke sequence whole while its pauses answer other programs.
class AllTimersHeld {
public:
    AllTimersHeld();
    ~AllTimersHeld();
    AllTimersHeld(const AllTimersHeld&) = delete;
    AllTimersHeld& operator=(const AllTimersHeld&) = delete;

    [[nodiscard]] static bool Active();
};

// Waits, answering the window system (other programs' clipboard requests, repaints) but running
// no user input and no Timer tick; for pauses between keystrokes.
void PauseWithoutTicksOrInput(int milliseconds);
// Waits, letting timers, clicks and repaints run meanwhile.
void PauseProcessingEvents(int milliseconds);
// Waits without running anything else.
void PauseBlocking(int milliseconds);

}  // namespace platform
