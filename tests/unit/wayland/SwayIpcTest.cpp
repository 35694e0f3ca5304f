/*
 * Checks sway IPC framing and a request over a socket. A message is "i3-ipc", the payload length
 * and type as native 32-bit numbers, then the payload, so a header is 14 bytes. The request tests
 * talk to a fake sway at the far end of a socket pair: its answer is written ahead, then `Request`
 * is called and what it sent is read back.
 */
#include <gtest/gtest.h>

#include "platform/posix/UniqueFd.h"
#include "platform/wayland/SwayIpc.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

using platform::UniqueFd;
using platform::wayland::SwayIpc;
namespace sway_ipc = platform::wayland::sway_ipc;

// The number's bytes in native order, as they appear in a header.
QByteArray number(std::uint32_t value) {
    QByteArray bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST(SwayIpcTest, AMessageIsTheMagicTheLengthTheTypeAndThePayload) {
    const QByteArray payload = "[con_id=42] focus";
    EXPECT_EQ(sway_ipc::Encode(sway_ipc::kRunCommand, payload),
              "i3-ipc" + number(payload.size()) + number(0) + payload);
    // The expected bytes show `kRunCommand` is type 0 and `kGetTree` is type 4; an empty payload
    // gives a header only.
    EXPECT_EQ(sway_ipc::Encode(sway_ipc::kGetTree, {}), "i3-ipc" + number(0) + number(4));
}

TEST(SwayIpcTest, AHeaderIsReadOnlyWhenWholeAndMarked) {
    const auto header = sway_ipc::DecodeHeader(sway_ipc::Encode(4, "{}") + "{}");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->length, 2U);
    EXPECT_EQ(header->type, 4U);
    // 13 bytes is one short of the 14-byte header, so nothing is decoded.
    EXPECT_FALSE(sway_ipc::DecodeHeader(sway_ipc::Encode(4, {}).left(13)));
    // Right lengths but the wrong magic: no header.
    EXPECT_FALSE(sway_ipc::DecodeHeader("i4-ipc" + number(0) + number(4)));
}

// A connection to a fake sway at the other end of a socket pair.
class SwayIpcRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::array<int, 2> ends{};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0);
        ipc = std::make_unique<SwayIpc>(ends[0]);
        sway = std::make_unique<UniqueFd>(ends[1]);
    }
    // What the fake sway answers, written ahead: the socket keeps it until it is read.
    void answer(const QByteArray& bytes) const {
        // The socket buffers the answer, so writing it before `Request` does not block and the
        // reply is waiting when `Request` reads.
        ASSERT_EQ(::write(sway->get(), bytes.constData(), bytes.size()), bytes.size());
    }
    [[nodiscard]] QByteArray received() const {
        QByteArray bytes(4096, '\0');
        // `MSG_DONTWAIT` returns at once on an empty socket; a negative result becomes an empty
        // array.
        const ssize_t got = ::recv(sway->get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
        return bytes.left(got > 0 ? got : 0);
    }

    std::unique_ptr<SwayIpc> ipc;
    std::unique_ptr<UniqueFd> sway;
};

TEST_F(SwayIpcRequestTest, TheReplyOfTheSameTypeIsItsPayload) {
    answer(sway_ipc::Encode(4, R"({"id":1})"));
    EXPECT_EQ(ipc->Request(4, {}), QByteArray(R"({"id":1})"));
    EXPECT_EQ(received(), sway_ipc::Encode(4, {}));
}

TEST_F(SwayIpcRequestTest, AReplyOfAnotherTypeOrCutShortIsNone) {
    answer(sway_ipc::Encode(0, R"([{"success":true}])"));
    EXPECT_FALSE(ipc->Request(4, {}));

    // 18 bytes are the header and 4 of the 8 payload bytes; closing sway's end makes the read hit
    // end of file instead of waiting.
    answer(sway_ipc::Encode(4, R"({"id":1})").left(18));
    sway.reset();
    EXPECT_FALSE(ipc->Request(4, {}));
}

TEST_F(SwayIpcRequestTest, ASilentSwayIsGivenUpOnceTheTimeOutPasses) {
    // No answer is written, so `Request` returns none only after its time-out.
    EXPECT_FALSE(ipc->Request(4, {}));
}

TEST(SwayIpcConnectTest, NoSocketThereIsNoConnection) {
    EXPECT_FALSE(SwayIpc::Connect(QStringLiteral("/nonexistent/sway-ipc.sock")));
}

}  // namespace
