#include "platform/store/BackgroundCheckpoint.h"

#include <sqlite3.h>

#include <QFile>

#include <utility>

namespace platform {
namespace {

// A copy that meets a writer's lock gives up on what it cannot copy yet; the next one goes on.
constexpr int kBusyTimeoutMs = 100;

}  // namespace

BackgroundCheckpoint::BackgroundCheckpoint(QString path) : path_(std::move(path)) {}

BackgroundCheckpoint::~BackgroundCheckpoint() {
    if (thread_.joinable()) {
        thread_.request_stop();
        wake_.notify_all();
    }
}

bool BackgroundCheckpoint::request() {
    {
        const std::lock_guard lock(mutex_);
        if (failed_) {
            return false;
        }
        requested_ = true;
        if (!thread_.joinable()) {
            thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
        }
    }
    wake_.notify_one();
    return true;
}

void BackgroundCheckpoint::run(const std::stop_token& stop) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        const std::lock_guard lock(mutex_);
        failed_ = true;
        return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A connection finds the log at its first read; until then a copy does nothing.
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [this] { return requested_; })) {
        requested_ = false;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace platform
