/*
 * Two clipboard readers stand behind the ToolkitReads interface. One hands over Qt's clipboard
 * text at once and reports owner changes from Qt's changed signal. The other binds the wlr
 * data-control protocol on its own Wayland connection and keeps a list of pending reads, each with
 * its own pipe. A repeating timer drains a couple of bytes per read per tick and calls each read's
 * callback once its pipe ends, fails or stalls past the patience limit. A new selection replaces
 * the current offer and restarts every pending read against it.
 */
#include "ToolkitReads.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <list>

#include "platform/posix/UniqueFd.h"
#include "platform/wayland/WaylandConnection.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace {

using platform::UniqueFd;

class QtClipboardReads final : public ToolkitReads {
public:
    QtClipboardReads() {
        // Tying the connection to context_ drops it when this object is destroyed, so the lambda
        // never runs with a dangling `this`.
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &context_,
                         [this](QClipboard::Mode mode) {
                             // Changes to the primary selection or the find buffer are ignored;
                             // only the regular clipboard counts.
                             if (mode == QClipboard::Clipboard) {
                                 ownerChanged();
                             }
                         });
    }

    // Synchronous: `done` runs before read returns, with the text converted to UTF-8.
    void read(Done done) override { done(QGuiApplication::clipboard()->text().toUtf8()); }

private:
    QObject context_;
};

// A few bytes at a time, as a reader busy with other work takes them.
constexpr int kDrainPauseMs = 4;
// At 2 bytes per 4 ms tick, a 1000-byte text needs 500 ticks, so at least two seconds.
constexpr std::size_t kDrainBytes = 2;
// The limit applies only when a tick finds nothing to read. A read that keeps getting bytes goes
// on, while one that stalls more than 5 s after its (re)start ends with what it has.
constexpr int kReadPatienceMs = 5000;

class DataControlReads final : public ToolkitReads {
public:
    explicit DataControlReads(std::unique_ptr<platform::wayland::WaylandConnection> connection)
        : connection_(std::move(connection)) {
        // Null when the compositor offers no data-control manager, which leaves the object
        // unusable and the factory returns null.
        manager_ = static_cast<zwlr_data_control_manager_v1*>(
            connection_->Bind(zwlr_data_control_manager_v1_interface, 1));
        if (manager_ == nullptr) {
            return;
        }
        control_ = zwlr_data_control_manager_v1_get_data_control(manager_, connection_->seat());
        // `this` is passed as the listener data so the static callbacks can reach selection().
        zwlr_data_control_v1_add_listener(control_, &kControl, this);
        // Waits for the compositor's answer, so that a selection announced for the new control is
        // handled before the first read.
        connection_->Roundtrip();
        clock_.start();
        drain_.setInterval(kDrainPauseMs);
        QObject::connect(&drain_, &QTimer::timeout, [this] { drainSome(); });
    }
    ~DataControlReads() override {
        // Pending reads go first: their pipes close and their callbacks are dropped without being
        // called. The protocol objects are destroyed next, and the flush sends those requests.
        reads_.clear();
        if (current_ != nullptr) {
            zwlr_data_control_offer_v1_destroy(current_);
        }
        if (control_ != nullptr) {
            zwlr_data_control_v1_destroy(control_);
        }
        if (manager_ != nullptr) {
            zwlr_data_control_manager_v1_destroy(manager_);
        }
        connection_->Flush();
    }
    DataControlReads(const DataControlReads&) = delete;
    DataControlReads& operator=(const DataControlReads&) = delete;

    // False when the manager could not be bound, because the constructor then returns before
    // creating the control.
    [[nodiscard]] bool usable() const { return control_ != nullptr; }

    void read(Done done) override {
        // A std::list keeps each Read at a fixed address, so start() can hold a reference while
        // other reads are erased or added.
        reads_.push_back(Read{std::move(done), nullptr, QByteArray(), 0});
        start(reads_.back());
    }

private:
    // A null pipe means there is no source (no offer, or pipe2 failed); the next drain ends such a
    // read with the text it has, which is empty after a (re)start.
    struct Read {
        Done done;
        std::unique_ptr<UniqueFd> pipe;
        QByteArray got;
        qint64 startedMs;
    };

    // Used both for a new read and to restart a pending one when the owner changes, so all
    // progress is reset first.
    void start(Read& reading) {
        reading.got.clear();
        // Dropping the pipe tells the owner before that the read was given up.
        reading.pipe.reset();
        reading.startedMs = clock_.elapsed();
        // A read of an empty clipboard ends at the next drain.
        if (!drain_.isActive()) {
            drain_.start();
        }
        if (current_ == nullptr) {
            return;
        }
        // The owner writes the text into ends[1]. Our copy of the write end is closed after the
        // flush so that end of file arrives once the owner closes its own copy.
        std::array<int, 2> ends{};
        // Non-blocking, so an empty pipe makes drainSome's read fail with EAGAIN instead of
        // stalling the event loop.
        if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        // Text is always asked for as UTF-8 plain text, whatever types the offer announced.
        zwlr_data_control_offer_v1_receive(current_, "text/plain;charset=utf-8", ends[1]);
        connection_->Flush();
        ::close(ends[1]);
        reading.pipe = std::make_unique<UniqueFd>(ends[0]);
    }

    void drainSome() {
        for (auto it = reads_.begin(); it != reads_.end();) {
            Read& reading = *it;
            // A read without a pipe is over at once and delivers whatever `got` holds.
            bool over = !reading.pipe;
            if (!over) {
                std::array<char, kDrainBytes> chunk{};
                const ssize_t n = ::read(reading.pipe->get(), chunk.data(), chunk.size());
                if (n > 0) {
                    reading.got.append(chunk.data(), n);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR) ||
                           clock_.elapsed() - reading.startedMs > kReadPatienceMs) {
                    // The read ends on end of file, on any error other than EAGAIN or EINTR, or
                    // when nothing was ready and the patience has run out.
                    over = true;
                }
            }
            if (over) {
                // The callback and text are taken out before erase destroys the Read. Calling
                // `done` last lets it start a new read, which is appended safely while the loop
                // runs.
                const Done done = std::move(reading.done);
                const QByteArray text = reading.got;
                it = reads_.erase(it);
                done(text);
            } else {
                ++it;
            }
        }
        // Nothing pending stops the timer; the next start() restarts it.
        if (reads_.empty()) {
            drain_.stop();
        }
    }

    // `offer` may be null when the clipboard is cleared; restarted reads then end empty at the
    // next drain.
    void selection(zwlr_data_control_offer_v1* offer) {
        if (current_ != nullptr && current_ != offer) {
            zwlr_data_control_offer_v1_destroy(current_);
        }
        current_ = offer;
        // What was not read whole is read again from the new owner.
        for (Read& reading : reads_) {
            start(reading);
        }
        // Runs after the restarts, so a handler that reads at once joins the reads of the new
        // owner.
        ownerChanged();
    }

    static void dataOffer(void* /*data*/, zwlr_data_control_v1* /*control*/,
                          zwlr_data_control_offer_v1* offer) noexcept {
        // Offers need a listener, but it keeps no state; their advertised types are ignored.
        zwlr_data_control_offer_v1_add_listener(offer, &kOffer, nullptr);
    }
    static void selected(void* data, zwlr_data_control_v1* /*control*/,
                         zwlr_data_control_offer_v1* offer) noexcept {
        static_cast<DataControlReads*>(data)->selection(offer);
    }
    // Nothing is done when the control is finished.
    static void finished(void* /*data*/, zwlr_data_control_v1* /*control*/) noexcept {}
    static void offerType(void* /*data*/, zwlr_data_control_offer_v1* /*offer*/,
                          const char* /*type*/) noexcept {}
    static constexpr zwlr_data_control_offer_v1_listener kOffer = {&offerType};
    static constexpr zwlr_data_control_v1_listener kControl = {&dataOffer, &selected, &finished};

    std::unique_ptr<platform::wayland::WaylandConnection> connection_;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_v1* control_ = nullptr;
    zwlr_data_control_offer_v1* current_ = nullptr;
    std::list<Read> reads_;
    QTimer drain_;
    QElapsedTimer clock_;
};

}  // namespace

std::unique_ptr<ToolkitReads> X11Reads() {
    return std::make_unique<QtClipboardReads>();
}

// Null when the Wayland connection cannot be opened or the compositor lacks data control.
std::unique_ptr<ToolkitReads> WaylandReads() {
    auto connection = platform::wayland::WaylandConnection::Open();
    if (!connection) {
        return nullptr;
    }
    auto reads = std::make_unique<DataControlReads>(std::move(connection));
    if (!reads->usable()) {
        return nullptr;
    }
    return reads;
}
