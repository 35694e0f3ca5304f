#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace platform {

// Writes text into an open file as UTF-16LE through a buffer of its own, so that a large file is
// made a piece at a time and never held whole. The first failure is kept with its cause (errno),
// and everything after it is dropped; the buffer is wiped, since what it held may be secret.
class Utf16FileWriter {
public:
    // `fd` stays the caller's.
    explicit Utf16FileWriter(int fd);
    ~Utf16FileWriter();
    Utf16FileWriter(const Utf16FileWriter&) = delete;
    Utf16FileWriter& operator=(const Utf16FileWriter&) = delete;

    void put(QStringView text);
    void put(QLatin1StringView text);
    void put(char16_t unit) { put(QStringView(&unit, 1)); }
    // Raw bytes, such as a byte-order mark.
    void putBytes(const char* data, std::size_t size);

    // Writes out what the buffer holds and has the file reach the disk. Answers 0, or the errno
    // of the first failure of any write so far.
    [[nodiscard]] int finish();
    [[nodiscard]] int error() const { return error_; }

private:
    void flush();
    // Room in the buffer for at least `bytes` more; 0 once a write has failed.
    std::size_t makeRoom(std::size_t bytes);

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace platform
