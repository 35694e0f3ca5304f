/*
 * Encodes text as UTF-16LE into a fixed 64 KiB buffer and writes that buffer to the caller's
 * descriptor each time it fills. Every put loops: makeRoom flushes when space runs short, then the
 * put copies as many units as fit. Once a write fails, error_ keeps its errno, makeRoom answers 0
 * and each later put returns at once. finish flushes what remains and calls fsync only if nothing
 * has failed.
 */
#include "platform/store/Utf16FileWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/posix/SecureClear.h"

namespace platform {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;

}  // namespace

Utf16FileWriter::Utf16FileWriter(int fd) : fd_(fd), buffer_(kBufferBytes) {}

Utf16FileWriter::~Utf16FileWriter() {
    SecureZero(buffer_.data(), buffer_.size());
}

void Utf16FileWriter::put(QStringView text) {
    const char16_t* units = text.utf16();
    auto left = static_cast<std::size_t>(text.size());
    while (left > 0) {
        // Room is counted in units. Asking for 2 bytes guarantees at least one unit fits after a
        // flush, so the loop always advances until an error stops it.
        const std::size_t room = makeRoom(2) / 2;
        if (room == 0) {
            return;
        }
        const std::size_t n = std::min(left, room);
        qToLittleEndian<quint16>(units, static_cast<qsizetype>(n), buffer_.data() + used_);
        used_ += n * 2;
        units += n;
        left -= n;
    }
}

void Utf16FileWriter::put(QLatin1StringView text) {
    const char* bytes = text.data();
    auto left = static_cast<std::size_t>(text.size());
    while (left > 0) {
        const std::size_t room = makeRoom(2) / 2;
        if (room == 0) {
            return;
        }
        const std::size_t n = std::min(left, room);
        char* out = buffer_.data() + used_;
        for (std::size_t i = 0; i < n; ++i) {
            // Each Latin-1 byte becomes the low byte of a unit whose high byte is zero, which is
            // the little-endian form of the same code point.
            out[2 * i] = bytes[i];
            out[2 * i + 1] = 0;
        }
        used_ += n * 2;
        bytes += n;
        left -= n;
    }
}

void Utf16FileWriter::putBytes(const char* data, std::size_t size) {
    while (size > 0) {
        // Raw bytes need only one byte of room, so they can leave the buffer at an odd length;
        // later puts still work because they ask for two bytes.
        const std::size_t room = makeRoom(1);
        if (room == 0) {
            return;
        }
        const std::size_t n = std::min(size, room);
        std::memcpy(buffer_.data() + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
    }
}

int Utf16FileWriter::finish() {
    flush();
    // fsync is skipped after a failed write, so the errno of the first failure stays the answer.
    if (error_ == 0 && ::fsync(fd_) != 0) {
        error_ = errno;
    }
    return error_;
}

std::size_t Utf16FileWriter::makeRoom(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) {
        flush();
    }
    return error_ == 0 ? buffer_.size() - used_ : 0;
}

void Utf16FileWriter::flush() {
    std::size_t done = 0;
    // EINTR retries the same write, and a partial write continues from where it stopped.
    while (error_ == 0 && done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            error_ = errno;
        } else if (n == 0) {
            // A regular file that takes nothing has no room left.
            error_ = ENOSPC;
        }
    }
    // Reset even on failure, so bytes that were never written are dropped and not sent later.
    used_ = 0;
}

}  // namespace platform
