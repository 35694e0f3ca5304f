#pragma once

#include <QString>

#include <optional>

#include "platform/store/StoredText.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared statement, reset and unbound after every use so that it can be kept.
class SqliteStatement {
public:
    // `damage`, when given, receives the description of the first failure that found the file
    // damaged.
    SqliteStatement(sqlite3* db, const char* sql, std::optional<QString>* damage = nullptr);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // A name, in the form that matches the rows of every version (see StoredText).
    SqliteStatement& bind(int index, const QString& text);
    // A value, in its compact form.
    SqliteStatement& bindValue(int index, const QString& text);
    SqliteStatement& bind(int index, qint64 number);
    // Bytes already in their stored form. They are not copied: they must outlive the use.
    SqliteStatement& bind(int index, const StoredBytes& bytes);
    // True while a row is available; false when done. Raises AppError on failure.
    bool step();
    // Text of any stored form, names and values alike.
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    // The bytes of a column, to be turned into text later (see StoredBytes).
    [[nodiscard]] StoredBytes bytes(int column) const;
    // Ends the use: resets the statement and drops the bindings.
    void reset();

private:
    void bindBytes(int index, const QByteArray& bytes, bool asText, bool copy = true);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::optional<QString>* damage_;
};

// Resets a statement when the scope that used it ends, also on an error.
class StatementUse {
public:
    explicit StatementUse(SqliteStatement& s) : s_(s) {}
    ~StatementUse() { s_.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    SqliteStatement* operator->() { return &s_; }

private:
    SqliteStatement& s_;
};

[[noreturn]] void throwSqliteError(sqlite3* db, const QString& what);

}  // namespace platform
