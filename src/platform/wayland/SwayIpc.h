#pragma once

#include "platform/posix/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::wayland {

// sway's IPC messages (the i3 framing): "i3-ipc", the payload's length and the message type as
// 32-bit numbers in the machine's order, then the payload.
namespace sway_ipc {

inline constexpr std::uint32_t kRunCommand = 0;
inline constexpr std::uint32_t kGetTree = 4;

struct Header {
    std::uint32_t length = 0;
    std::uint32_t type = 0;
};

inline constexpr std::size_t kHeaderSize = 14;

[[nodiscard]] QByteArray Encode(std::uint32_t type, const QByteArray& payload);
// None when `bytes` does not start with a whole header.
[[nodiscard]] std::optional<Header> DecodeHeader(const QByteArray& bytes);

}  // namespace sway_ipc

// A connection to sway's IPC socket. Every wait on it is bounded: sway answers at once or is
// taken for gone.
class SwayIpc {
public:
    // How long sway may take to take a request or to answer it.
    static constexpr std::chrono::milliseconds kReplyTimeout{2000};

    // Null when the socket (SWAYSOCK unless given) does not answer.
    static std::unique_ptr<SwayIpc> Connect(const QString& socketPath = {});
    // Takes over a connected socket.
    explicit SwayIpc(int fd) : fd_(fd) {}

    // The reply's payload; none when sway does not take the request or answer it in time.
    std::optional<QByteArray> Request(std::uint32_t type, const QByteArray& payload);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    // Whether the socket became ready for `events` before the deadline.
    [[nodiscard]] bool wait(short events, Deadline deadline) const;
    bool send(const QByteArray& bytes, Deadline deadline);
    std::optional<QByteArray> receive(std::size_t size, Deadline deadline);

    UniqueFd fd_;
};

}  // namespace platform::wayland
