#include "platform/store/SnapshotReader.h"

#include <sqlite3.h>

#include <QFile>

#include "platform/error/AppError.h"
#include "platform/store/SqliteStatement.h"

namespace platform {
namespace {

// A reader streams a section from its start; a small cache holds the tree's upper pages.
constexpr const char* kReaderCache = "PRAGMA cache_size=-256";
constexpr int kBusyTimeoutMs = 10000;

}  // namespace

SnapshotReader::SnapshotReader(const QString& path) {
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw AppError(ErrNum::PathFileAccessError, QStringLiteral("SettingsStore"),
                       QStringLiteral("Settings store: cannot open %1: %2").arg(path, detail));
    }
    // As the store's own connection waits: a read meets a lock only for moments (another
    // connection's truncation of the log, say), and must not fail then.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        exec(kReaderCache);
        values_ = std::make_unique<SqliteStatement>(
            db_,
            "SELECT id, value FROM entries WHERE section_id = ?1 AND id BETWEEN ?2 AND ?3 "
            "ORDER BY id");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SnapshotReader::~SnapshotReader() {
    values_.reset();
    if (reading_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

void SnapshotReader::start() {
    stop();
    exec("BEGIN");
    reading_ = true;
    // The first read takes the state.
    SqliteStatement look(db_, "PRAGMA data_version");
    look.step();
}

void SnapshotReader::stop() {
    if (reading_) {
        reading_ = false;
        exec("ROLLBACK");
    }
}

void SnapshotReader::forEachValueIn(qint64 sectionId, qint64 firstEntryId, qint64 lastEntryId,
                                    const std::function<bool(qint64, StoredBytes)>& visit) const {
    StatementUse use(*values_);
    values_->bind(1, sectionId).bind(2, firstEntryId).bind(3, lastEntryId);
    while (values_->step()) {
        if (!visit(values_->integer(0), values_->bytes(1))) {
            break;
        }
    }
}

void SnapshotReader::exec(const char* sql) const {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throwSqliteError(db_, QStringLiteral("a reader failed"));
    }
}

}  // namespace platform
