#include "platform/wayland/PipeAnswer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/posix/SecureClear.h"

namespace platform::wayland {
namespace {

// Longer than any program takes to read a password, short enough that a stuck reader does not
// keep a copy of it here for long.
constexpr int kReaderPatienceMs = 5000;
constexpr int kDrainedPollMs = 2;

// A write into a pipe whose reader has gone raises SIGPIPE, which ends the program; it is held
// back for this write and, when the write raised it, dropped.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    const ssize_t wrote = ::write(fd, data, size);
    const int error = errno;
    if (wrote < 0 && error == EPIPE && !alreadyPending) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return wrote;
}

}  // namespace

PipeAnswer::PipeAnswer(UniqueFd& pipe, QByteArray bytes, Ended ended)
    : fd_(pipe.release()), bytes_(std::move(bytes)), ended_(std::move(ended)) {
    const int flags = ::fcntl(fd_.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
        finish(false);
        return;
    }
    roomAgain_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Write);
    roomAgain_->setEnabled(false);
    QObject::connect(roomAgain_.get(), &QSocketNotifier::activated, [this] { writeMore(); });
    drained_.setInterval(kDrainedPollMs);
    QObject::connect(&drained_, &QTimer::timeout, [this] { checkDrained(); });
    giveUp_.setSingleShot(true);
    QObject::connect(&giveUp_, &QTimer::timeout, [this] { finish(false); });
    giveUp_.start(kReaderPatienceMs);
    writeMore();
}

PipeAnswer::~PipeAnswer() {
    finish(false);
}

void PipeAnswer::writeMore() {
    while (written_ < bytes_.size()) {
        const ssize_t wrote =
            writeWithoutSigpipe(fd_.get(), bytes_.constData() + written_,
                                static_cast<std::size_t>(bytes_.size() - written_));
        if (wrote > 0) {
            written_ += wrote;
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            roomAgain_->setEnabled(true);
            return;
        } else {
            // The reader went away.
            finish(false);
            return;
        }
    }
    roomAgain_->setEnabled(false);
    checkDrained();
    if (!done()) {
        drained_.start();
    }
}

void PipeAnswer::checkDrained() {
    int unread = 0;
    if (::ioctl(fd_.get(), FIONREAD, &unread) != 0) {
        finish(false);
        return;
    }
    if (unread == 0) {
        finish(true);
        return;
    }
    pollfd reader{fd_.get(), POLLOUT, 0};
    if (::poll(&reader, 1, 0) > 0 && (reader.revents & (POLLERR | POLLHUP)) != 0) {
        // It left with the text unread.
        finish(false);
    }
}

void PipeAnswer::finish(bool delivered) {
    if (roomAgain_) {
        roomAgain_->setEnabled(false);
    }
    drained_.stop();
    giveUp_.stop();
    // The reader sees the end of the text when the pipe closes.
    if (!fd_.valid()) {
        return;
    }
    ::close(fd_.release());
    SecureClear(bytes_);
    if (Ended ended = std::move(ended_)) {
        ended_ = nullptr;
        ended(delivered);
    }
}

}  // namespace platform::wayland
