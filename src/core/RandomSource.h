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
    // A number in [0, 1) for choosing among at most a few million: the cipher draws three per
    // character. A source may give it fewer random bits than nextUnit.
    virtual double nextChoiceUnit() { return nextUnit(); }
};

// Draws from the operating system's secure generator.
class SecureRandomSource final : public RandomSource {
public:
    // 53 random bits, which fill a double's mantissa exactly.
    double nextUnit() override;
    // 32 random bits: a choice among n then leans by at most n / 2^32. Half the bytes of
    // nextUnit, which matters to enciphering, whose cost is mostly the system's generator.
    double nextChoiceUnit() override;

private:
    std::uint32_t nextWord();

    // Bytes are fetched in blocks: one system call per draw, or per few dozen, would dominate
    // enciphering.
    std::array<std::uint32_t, 1024> block_{};
    std::size_t next_ = block_.size();
};
