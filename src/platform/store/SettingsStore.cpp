#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <QFile>

#include "platform/error/AppError.h"
#include "platform/store/SqliteStatement.h"
#include "platform/store/StoreFile.h"

namespace platform {
namespace {

enum StatementId {
    kFindSection,
    kInsertSection,
    kGetValue,
    kUpsertValue,
    kDeleteKey,
    kDeleteSection,
    kDeleteApp,
    kListSection,
    kListKeys,
    kListSections,
    kStatementCount
};

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sections(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    app_fold TEXT NOT NULL,
    name TEXT NOT NULL,
    name_fold TEXT NOT NULL,
    UNIQUE(app_fold, name_fold));
CREATE TABLE IF NOT EXISTS entries(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    section_id INTEGER NOT NULL REFERENCES sections(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    key_fold TEXT NOT NULL,
    value TEXT NOT NULL,
    UNIQUE(section_id, key_fold));
CREATE INDEX IF NOT EXISTS entries_in_order ON entries(section_id, id);
)sql";

constexpr std::chrono::milliseconds kBusyTimeout{10000};

// Switching a new file to WAL takes a lock that SQLite does not wait for, busy timeout or not:
// a second process that opens the store at that moment tries again instead of failing.
void enableWal(sqlite3* db, const QString& path) {
    const auto deadline = std::chrono::steady_clock::now() + kBusyTimeout;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) & 0xff) ==
               SQLITE_BUSY &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (rc != SQLITE_OK) {
        throw AppError(ErrNum::StoreFailure, QStringLiteral("SettingsStore"),
                       QStringLiteral("Settings store %1: %2")
                           .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

// Qt folds a text with a lone surrogate into U+FFFD, which would make names that differ in that
// unit one: fold the well-formed runs between lone surrogates and keep those units as they are.
// A well-formed name folds exactly as it always has, so that it matches the rows of every version.
QString fold(const QString& name) {
    if (name.isValidUtf16()) {
        return name.toCaseFolded();
    }
    QString folded;
    folded.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar unit = name.at(i);
        if (unit.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (unit.isSurrogate()) {
            folded += name.mid(runStart, i - runStart).toCaseFolded();
            folded += unit;
            runStart = i + 1;
        }
    }
    folded += name.mid(runStart).toCaseFolded();
    return folded;
}

void requireName(const QString& name, const char* what) {
    if (name.isEmpty()) {
        throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("SettingsStore"),
                       QStringLiteral("Invalid procedure call or argument: the %1 name is empty.")
                           .arg(QLatin1String(what)));
    }
}

}  // namespace

SettingsStore::SettingsStore(QString path, OpenMode mode) : path_(std::move(path)) {
    const bool readOnly = mode == OpenMode::ReadOnly;
    if (!readOnly) {
        prepareStoreFile(path_, mode == OpenMode::Private);
    }
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw AppError(ErrNum::PathFileAccessError, QStringLiteral("SettingsStore"),
                       QStringLiteral("Settings store: cannot open %1: %2").arg(path_, detail));
    }
    statements_.resize(kStatementCount);
    try {
        sqlite3_busy_timeout(db_, static_cast<int>(kBusyTimeout.count()));
        if (readOnly) {
            // Neither the journal mode nor the schema can change; a file without the schema
            // fails at its first read.
            return;
        }
        enableWal(db_, path_);
        // A password keeper loses nothing on a power cut either; a write costs well under 1 ms.
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        // Every enciphered look-up walks a whole section: 10,000 accounts are several MB, more
        // than SQLite's default page cache, so keep them in memory between walks.
        exec("PRAGMA cache_size=-65536");
        exec(kSchema);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SettingsStore::~SettingsStore() {
    statements_.clear();
    sqlite3_close(db_);
}

void SettingsStore::exec(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString detail = message != nullptr ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        throw AppError(ErrNum::StoreFailure, QStringLiteral("SettingsStore"),
                       QStringLiteral("Settings store %1: %2").arg(path_, detail));
    }
}

SqliteStatement& SettingsStore::statement(int id, const char* sql) const {
    auto& slot = statements_[static_cast<size_t>(id)];
    if (!slot) {
        slot = std::make_unique<SqliteStatement>(db_, sql);
    }
    return *slot;
}

qint64 SettingsStore::sectionId(const QString& app, const QString& section) const {
    StatementUse s(
        statement(kFindSection, "SELECT id FROM sections WHERE app_fold = ?1 AND name_fold = ?2"));
    s->bind(1, fold(app)).bind(2, fold(section));
    return s->step() ? s->integer(0) : 0;
}

qint64 SettingsStore::ensureSection(const QString& app, const QString& section) {
    if (const qint64 id = sectionId(app, section); id != 0) {
        return id;
    }
    StatementUse s(statement(kInsertSection,
                             "INSERT INTO sections(app_fold, name, name_fold) VALUES(?1, ?2, ?3)"));
    s->bind(1, fold(app)).bind(2, section).bind(3, fold(section));
    s->step();
    return sqlite3_last_insert_rowid(db_);
}

QString SettingsStore::GetSetting(const QString& app, const QString& section, const QString& key,
                                  const QString& defaultValue) const {
    StatementUse s(statement(kGetValue,
                             "SELECT e.value FROM entries e JOIN sections s ON s.id = e.section_id"
                             " WHERE s.app_fold = ?1 AND s.name_fold = ?2 AND e.key_fold = ?3"));
    s->bind(1, fold(app)).bind(2, fold(section)).bind(3, fold(key));
    return s->step() ? s->text(0) : defaultValue;
}

void SettingsStore::SaveSetting(const QString& app, const QString& section, const QString& key,
                                const QString& value) {
    requireName(app, "application");
    requireName(section, "section");
    requireName(key, "key");
    Transaction tx(*this);
    const qint64 id = ensureSection(app, section);
    {
        StatementUse s(statement(kUpsertValue,
                                 "INSERT INTO entries(section_id, key, key_fold, value)"
                                 " VALUES(?1, ?2, ?3, ?4) ON CONFLICT(section_id, key_fold)"
                                 " DO UPDATE SET value = excluded.value"));
        s->bind(1, id).bind(2, key).bind(3, fold(key)).bindValue(4, value);
        s->step();
    }
    tx.commit();
}

void SettingsStore::DeleteSetting(const QString& app, const QString& section, const QString& key) {
    StatementUse s(statement(kDeleteKey,
                             "DELETE FROM entries WHERE key_fold = ?3 AND section_id IN"
                             " (SELECT id FROM sections WHERE app_fold = ?1 AND name_fold = ?2)"));
    s->bind(1, fold(app)).bind(2, fold(section)).bind(3, fold(key));
    s->step();
}

void SettingsStore::DeleteSection(const QString& app, const QString& section) {
    StatementUse s(
        statement(kDeleteSection, "DELETE FROM sections WHERE app_fold = ?1 AND name_fold = ?2"));
    s->bind(1, fold(app)).bind(2, fold(section));
    s->step();
}

void SettingsStore::DeleteApplication(const QString& app) {
    StatementUse s(statement(kDeleteApp, "DELETE FROM sections WHERE app_fold = ?1"));
    s->bind(1, fold(app));
    s->step();
}

std::vector<SettingPair> SettingsStore::GetAllSettings(const QString& app,
                                                       const QString& section) const {
    StatementUse s(statement(kListSection,
                             "SELECT e.key, e.value FROM entries e JOIN sections s"
                             " ON s.id = e.section_id WHERE s.app_fold = ?1 AND s.name_fold = ?2"
                             " ORDER BY e.id"));
    s->bind(1, fold(app)).bind(2, fold(section));
    std::vector<SettingPair> pairs;
    while (s->step()) {
        pairs.emplace_back(s->text(0), s->text(1));
    }
    return pairs;
}

void SettingsStore::ForEachKey(const QString& app, const QString& section,
                               const std::function<bool(const QString&)>& visit) const {
    constexpr qint64 kPage = 256;
    qint64 after = 0;
    std::vector<QString> page;
    page.reserve(kPage);
    for (;;) {
        page.clear();
        {
            StatementUse s(statement(kListKeys,
                                     "SELECT e.id, e.key FROM entries e JOIN sections s"
                                     " ON s.id = e.section_id WHERE s.app_fold = ?1"
                                     " AND s.name_fold = ?2 AND e.id > ?3 ORDER BY e.id LIMIT ?4"));
            s->bind(1, fold(app)).bind(2, fold(section)).bind(3, after).bind(4, kPage);
            while (s->step()) {
                after = s->integer(0);
                page.push_back(s->text(1));
            }
        }
        for (const QString& key : page) {
            if (!visit(key)) {
                return;
            }
        }
        if (static_cast<qint64>(page.size()) < kPage) {
            return;
        }
    }
}

QStringList SettingsStore::GetAllSections(const QString& app) const {
    StatementUse s(
        statement(kListSections, "SELECT name FROM sections WHERE app_fold = ?1 ORDER BY id"));
    s->bind(1, fold(app));
    QStringList names;
    while (s->step()) {
        names.append(s->text(0));
    }
    return names;
}

void SettingsStore::onRollback(std::function<void()> fn) {
    if (depth_ > 0) {
        rollbackHandlers_.emplace_back(depth_, std::move(fn));
    }
}

void SettingsStore::begin() {
    if (depth_ == 0) {
        // Take the write lock at once: a deferred transaction that reads first can fail to
        // upgrade when another process writes in between.
        exec("BEGIN IMMEDIATE");
    } else {
        exec(QStringLiteral("SAVEPOINT s%1").arg(depth_).toUtf8().constData());
    }
    ++depth_;
}

void SettingsStore::finish(bool commit) {
    const int level = depth_ - 1;
    if (commit) {
        if (level == 0) {
            try {
                exec("COMMIT");
            } catch (...) {
                finish(false);
                throw;
            }
            depth_ = 0;
            rollbackHandlers_.clear();
        } else {
            exec(QStringLiteral("RELEASE s%1").arg(level).toUtf8().constData());
            depth_ = level;
            for (auto& [handlerDepth, fn] : rollbackHandlers_) {
                if (handlerDepth > level) {
                    handlerDepth = level;
                }
            }
        }
        return;
    }
    depth_ = level;
    try {
        if (level == 0) {
            exec("ROLLBACK");
        } else {
            const QByteArray name = QStringLiteral("s%1").arg(level).toUtf8();
            exec(("ROLLBACK TO " + name).constData());
            exec(("RELEASE " + name).constData());
        }
    } catch (...) {
        // A failed rollback leaves SQLite to undo the transaction itself.
    }
    std::vector<std::function<void()>> fire;
    std::erase_if(rollbackHandlers_, [&](auto& entry) {
        if (entry.first > level) {
            fire.push_back(std::move(entry.second));
            return true;
        }
        return false;
    });
    for (const auto& fn : fire) {
        fn();
    }
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
    store_.begin();
}

SettingsStore::Transaction::~Transaction() {
    if (!done_) {
        try {
            store_.finish(false);
        } catch (...) {
            // Only a rollback handler can throw here, after the rollback is done; a destructor
            // that threw while an error unwinds the stack would end the program.
        }
    }
}

void SettingsStore::Transaction::commit() {
    if (done_) {
        return;
    }
    done_ = true;
    store_.finish(true);
}

}  // namespace platform
