#pragma once

#include <signal.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/posix/UniqueFd.h"

class QSocketNotifier;

namespace platform {

// Turns the signals that ask a program to end (SIGTERM, SIGHUP when the session closes, SIGINT)
// into a call of `onSignal` from the event loop, so that the program ends through its own
// orderly shutdown instead of at once. The handler only writes a byte into a pipe; the loop
// reads it. While this object lives every later signal is caught too, so a second one during the
// shutdown is only another call. A signal the program was started with ignored (nohup) stays
// ignored. One object at a time; the previous handling comes back when it goes. Raises AppError
// when the pipe or a handler cannot be set up.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

private:
    TerminationSignals(std::function<void()> onSignal, std::array<int, 2> pipeEnds);
    void Drain();
    void Restore(std::size_t count);

    std::function<void()> onSignal_;
    UniqueFd read_;
    UniqueFd write_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace platform
