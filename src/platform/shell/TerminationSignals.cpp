#include "platform/shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error/AppError.h"

namespace platform {
namespace {

// A signal handler can reach nothing but what is global; a lock-free atomic is safe to read there.
std::atomic<int> gWakeFd{-1};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int /*signal*/) {
    const int saved = errno;
    const int fd = gWakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // A full pipe already holds a wake-up; nothing is lost by dropping this one.
        const char byte = 1;
        (void)!::write(fd, &byte, 1);
    }
    errno = saved;
}

[[noreturn]] void failed(const QString& what, int err) {
    throw AppError(ErrNum::PathFileAccessError, QStringLiteral("TerminationSignals"),
                   what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
}

// Both ends non-blocking: the handler never waits, and the loop reads until it is empty.
std::array<int, 2> wakePipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        failed(QStringLiteral("cannot make the pipe for the end signals"), errno);
    }
    return ends;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : TerminationSignals(std::move(onSignal), wakePipe()) {}

TerminationSignals::TerminationSignals(std::function<void()> onSignal, std::array<int, 2> pipeEnds)
    : onSignal_(std::move(onSignal)), read_(pipeEnds[0]), write_(pipeEnds[1]) {
    int expected = -1;
    if (!gWakeFd.compare_exchange_strong(expected, write_.get())) {
        failed(QStringLiteral("the end signals are caught already"), EBUSY);
    }
    notifier_ = std::make_unique<QSocketNotifier>(read_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    // The loop's own system calls go on where the signal interrupted them.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) {
        sigaddset(&action.sa_mask, number);
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        const int number = kSignals.at(i);
        struct sigaction& previous = previous_.at(i);
        // A signal ignored from the start (nohup, a script's background job) stays ignored.
        const bool ignored =
            ::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN;
        if (!ignored && ::sigaction(number, &action, &previous) != 0) {
            const int err = errno;
            Restore(i);
            gWakeFd.store(-1);
            failed(QStringLiteral("cannot catch the end signals"), err);
        }
    }
}

TerminationSignals::~TerminationSignals() {
    Restore(kSignals.size());
    gWakeFd.store(-1);
    notifier_.reset();
}

void TerminationSignals::Restore(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        (void)::sigaction(kSignals.at(i), &previous_.at(i), nullptr);
    }
}

void TerminationSignals::Drain() {
    // However many signals came, the program is asked once per wake-up.
    std::array<char, 64> bytes{};
    while (::read(read_.get(), bytes.data(), bytes.size()) > 0) {
    }
    if (onSignal_) {
        onSignal_();
    }
}

}  // namespace platform
