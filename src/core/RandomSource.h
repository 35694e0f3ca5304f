#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where every random draw of the program comes from.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, 1).
    virtual double nextUnit() = 0;
};

// Draws from the operating system's secure generator.
class SecureRandomSource final : public RandomSource {
public:
    double nextUnit() override;

private:
    // Bytes are fetched in blocks: one system call per draw, or per few dozen, would dominate
    // enciphering, which draws three times per character.
    std::array<std::uint64_t, 512> block_{};
    std::size_t next_ = block_.size();
};
