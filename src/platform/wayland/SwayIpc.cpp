#include "platform/wayland/SwayIpc.h"

#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform::wayland {

namespace sway_ipc {

namespace {

constexpr std::string_view kMagic = "i3-ipc";
constexpr std::size_t kMagicSize = kMagic.size();

void append(QByteArray& bytes, std::uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::uint32_t readAt(const QByteArray& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

}  // namespace

QByteArray Encode(std::uint32_t type, const QByteArray& payload) {
    QByteArray bytes(kMagic.data(), kMagicSize);
    append(bytes, static_cast<std::uint32_t>(payload.size()));
    append(bytes, type);
    return bytes + payload;
}

std::optional<Header> DecodeHeader(const QByteArray& bytes) {
    if (static_cast<std::size_t>(bytes.size()) < kHeaderSize ||
        !bytes.startsWith(QByteArray::fromRawData(kMagic.data(), kMagicSize))) {
        return std::nullopt;
    }
    return Header{readAt(bytes, kMagicSize), readAt(bytes, kMagicSize + 4)};
}

}  // namespace sway_ipc

namespace {

// A reply larger than this is no tree of a desktop but a fault.
constexpr std::uint32_t kLongestReply = 64U << 20U;

}  // namespace

std::unique_ptr<SwayIpc> SwayIpc::Connect(const QString& socketPath) {
    const QByteArray path = socketPath.isEmpty() ? qgetenv("SWAYSOCK") : socketPath.toLocal8Bit();
    sockaddr_un address{};
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return nullptr;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    auto ipc = std::make_unique<SwayIpc>(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!ipc->fd_.valid()) {
        return nullptr;
    }
    // A local socket connects at once or not at all.
    if (::connect(ipc->fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        return nullptr;
    }
    return ipc;
}

std::optional<QByteArray> SwayIpc::Request(std::uint32_t type, const QByteArray& payload) {
    const Deadline deadline = std::chrono::steady_clock::now() + kReplyTimeout;
    if (!send(sway_ipc::Encode(type, payload), deadline)) {
        return std::nullopt;
    }
    const std::optional<QByteArray> head = receive(sway_ipc::kHeaderSize, deadline);
    const std::optional<sway_ipc::Header> header =
        head ? sway_ipc::DecodeHeader(*head) : std::nullopt;
    if (!header || header->type != type || header->length > kLongestReply) {
        return std::nullopt;
    }
    return receive(header->length, deadline);
}

bool SwayIpc::wait(short events, Deadline deadline) const {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{fd_.get(), events, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (result > 0) {
            return (ready.revents & events) != 0;
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool SwayIpc::send(const QByteArray& bytes, Deadline deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!wait(POLLOUT, deadline)) {
            return false;
        }
        const ssize_t written =
            ::send(fd_.get(), bytes.constData() + sent,
                   static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += written > 0 ? written : 0;
    }
    return true;
}

std::optional<QByteArray> SwayIpc::receive(std::size_t size, Deadline deadline) {
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    std::size_t got = 0;
    while (got < size) {
        if (!wait(POLLIN, deadline)) {
            return std::nullopt;
        }
        const ssize_t read = ::recv(fd_.get(), bytes.data() + got, size - got, MSG_DONTWAIT);
        if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR)) {
            return std::nullopt;
        }
        got += read > 0 ? static_cast<std::size_t>(read) : 0;
    }
    return bytes;
}

}  // namespace platform::wayland
