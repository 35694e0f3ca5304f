/*
 * Runs Timer ticks through a QTimer and lets AllTimersHeld defer them. While holdDepth is above
 * zero, a due tick looks again every kHeldRetryMs; once the holds end, it restores the interval
 * and runs once. The three pauses differ in what they let run while they wait.
 */
#include "platform/ui/Timer.h"

#include <QEventLoop>

#include <chrono>
#include <thread>

#include "platform/ScopedValue.h"

namespace platform {
namespace {

// Nested holds on the window thread.
int holdDepth = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// How soon a held-back tick looks again.
constexpr int kHeldRetryMs = 5;

}  // namespace

AllTimersHeld::AllTimersHeld() {
    ++holdDepth;
}

AllTimersHeld::~AllTimersHeld() {
    --holdDepth;
}

bool AllTimersHeld::Active() {
    return holdDepth > 0;
}

Timer::Timer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void Timer::SetInterval(int milliseconds) {
    interval_ = std::max(0, milliseconds);
    restart();
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    restart();
}

// Starting a running QTimer restarts its count, so each change of interval or enabling begins a
// full interval from now.
void Timer::restart() {
    if (enabled_ && interval_ > 0) {
        timer_.start(interval_);
    } else {
        timer_.stop();
    }
}

void Timer::tick() {
    if (inTick_) {
        return;
    }
    if (AllTimersHeld::Active()) {
        retrying_ = true;
        // Polls quickly instead of at the interval, so the held tick runs soon after the last hold
        // ends.
        timer_.start(kHeldRetryMs);
        return;
    }
    if (retrying_) {
        retrying_ = false;
        // Returns to the set interval before the handler runs; this also stops the timer if it was
        // disabled during the hold.
        restart();
    }
    const ScopedValue inTick(inTick_, true);
    onTick_();
}

void PauseProcessingEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void PauseWithoutTicksOrInput(int milliseconds) {
    const AllTimersHeld hold;
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PauseBlocking(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, milliseconds)));
}

}  // namespace platform
