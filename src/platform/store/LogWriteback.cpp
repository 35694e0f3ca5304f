#include "platform/store/LogWriteback.h"

#include <fcntl.h>
#include <sqlite3.h>

namespace platform {
namespace {

// Every few MB handed to the store, the kernel is asked to start writing out what the log holds
// so far; what it has written already is skipped.
constexpr qint64 kWritebackBytes = qint64{8} * 1024 * 1024;

}  // namespace

void LogWriteback::written(sqlite3* db, qint64 bytes) noexcept {
    pending_ += bytes;
    if (pending_ < kWritebackBytes) {
        return;
    }
    pending_ = 0;
    if (!log_) {
        // SQLite keeps the log beside the database its links lead to, under this name. The log
        // carries no lock of SQLite's, so a descriptor of our own on it disturbs none.
        const char* name = sqlite3_filename_wal(sqlite3_db_filename(db, "main"));
        if (name == nullptr || *name == '\0') {
            return;
        }
        log_.emplace(::open(name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    }
    if (log_->valid()) {
        ::sync_file_range(log_->get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

void LogWriteback::finished() noexcept {
    pending_ = 0;
    log_.reset();
}

}  // namespace platform
