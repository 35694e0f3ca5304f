#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {

// Zeroes memory in a way the compiler may not leave out.
inline void SecureZero(void* at, std::size_t bytes) {
    if (at != nullptr && bytes > 0) {
        ::explicit_bzero(at, bytes);
    }
}

// Zeroes this much of the calling thread's stack below the caller: more than the deepest calls
// of a reading or writing thread (the store's statements, the cipher, the parse) reach.
inline constexpr std::size_t kStackClearBytes = std::size_t{64} * 1024;

// Zeroes the stack that deeper calls of this thread used and left. The dynamic linker binding a
// function at its first call, or a signal, saves every vector register there, and glibc's copy
// routines leave pieces of the last texts they copied in those registers; nothing frees that
// memory, and once the thread ends its stack serves the next thread as it is.
[[gnu::noinline]] inline void SecureClearStack() {
    std::array<unsigned char, kStackClearBytes> below;
    SecureZero(below.data(), below.size());
}

namespace secure_clear_detail {

// Zeroes the whole of the text's buffer (also the room before and after the text) when this is
// its only owner, and answers whether it did. A buffer another text shares is left alone: its
// last owner is the one to wipe it, so every owner of a secret must clear it this way. Static
// data (literals) is never written.
template <class Text>
bool zeroIfOnlyOwner(Text& text) {
    auto& d = text.data_ptr();
    if (d.isShared()) {
        return false;
    }
    auto* start = d.data() - d.freeSpaceAtBegin();
    SecureZero(start, static_cast<std::size_t>(d.constAllocatedCapacity()) * sizeof(*start));
    return true;
}

template <class Text>
void clear(Text& text) {
    zeroIfOnlyOwner(text);
    text = Text();
}

}  // namespace secure_clear_detail

inline void SecureClear(QString& text) {
    secure_clear_detail::clear(text);
}
inline void SecureClear(QByteArray& bytes) {
    secure_clear_detail::clear(bytes);
}

// Clears a text securely when the scope ends, whichever way it ends.
template <class Text>
class SecureClearOnExit {
public:
    explicit SecureClearOnExit(Text& text) : text_(text) {}
    ~SecureClearOnExit() { SecureClear(text_); }
    SecureClearOnExit(const SecureClearOnExit&) = delete;
    SecureClearOnExit& operator=(const SecureClearOnExit&) = delete;

private:
    Text& text_;
};

// Zeroes a vector of plain values when the scope ends, whichever way it ends.
template <class Values>
class SecureZeroOnExit {
public:
    explicit SecureZeroOnExit(Values& values) : values_(values) {}
    ~SecureZeroOnExit() {
        SecureZero(values_.data(), values_.size() * sizeof(typename Values::value_type));
    }
    SecureZeroOnExit(const SecureZeroOnExit&) = delete;
    SecureZeroOnExit& operator=(const SecureZeroOnExit&) = delete;

private:
    Values& values_;
};

// A plain secret that wipes its buffer when it goes: moved, never copied.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(QString text) : text_(std::move(text)) {}
    ~SecretText() { SecureClear(text_); }
    SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) {}
    SecretText& operator=(SecretText&& other) noexcept {
        if (this != &other) {
            SecureClear(text_);
            text_ = std::move(other.text_);
        }
        return *this;
    }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    [[nodiscard]] const QString& text() const { return text_; }
    QString& text() { return text_; }

private:
    QString text_;
};

}  // namespace platform
