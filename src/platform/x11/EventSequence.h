#pragma once

#include <cstdint>

namespace platform {

// Whether an X event was made after the server had handled our request numbered `request`: each
// event carries the low 16 bits of the number of the last request of ours the server had handled
// then. Holds as long as fewer than 32768 requests lie between the two.
constexpr bool MadeAfterRequest(std::uint16_t eventSequence, std::uint32_t request) {
    constexpr std::uint16_t kHalfWay = 0x8000;
    return static_cast<std::uint16_t>(eventSequence - static_cast<std::uint16_t>(request)) <
           kHalfWay;
}

}  // namespace platform
