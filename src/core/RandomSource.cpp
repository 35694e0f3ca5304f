/*
 * Hands out random draws from a 1024-word block. nextWord refills the block through getrandom only
 * once every word has been used, and the first call fills it. nextUnit takes two words per draw
 * and nextChoiceUnit takes one.
 */
#include "core/RandomSource.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

std::uint32_t SecureRandomSource::nextWord() {
    if (next_ == block_.size()) {
        auto* out = reinterpret_cast<unsigned char*>(block_.data());
        const size_t size = sizeof block_;
        size_t filled = 0;
        // getrandom may return fewer bytes than asked for or be interrupted by a signal, so this
        // loop retries until the whole block is filled. Any other error throws.
        while (filled < size) {
            const ssize_t got = ::getrandom(out + filled, size - filled, 0);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw std::system_error(errno, std::generic_category(), "getrandom");
            }
            filled += static_cast<size_t>(got);
        }
        next_ = 0;
    }
    // A draw once used is not kept.
    return std::exchange(block_[next_++], 0);
}

double SecureRandomSource::nextUnit() {
    const std::uint64_t high = nextWord();
    const std::uint64_t bits = (high << 32 | nextWord()) >> 11;
    // 53 random bits fill a double's mantissa exactly, so the result is uniform and below 1.
    return static_cast<double>(bits) * 0x1.0p-53;
}

double SecureRandomSource::nextChoiceUnit() {
    return static_cast<double>(nextWord()) * 0x1.0p-32;
}
