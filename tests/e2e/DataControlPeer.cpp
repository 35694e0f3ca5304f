/*
 * Acts as a second client of the compositor's wlr data-control protocol, over a Wayland connection
 * of its own. The constructor binds the manager and the seat's control object, then round-trips
 * once. Events come in through static listeners: each data_offer becomes announced_ and gathers
 * its types, and the selection event that names it promotes it to current_, which types, read and
 * abandonRead then use. take sets a source of its own as the selection, and the source's send
 * callback answers with ownText_.
 */
#include "DataControlPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/wayland/WaylandConnection.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace {

constexpr int kPatienceMs = 10000;

}  // namespace

// Owns one offer proxy and destroys it along with itself, so resetting announced_ or current_ also
// releases the offer.
struct DataControlPeer::Offer {
    explicit Offer(zwlr_data_control_offer_v1* proxy) : proxy(proxy) {}
    ~Offer() { zwlr_data_control_offer_v1_destroy(proxy); }
    Offer(const Offer&) = delete;
    Offer& operator=(const Offer&) = delete;

    zwlr_data_control_offer_v1* proxy;
    std::vector<QByteArray> types;
};

struct DataControlPeer::Listeners {
    static void offerType(void* data, zwlr_data_control_offer_v1* /*offer*/,
                          const char* type) noexcept {
        static_cast<Offer*>(data)->types.emplace_back(type);
    }
    static constexpr zwlr_data_control_offer_v1_listener kOffer = {&offerType};

    static void dataOffer(void* data, zwlr_data_control_v1* /*control*/,
                          zwlr_data_control_offer_v1* proxy) noexcept {
        auto* peer = static_cast<DataControlPeer*>(data);
        // A new offer replaces any announced one that no selection claimed, and that one's proxy
        // is destroyed.
        peer->announced_ = std::make_unique<Offer>(proxy);
        zwlr_data_control_offer_v1_add_listener(proxy, &kOffer, peer->announced_.get());
    }
    static void selection(void* data, zwlr_data_control_v1* /*control*/,
                          // cppcheck-suppress constParameter ; the protocol's listener type
                          zwlr_data_control_offer_v1* proxy) noexcept {
        auto* peer = static_cast<DataControlPeer*>(data);
        // A null offer means the clipboard became empty.
        if (proxy == nullptr) {
            peer->current_.reset();
        } else if (peer->announced_ && peer->announced_->proxy == proxy) {
            peer->current_ = std::move(peer->announced_);
        }
        // Counts every selection event, empty ones included, so a test can wait for changes_ to
        // grow.
        ++peer->changes_;
    }
    static void finished(void* /*data*/, zwlr_data_control_v1* /*control*/) noexcept {}
    static constexpr zwlr_data_control_v1_listener kControl = {&dataOffer, &selection, &finished};

    static void send(void* data, zwlr_data_control_source_v1* /*source*/, const char* /*type*/,
                     int fd) noexcept {
        // Answers whatever type was asked for with the same bytes, and closing the pipe marks the
        // end for the reader.
        const QByteArray& text = static_cast<DataControlPeer*>(data)->ownText_;
        [[maybe_unused]] const ssize_t wrote = ::write(fd, text.constData(), text.size());
        ::close(fd);
    }
    static void cancelled(void* data, zwlr_data_control_source_v1* source) noexcept {
        auto* peer = static_cast<DataControlPeer*>(data);
        // Once the compositor cancels the source it is destroyed here; own_ is cleared only when
        // it names this source, so neither take nor the destructor destroys it a second time.
        zwlr_data_control_source_v1_destroy(source);
        if (peer->own_ == source) {
            peer->own_ = nullptr;
        }
    }
    static constexpr zwlr_data_control_source_v1_listener kSource = {&send, &cancelled};
};

DataControlPeer::DataControlPeer() : connection_(platform::wayland::WaylandConnection::Open()) {
    if (!connection_) {
        return;
    }
    manager_ = static_cast<zwlr_data_control_manager_v1*>(
        connection_->Bind(zwlr_data_control_manager_v1_interface, 1));
    if (manager_ == nullptr) {
        return;
    }
    control_ = zwlr_data_control_manager_v1_get_data_control(manager_, connection_->seat());
    zwlr_data_control_v1_add_listener(control_, &Listeners::kControl, this);
    // Lets the events for the new control arrive before the constructor returns.
    connection_->Roundtrip();
}

DataControlPeer::~DataControlPeer() {
    // Offers go first, then the source, the control and the manager; the flush sends the destroy
    // requests before the connection is released.
    announced_.reset();
    current_.reset();
    if (own_ != nullptr) {
        zwlr_data_control_source_v1_destroy(own_);
    }
    if (control_ != nullptr) {
        zwlr_data_control_v1_destroy(control_);
    }
    if (manager_ != nullptr) {
        zwlr_data_control_manager_v1_destroy(manager_);
    }
    if (connection_) {
        connection_->Flush();
    }
}

bool DataControlPeer::connected() const {
    // A non-null control_ means the constructor got past the connection check, so connection_
    // exists here.
    return control_ != nullptr && !connection_->broken();
}

bool DataControlPeer::holdsSomething() const {
    return current_ != nullptr;
}

std::vector<QByteArray> DataControlPeer::types() const {
    return current_ ? current_->types : std::vector<QByteArray>();
}

std::optional<QByteArray> DataControlPeer::read(const char* type) {
    if (!current_) {
        return std::nullopt;
    }
    std::array<int, 2> ends{};
    // The writing end blocks, as the pipes of most programs do: the holder must not wait on it.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    zwlr_data_control_offer_v1_receive(current_->proxy, type, ends[1]);
    connection_->Flush();
    ::close(ends[1]);
    QByteArray got;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kPatienceMs) {
        std::array<char, 4096> chunk{};
        const ssize_t n = ::read(ends[0], chunk.data(), chunk.size());
        // End of file: the holder closed the pipe, so got holds the whole text, maybe an empty
        // one.
        if (n == 0) {
            ::close(ends[0]);
            return got;
        }
        if (n > 0) {
            got.append(chunk.data(), n);
        } else if (errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            // The holder of the clipboard may be this very process.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    ::close(ends[0]);
    return std::nullopt;
}

bool DataControlPeer::abandonRead(const char* type) {
    if (!current_) {
        return false;
    }
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    zwlr_data_control_offer_v1_receive(current_->proxy, type, ends[1]);
    connection_->Flush();
    ::close(ends[1]);
    bool written = false;
    QElapsedTimer waited;
    waited.start();
    while (!written && waited.elapsed() < kPatienceMs) {
        pollfd readable{ends[0], POLLIN, 0};
        // A poll with zero time-out only checks for readable data; the waiting is done by
        // processEvents.
        written = ::poll(&readable, 1, 0) > 0;
        // The holder of the clipboard may be this very process.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ::close(ends[0]);
    return written;
}

bool DataControlPeer::take(const QByteArray& text) {
    if (!connected()) {
        return false;
    }
    ownText_ = text;
    // A previous source of its own is destroyed first, so at most one is alive at a time.
    if (own_ != nullptr) {
        zwlr_data_control_source_v1_destroy(own_);
    }
    own_ = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(own_, &Listeners::kSource, this);
    // Two text types are offered; send ignores which one is asked for.
    zwlr_data_control_source_v1_offer(own_, "text/plain;charset=utf-8");
    zwlr_data_control_source_v1_offer(own_, "text/plain");
    zwlr_data_control_v1_set_selection(control_, own_);
    // True once the compositor has handled the request to set the selection and the connection
    // still works.
    return connection_->Roundtrip();
}
