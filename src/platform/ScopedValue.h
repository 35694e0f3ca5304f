#pragma once

#include <utility>

namespace platform {

// Gives a variable a value for as long as it lives, then the value it had before: a flag that
// says a routine is running, a note of the dialog that is open.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& slot, T value) : slot_(slot), before_(std::exchange(slot, std::move(value))) {}
    ~ScopedValue() { slot_ = std::move(before_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ScopedValue(ScopedValue&&) = delete;
    ScopedValue& operator=(ScopedValue&&) = delete;

private:
    T& slot_;
    T before_;
};

}  // namespace platform
