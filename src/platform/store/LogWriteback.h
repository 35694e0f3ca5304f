#pragma once

#include <QtGlobal>

#include <optional>

#include "platform/posix/UniqueFd.h"

struct sqlite3;

namespace platform {

// Starts the disk writing the write-ahead log while a large transaction still runs, so that the
// commit's flush finds little left to write: a save of every account puts about 100 MB into the
// log, which a flush at the end alone takes a good part of a second to write. Only asks the
// kernel to begin; it neither waits for the disk nor makes anything durable, which stays the
// commit's flush. Failing to start costs only that time.
class LogWriteback {
public:
    LogWriteback() = default;
    ~LogWriteback() = default;
    LogWriteback(const LogWriteback&) = delete;
    LogWriteback& operator=(const LogWriteback&) = delete;

    // `bytes` more went into the open transaction of `db`.
    void written(sqlite3* db, qint64 bytes) noexcept;
    // The transaction has ended.
    void finished() noexcept;

private:
    qint64 pending_ = 0;
    std::optional<UniqueFd> log_;
};

}  // namespace platform
