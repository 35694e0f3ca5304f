#include "platform/ui/Timer.h"

#include <QEventLoop>

#include <chrono>
#include <thread>

namespace platform {
namespace {

// Nested holds on the window thread.
int holdDepth = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// How soon a held-back tick looks again.
constexpr int kHeldRetryMs = 5;

}  // namespace

TimerHold::TimerHold() {
    ++holdDepth;
}

TimerHold::~TimerHold() {
    --holdDepth;
}

bool TimerHold::Active() {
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
    if (TimerHold::Active()) {
        retrying_ = true;
        timer_.start(kHeldRetryMs);
        return;
    }
    if (retrying_) {
        retrying_ = false;
        restart();
    }
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(inTick_);
    onTick_();
}

void PauseProcessingEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void PauseAnsweringOthers(int milliseconds) {
    const TimerHold hold;
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PauseBlocking(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, milliseconds)));
}

}  // namespace platform
