/*
 * Wraps SQLite prepared statements for the settings store and turns SQLite failures into AppError.
 * A statement is prepared once and kept. Each use binds parameters through chained bind calls,
 * steps through the rows, reads columns, then reset() clears the statement and its bindings, which
 * StatementUse does at the end of a scope. Names bind as UTF-8 text when they fit and as a UTF-16
 * blob otherwise. Values bind in a compact blob form, and text() reads either form back. A failed
 * step records the first description of a damaged file in the optional the store passed in.
 */
#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QFile>

#include "platform/error/AppError.h"
#include "platform/store/StoreBusy.h"
#include "platform/store/StoreDamaged.h"
#include "platform/store/StoredText.h"

namespace platform {

void throwSqliteError(sqlite3* db, const QString& what) {
    const QString detail = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    // The low byte of an extended code is SQLite's primary code: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, which is SQLITE_BUSY. With no connection the code is taken as SQLITE_ERROR,
    // so the error is raised as a plain StoreFailure.
    if (const int code = db != nullptr ? sqlite3_errcode(db) & 0xff : SQLITE_ERROR;
        code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        throw AppError(
            ErrNum::StoreBusy, QStringLiteral("SettingsStore"),
            QStringLiteral("Settings store: %1: %2 (%3)").arg(what, StoreBusyText(), detail));
    }
    if (const int code = db != nullptr ? sqlite3_errcode(db) & 0xff : SQLITE_ERROR;
        code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        // The path of the main database names the damaged file in the message; when SQLite gives
        // none, `what` is used there.
        const char* file = sqlite3_db_filename(db, "main");
        throw AppError(
            ErrNum::StoreFailure, QStringLiteral("SettingsStore"),
            QStringLiteral("Settings store: %1: %2")
                .arg(what,
                     StoreDamagedText(file != nullptr ? QFile::decodeName(file) : what, detail)));
    }
    throw AppError(ErrNum::StoreFailure, QStringLiteral("SettingsStore"),
                   QStringLiteral("Settings store: %1: %2").arg(what, detail));
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql, std::optional<QString>* damage)
    : db_(db), damage_(damage) {
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused, as this
    // class does.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
        throwSqliteError(db, QStringLiteral("cannot prepare a statement"));
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bindBytes(int index, const QByteArray& bytes, bool asText, bool copy) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which temporaries such as toUtf8() need. With
    // SQLITE_STATIC the caller's bytes must stay alive until reset().
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    const int rc = asText ? sqlite3_bind_text(stmt_, index, bytes.constData(),
                                              static_cast<int>(bytes.size()), keep)
                          : sqlite3_bind_blob(stmt_, index, bytes.constData(),
                                              static_cast<int>(bytes.size()), keep);
    if (rc != SQLITE_OK) {
        throwSqliteError(db_, QStringLiteral("cannot bind a value"));
    }
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text) {
    // The same check decides the form in every bind, so that a name matches the rows stored in the
    // same form.
    if (StoredText::fitsUtf8(text)) {
        bindBytes(index, text.toUtf8(), true);
    } else {
        bindBytes(index, StoredText::utf16Blob(text), false);
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindValue(int index, const QString& text) {
    bindBytes(index, StoredText::valueBlob(text), false);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const StoredBytes& bytes) {
    bindBytes(index, bytes.bytes(), !bytes.isBlob(), false);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, qint64 number) {
    if (sqlite3_bind_int64(stmt_, index, number) != SQLITE_OK) {
        throwSqliteError(db_, QStringLiteral("cannot bind a value"));
    }
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    try {
        throwSqliteError(db_, QStringLiteral("a statement failed"));
    } catch (const AppError& e) {
        // Only the first damaging failure is kept; later ones leave it as it is. The error is
        // rethrown either way.
        if (damage_ != nullptr && !*damage_ && IsStoreDamaged(e.description())) {
            damage_->emplace(e.description());
        }
        throw;
    }
}

QString SqliteStatement::text(int column) const {
    // The byte count is taken from the column, so text holding zero characters keeps its full
    // length.
    if (sqlite3_column_type(stmt_, column) == SQLITE_BLOB) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return StoredText::fromBlob(data, sqlite3_column_bytes(stmt_, column));
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return QString::fromUtf8(data, size);
}

StoredBytes SqliteStatement::bytes(int column) const {
    const bool blob = sqlite3_column_type(stmt_, column) == SQLITE_BLOB;
    // Asked for in the column's own form, so that SQLite converts nothing.
    const void* data =
        blob ? sqlite3_column_blob(stmt_, column) : sqlite3_column_text(stmt_, column);
    // This is asked for after the blob or text pointer, so that the size matches the form just
    // fetched.
    const int size = sqlite3_column_bytes(stmt_, column);
    return {QByteArray(static_cast<const char*>(data), size), blob};
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    // Clearing the bindings means a later use that skips a parameter binds NULL rather than the
    // last value. It also drops any reference to bytes bound without a copy.
    sqlite3_clear_bindings(stmt_);
}

}  // namespace platform
