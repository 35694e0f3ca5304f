#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared statement, reset and unbound after every use so that it can be kept.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, const QString& text);
    SqliteStatement& bind(int index, qint64 number);
    // True while a row is available; false when done. Raises AppError on failure.
    bool step();
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    // Ends the use: resets the statement and drops the bindings.
    void reset();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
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
