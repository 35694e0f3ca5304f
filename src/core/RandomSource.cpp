#include "core/RandomSource.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

double SecureRandomSource::nextUnit() {
    std::uint64_t bits = 0;
    auto* out = reinterpret_cast<unsigned char*>(&bits);
    size_t filled = 0;
    while (filled < sizeof bits) {
        const ssize_t got = ::getrandom(out + filled, sizeof bits - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<size_t>(got);
    }
    // 53 random bits fill a double's mantissa exactly, so the result is uniform and below 1.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}
