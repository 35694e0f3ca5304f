#pragma once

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
};
