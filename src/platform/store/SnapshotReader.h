#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/store/StoredText.h"

struct sqlite3;

namespace platform {

class SqliteStatement;

// A connection of its own to a store, which only reads, for SharedSnapshot.
class SnapshotReader {
public:
    // Raises AppError when the store does not open.
    explicit SnapshotReader(const QString& path);
    ~SnapshotReader();
    SnapshotReader(const SnapshotReader&) = delete;
    SnapshotReader& operator=(const SnapshotReader&) = delete;

    // Opens a read transaction on the state that is the latest committed now.
    void start();
    void stop();

    void forEachValueIn(qint64 sectionId, qint64 firstEntryId, qint64 lastEntryId,
                        const std::function<bool(qint64, StoredBytes)>& visit) const;

private:
    void exec(const char* sql) const;

    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteStatement> values_;
    bool reading_ = false;
};

}  // namespace platform
