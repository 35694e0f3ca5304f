#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

#include "platform/posix/UniqueFd.h"

namespace platform::wayland {

// One answer to another program's paste: the text written into the pipe it handed over, as much
// as fits at once and the rest whenever the pipe has room again, so that a slow reader never
// holds up the window thread. A reader that takes none of it for a while loses the rest. The
// pipe is closed and the bytes wiped once it is done, whichever way.
class PipeAnswer {
public:
    // Takes the pipe's writing end and the bytes over, and writes what fits.
    PipeAnswer(UniqueFd& pipe, QByteArray bytes);
    ~PipeAnswer();
    PipeAnswer(const PipeAnswer&) = delete;
    PipeAnswer& operator=(const PipeAnswer&) = delete;

    [[nodiscard]] bool done() const { return !fd_.valid(); }

private:
    void writeMore();
    void finish();

    UniqueFd fd_;
    QByteArray bytes_;
    qsizetype written_ = 0;
    std::unique_ptr<QSocketNotifier> roomAgain_;
    QTimer giveUp_;
};

}  // namespace platform::wayland
