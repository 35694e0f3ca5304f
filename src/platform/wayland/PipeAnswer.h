#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/posix/UniqueFd.h"

namespace platform::wayland {

// One answer to another program's paste: the text written into the pipe it handed over, as much
// as fits at once and the rest whenever the pipe has room again, so that a slow reader never
// holds up the window thread. The pipe stays open until the reader has taken every byte out of
// it, or has closed it: only then is the text delivered (or abandoned, as toolkits do with a read
// when the clipboard's owner changes). A reader that takes none of it for a while loses the
// rest. The pipe is closed and the bytes wiped once it is done, whichever way.
class PipeAnswer {
public:
    // Runs once, when the answer is done; true when the reader got every byte.
    using Ended = std::function<void(bool delivered)>;

    // Takes the pipe's writing end and the bytes over, and writes what fits.
    PipeAnswer(UniqueFd& pipe, QByteArray bytes, Ended ended = {});
    ~PipeAnswer();
    PipeAnswer(const PipeAnswer&) = delete;
    PipeAnswer& operator=(const PipeAnswer&) = delete;

    [[nodiscard]] bool done() const { return !fd_.valid(); }

private:
    void writeMore();
    void checkDrained();
    void finish(bool delivered);

    UniqueFd fd_;
    QByteArray bytes_;
    qsizetype written_ = 0;
    Ended ended_;
    std::unique_ptr<QSocketNotifier> roomAgain_;
    // A pipe tells its writer neither that it was emptied nor that its reader left: asked often.
    QTimer drained_;
    QTimer giveUp_;
};

}  // namespace platform::wayland
