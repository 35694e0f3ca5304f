/*
 * Holds the session clipboard through the wlroots data-control protocol. SetText makes a Source
 * that offers the text's types and becomes the selection. The compositor's send events are
 * answered by PipeAnswer objects, which write the bytes to the pipe and report the end of each
 * read to the HandOverWatch. The data_offer and selection events keep the current holder's offer
 * and types, so HasTextWePut can read another holder's text back. Once the control is finished or
 * the connection is broken, Clear and SetText forget our text and return false.
 */
#include "platform/wayland/DataControlClipboard.h"

#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/posix/SecureClear.h"
#include "platform/wayland/ClipboardTypes.h"
#include "platform/wayland/PipeAnswer.h"
#include "platform/wayland/WaylandConnection.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace platform::wayland {

// One text offered on the clipboard, and the compositor's handle of it.
struct DataControlClipboard::Source {
    Source(DataControlClipboard& owner, zwlr_data_control_source_v1* proxy, const QString& text,
           bool secret)
        : owner(owner), proxy(proxy), text(text), secret(secret) {}
    // Destroying the proxy withdraws the offer on the compositor's side; Source cannot be copied,
    // so the proxy is destroyed once.
    ~Source() { zwlr_data_control_source_v1_destroy(proxy); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    DataControlClipboard& owner;
    zwlr_data_control_source_v1* proxy;
    SecretText text;
    bool secret;
};

// The compositor's calls. Nothing may be thrown back into libwayland: what fails is dropped,
// and the pipe of a request closed, so that its reader gets nothing rather than waiting.
struct DataControlClipboard::Listeners {
    static void send(void* data, zwlr_data_control_source_v1* /*proxy*/, const char* type,
                     int fd) noexcept {
        auto* source = static_cast<Source*>(data);
        // The descriptor is wrapped before anything can throw, so an exception does not leak it.
        UniqueFd pipe(fd);
        try {
            source->owner.answer(*source, type, pipe);
        } catch (...) {
            // The reader sees an empty text.
        }
    }
    static void cancelled(void* data, zwlr_data_control_source_v1* /*proxy*/) noexcept {
        auto* source = static_cast<Source*>(data);
        source->owner.cancelled(*source);
    }
    static constexpr zwlr_data_control_source_v1_listener kSource = {&send, &cancelled};

    static void offerType(void* data, zwlr_data_control_offer_v1* offer,
                          const char* type) noexcept {
        try {
            static_cast<DataControlClipboard*>(data)->offeredType(offer, type);
        } catch (...) {
            // A type missed: the text is then not read from that holder.
        }
    }
    static constexpr zwlr_data_control_offer_v1_listener kOffer = {&offerType};

    static void dataOffer(void* data, zwlr_data_control_v1* /*control*/,
                          zwlr_data_control_offer_v1* offer) noexcept {
        // The listener is added before the next dispatch, so no type event of the new offer goes
        // by unheard.
        zwlr_data_control_offer_v1_add_listener(offer, &kOffer, data);
        static_cast<DataControlClipboard*>(data)->offered(offer);
    }
    static void selection(void* data, zwlr_data_control_v1* /*control*/,
                          zwlr_data_control_offer_v1* offer) noexcept {
        static_cast<DataControlClipboard*>(data)->selectionOffered(offer);
    }
    static void finished(void* data, zwlr_data_control_v1* /*control*/) noexcept {
        static_cast<DataControlClipboard*>(data)->controlFinished();
    }
    static constexpr zwlr_data_control_v1_listener kControl = {&dataOffer, &selection, &finished};
};

namespace {

constexpr std::uint32_t kDataControlVersion = 1;
// How long the holder of the clipboard may take to give its text, when the clear asks whether it
// is still ours.
constexpr int kHolderPatienceMs = 1000;
// The types a holder's text is read in, the best first.
constexpr std::array<const char*, 3> kTextTypes = {"text/plain;charset=utf-8", "UTF8_STRING",
                                                   "text/plain"};

}  // namespace

std::unique_ptr<DataControlClipboard> DataControlClipboard::Open() {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
    if (!connection) {
        return nullptr;
    }
    auto* manager = static_cast<zwlr_data_control_manager_v1*>(
        connection->Bind(zwlr_data_control_manager_v1_interface, kDataControlVersion));
    if (manager == nullptr) {
        return nullptr;
    }
    auto clipboard = std::make_unique<DataControlClipboard>(std::move(connection), manager);
    // The constructor's round trip may already have finished the control or broken the connection;
    // such a clipboard is not handed out.
    return clipboard->usable() ? std::move(clipboard) : nullptr;
}

DataControlClipboard::DataControlClipboard(std::unique_ptr<WaylandConnection> connection,
                                           zwlr_data_control_manager_v1* manager)
    : connection_(std::move(connection)), manager_(manager) {
    // One control for the connection's seat; its listener gets this object, so every control event
    // reaches the member functions below.
    control_ = zwlr_data_control_manager_v1_get_data_control(manager_, connection_->seat());
    zwlr_data_control_v1_add_listener(control_, &Listeners::kControl, this);
    // Learns what the clipboard holds, and that the compositor took us.
    connection_->Roundtrip();
}

DataControlClipboard::~DataControlClipboard() {
    // A pending answer keeps the text it is writing: it goes with its pipe, now.
    answers_.clear();
    // Our text leaves the clipboard with us: the compositor empties it once its source goes.
    own_.reset();
    // The announced offer is destroyed here only when it is not also the selection, so no offer is
    // destroyed twice.
    if (announced_ != nullptr && announced_ != selection_) {
        zwlr_data_control_offer_v1_destroy(announced_);
    }
    if (selection_ != nullptr) {
        zwlr_data_control_offer_v1_destroy(selection_);
    }
    if (control_ != nullptr) {
        zwlr_data_control_v1_destroy(control_);
    }
    zwlr_data_control_manager_v1_destroy(manager_);
    // Sends the destroy requests now, before the members release the connection.
    connection_->Flush();
}

bool DataControlClipboard::Clear() {
    if (!usable()) {
        Forget();
        return false;
    }
    // A null source empties the clipboard whoever holds it; our source and text are dropped at
    // once rather than on a cancel.
    zwlr_data_control_v1_set_selection(control_, nullptr);
    own_.reset();
    ownText_.reset();
    return connection_->Roundtrip() && control_ != nullptr;
}

bool DataControlClipboard::SetText(const QString& text, bool secret) {
    if (!usable()) {
        Forget();
        return false;
    }
    // The Source is the listener's data, so send and cancelled find it and, through owner, this
    // clipboard.
    auto source = std::make_unique<Source>(
        *this, zwlr_data_control_manager_v1_create_data_source(manager_), text, secret);
    zwlr_data_control_source_v1_add_listener(source->proxy, &Listeners::kSource, source.get());
    for (const QByteArray& type : OfferedTypes(text, secret)) {
        zwlr_data_control_source_v1_offer(source->proxy, type.constData());
    }
    zwlr_data_control_v1_set_selection(control_, source->proxy);
    // The text before is no longer the clipboard's once the compositor has taken this one.
    own_ = std::move(source);
    // Kept even if the round trip below fails, until Forget, Clear or controlFinished.
    ownText_.emplace(text);
    // It has the text once it has handled the request; another program's text that came just
    // after cancels ours meanwhile.
    return connection_->Roundtrip() && control_ != nullptr && own_ != nullptr;
}

bool DataControlClipboard::HasTextWePut() const {
    if (!ownText_ || !usable()) {
        return false;
    }
    // While our source lives the compositor has not cancelled it, so the clipboard holds our text
    // without a read.
    if (own_ != nullptr) {
        return true;
    }
    // Another program took over: its text is read back and compared with ours as UTF-8 bytes, and
    // both copies are wiped before returning.
    std::optional<QByteArray> held = heldText();
    if (!held) {
        return false;
    }
    QByteArray ours = ownText_->text().toUtf8();
    const bool same = *held == ours;
    SecureClear(*held);
    SecureClear(ours);
    return same;
}

void DataControlClipboard::Forget() {
    own_.reset();
    ownText_.reset();
}

void DataControlClipboard::BeginPasteWatch() {
    // Reads dispatched while marking_ is set reach ReadBegan with its third argument false; the
    // watch begins only after the round trip.
    marking_ = true;
    connection_->Roundtrip();
    marking_ = false;
    handOver_.Begin();
}

bool DataControlClipboard::PasteTaken() {
    return handOver_.Taken(HandOverWatch::Clock::now());
}

std::optional<QByteArray> DataControlClipboard::heldText() const {
    if (selection_ == nullptr) {
        return std::nullopt;
    }
    // Takes the first of kTextTypes the holder offers, so an offer of text/plain and UTF8_STRING
    // is read as UTF8_STRING.
    const auto type = std::find_if(kTextTypes.begin(), kTextTypes.end(), [this](const char* t) {
        return std::find(selectionTypes_.begin(), selectionTypes_.end(), QByteArray(t)) !=
               selectionTypes_.end();
    });
    if (type == kTextTypes.end()) {
        return std::nullopt;
    }
    std::array<int, 2> ends{};
    // Non-blocking, so no read waits past the deadline; close-on-exec keeps the ends out of child
    // processes.
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return std::nullopt;
    }
    const UniqueFd reader(ends[0]);
    zwlr_data_control_offer_v1_receive(selection_, *type, ends[1]);
    // The flush sends the request with its descriptor; our write end is then closed, so the read
    // end reaches end of file once the holder closes its own.
    const bool sent = connection_->Flush();
    ::close(ends[1]);
    if (!sent) {
        return std::nullopt;
    }
    QByteArray got;
    // One deadline for the whole read: each poll waits only for what is left of the second,
    // however many chunks come.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kHolderPatienceMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{reader.get(), POLLIN, 0};
        // A timeout or a failed poll ends the read with none, and the bytes read so far are wiped.
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            SecureClear(got);
            return std::nullopt;
        }
        std::array<char, 4096> chunk{};
        const ssize_t n = ::read(reader.get(), chunk.data(), chunk.size());
        // End of file: the holder wrote everything it had, which may be nothing and then gives an
        // empty text rather than none.
        if (n == 0) {
            return got;
        }
        if (n > 0) {
            got.append(chunk.data(), n);
        }
        // The stack buffer is zeroed after every read so no piece of the text stays behind.
        SecureZero(chunk.data(), chunk.size());
        // EAGAIN, meaning nothing yet, and EINTR go back to poll; any other read error gives none.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            SecureClear(got);
            return std::nullopt;
        }
    }
}

void DataControlClipboard::answer(const Source& source, const char* type, UniqueFd& pipe) {
    // Finished answers are pruned when a new request comes in, not when they end.
    answers_.erase(std::remove_if(answers_.begin(), answers_.end(),
                                  [](const auto& answer) { return answer->done(); }),
                   answers_.end());
    // Ids start at 1 and rise by one per request, so each ReadBegan pairs with the one ReadEnded
    // of its id.
    const HandOverWatch::ReadId id = ++reads_;
    handOver_.ReadBegan(id, FetchesText(type), !marking_, HandOverWatch::Clock::now());
    std::optional<QByteArray> bytes = BytesFor(source.text.text(), source.secret, type);
    // A type not offered for this text ends its read at once as not whole; the pipe closes when
    // send returns, with nothing written.
    if (!bytes) {
        handOver_.ReadEnded(id, false, HandOverWatch::Clock::now());
        return;
    }
    const SecureClearOnExit wipe(*bytes);
    // The callback reports whether the whole text got through; it uses this object, which the
    // destructor's clearing of answers_ first keeps alive for it.
    auto pending = std::make_unique<PipeAnswer>(pipe, std::move(*bytes), [this, id](bool whole) {
        handOver_.ReadEnded(id, whole, HandOverWatch::Clock::now());
    });
    // An answer already done when it is made is not kept.
    if (!pending->done()) {
        answers_.push_back(std::move(pending));
    }
}

void DataControlClipboard::cancelled(const Source& source) {
    // Only the current source clears own_; ownText_ stays, so HasTextWePut can still compare a new
    // holder's text with ours.
    if (&source == own_.get()) {
        own_.reset();
    }
}

void DataControlClipboard::offered(zwlr_data_control_offer_v1* offer) {
    // An earlier announced offer that never became the selection is not needed once a newer one is
    // announced, and is destroyed.
    if (announced_ != nullptr && announced_ != selection_) {
        zwlr_data_control_offer_v1_destroy(announced_);
    }
    announced_ = offer;
    announcedTypes_.clear();
}

void DataControlClipboard::offeredType(const zwlr_data_control_offer_v1* offer, const char* type) {
    // Types of any offer but the last announced are dropped.
    if (offer == announced_) {
        announcedTypes_.emplace_back(type);
    }
}

void DataControlClipboard::selectionOffered(zwlr_data_control_offer_v1* offer) {
    // The same offer named again is kept; a different one replaces the old, which is destroyed.
    if (selection_ != nullptr && selection_ != offer) {
        zwlr_data_control_offer_v1_destroy(selection_);
    }
    selection_ = offer;
    // A null offer means the clipboard is empty. The types move over only when the selection is
    // the offer just announced, and announced_ is cleared so that offer is not destroyed as a
    // stray one; otherwise no types are known and heldText reads nothing.
    if (offer != nullptr && offer == announced_) {
        selectionTypes_ = std::move(announcedTypes_);
        announced_ = nullptr;
    } else {
        selectionTypes_.clear();
    }
}

void DataControlClipboard::controlFinished() {
    // The seat is gone: the clipboard can no longer be set.
    zwlr_data_control_v1_destroy(control_);
    // A null control_ makes usable() false, so Clear and SetText fail and forget from now on.
    control_ = nullptr;
    own_.reset();
    ownText_.reset();
}

bool DataControlClipboard::usable() const {
    return control_ != nullptr && !connection_->broken();
}

}  // namespace platform::wayland
