#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "platform/error/AppError.h"
#include "platform/store/SnapshotReader.h"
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
    kListKeysIn,
    kListSections,
    kDataVersion,
    kGetValueById,
    kGetKeyById,
    kInsertPrepared,
    kUpsertPrepared,
    kDeleteRange,
    kBegin,
    kBeginImmediate,
    kCommit,
    kRollback,
    kPageSize,
    kReplacePrepared,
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
-- Lists a section's keys without reading its values: a key is a few hundred bytes, a value of an
-- account several thousand.
CREATE INDEX IF NOT EXISTS entries_keys ON entries(section_id, id, key);
)sql";

constexpr std::chrono::milliseconds kBusyTimeout{10000};
constexpr std::chrono::nanoseconds kBusyPoll{1000000};

// A few MB, in SQLite's form (negative: KiB).
constexpr qint64 kCacheBytes = qint64{4096} * 1024;
constexpr const char* kCacheSize = "PRAGMA cache_size=-4096";

// The longest the write-ahead log stays once it has been copied into the database.
constexpr qint64 kLogLimitBytes = qint64{4} * 1024 * 1024;
// A log that is not made short again while the program idles: from the commit that left it long
// until its truncation, and between tries while other connections still read from it.
constexpr std::chrono::milliseconds kTidyDelay{2000};
constexpr std::chrono::milliseconds kTidyRetry{1000};
constexpr int kTidyTries = 30;
constexpr std::chrono::seconds kTidyOverdue{10};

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
        throwSqliteError(db, QStringLiteral("%1 cannot use its write-ahead log").arg(path));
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

// Counts a statement that streams rows outside a transaction for as long as it lives.
class OpenRead {
public:
    explicit OpenRead(int& count) : count_(count) { ++count_; }
    ~OpenRead() { --count_; }
    OpenRead(const OpenRead&) = delete;
    OpenRead& operator=(const OpenRead&) = delete;

private:
    int& count_;
};

void requireName(const QString& name, const char* what) {
    if (name.isEmpty()) {
        throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("SettingsStore"),
                       QStringLiteral("Invalid procedure call or argument: the %1 name is empty.")
                           .arg(QLatin1String(what)));
    }
}

}  // namespace

SettingsStore::SettingsStore(QString path, OpenMode mode)
    : path_(std::move(path)), pathBytes_(QFile::encodeName(path_)) {
    const bool readOnly = mode == OpenMode::ReadOnly;
    if (!readOnly) {
        prepareStoreFile(path_, mode == OpenMode::Private);
    }
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(pathBytes_.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw AppError(ErrNum::PathFileAccessError, QStringLiteral("SettingsStore"),
                       QStringLiteral("Settings store: cannot open %1: %2").arg(path_, detail));
    }
    statements_.resize(kStatementCount);
    try {
        sqlite3_busy_handler(db_, &SettingsStore::busyWait, this);
        if (readOnly) {
            // Neither the journal mode nor the schema can change; a file without the schema
            // fails at its first read.
            return;
        }
        // Taken by a new file only. An account's value (about 9 KB) then fits within a page
        // beside others instead of spilling over three: saving or reading every account goes
        // through far fewer pages and calls.
        // Closing copies the log into the file SQLite opened and deletes the side files by name,
        // which, once another program has put a file in its place, are the new file's: the
        // destructor allows it only while the file at the path is still ours.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        exec("PRAGMA page_size=65536");
        enableWal(db_, path_);
        // A password keeper loses nothing on a power cut either; a write costs well under 1 ms.
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        // A section is read in one pass from the start, which a few MB of pages serve as well
        // as a cache that would hold the whole section and stay that large.
        exec(kCacheSize);
        exec(kSchema);
        // SQLite truncates the log to this length each time it starts it again.
        exec(QStringLiteral("PRAGMA journal_size_limit=%1")
                 .arg(kLogLimitBytes)
                 .toUtf8()
                 .constData());
        if (StatementUse pageSize(statement(kPageSize, "PRAGMA page_size")); pageSize->step()) {
            checkpointFrames_ = std::max<qint64>(1, kLogLimitBytes / pageSize->integer(0));
        }
        sqlite3_wal_hook(db_, &SettingsStore::logCommitted, this);
        watchFiles();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SettingsStore::~SettingsStore() {
    tidyTimer_.reset();
    if (db_ == nullptr) {
        return;
    }
    if (watching_ && fileLoss()) {
        closeWithoutWriting();
        removeOwnSideFiles();
        return;
    }
    spareReaders_.clear();
    if (logLong_) {
        TidyLog();
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    statements_.clear();
    sqlite3_close(db_);
}

std::optional<SettingsStore::FileId> SettingsStore::fileIdAt(const QByteArray& path,
                                                             bool followLink) {
    struct stat info {};
    if ((followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0) {
        return std::nullopt;
    }
    return FileId{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

void SettingsStore::watchFiles() {
    const auto file = fileIdAt(pathBytes_, true);
    if (!file) {
        return;
    }
    file_ = *file;
    // SQLite keeps them beside the file a link leads to. Both exist once the log is in use, and
    // keep their names while this connection is open.
    const QByteArray opened(sqlite3_db_filename(db_, "main"));
    for (const QByteArray& side : {opened + "-wal", opened + "-shm"}) {
        if (const auto id = fileIdAt(side, false)) {
            sideFiles_.emplace_back(side, *id);
        }
    }
    struct stat log {};
    logEmptyAtOpen_ = ::lstat((opened + "-wal").constData(), &log) == 0 && log.st_size == 0;
    watching_ = true;
}

void SettingsStore::CloseLeavingFileAsFound() {
    if (db_ == nullptr) {
        return;
    }
    const bool ours = !watching_ || !fileLoss();
    closeWithoutWriting();
    if (ours && logEmptyAtOpen_) {
        removeOwnSideFiles();
    }
    lost_.emplace(ErrNum::StoreFailure, QStringLiteral("SettingsStore"),
                  QStringLiteral("Settings store: %1 is closed.").arg(path_));
}

std::optional<FileLoss> SettingsStore::fileLoss() const {
    struct stat info {};
    if (::stat(pathBytes_.constData(), &info) != 0) {
        // A folder that cannot be searched says nothing about the file.
        if (errno == ENOENT || errno == ENOTDIR) {
            return FileLoss::Removed;
        }
        return std::nullopt;
    }
    if (FileId{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)} == file_) {
        return std::nullopt;
    }
    return FileLoss::Replaced;
}

void SettingsStore::checkFile() const {
    if (lost_) {
        throw *lost_;
    }
    // Inside a transaction, or while a statement streams rows, SQLite reads the state it began
    // on; what it writes meets the check at the commit.
    if (!watching_ || depth_ > 0 || openReads_ > 0) {
        return;
    }
    if (const auto loss = fileLoss()) {
        loseFile(*loss);
    }
}

void SettingsStore::loseFile(FileLoss loss) const {
    if (!lost_) {
        closeWithoutWriting();
        removeOwnSideFiles();
        lost_.emplace(ErrNum::StoreFileLost, QStringLiteral("SettingsStore"),
                      StoreFileLostText(path_, loss));
        if (fileLost_) {
            fileLost_(*lost_);
        }
    }
    throw *lost_;
}

void SettingsStore::closeWithoutWriting() const {
    tidyTimer_.reset();
    spareReaders_.clear();
    for (auto& kept : statements_) {
        kept.reset();
    }
    // Set at the open: nothing is copied into the file, and the side files stay.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsStore::removeOwnSideFiles() const {
    // Left at the path, the old file's log would be read into the file there now (or into the
    // next new store) as if it were that file's.
    for (const auto& [name, id] : sideFiles_) {
        if (fileIdAt(name, false) == id) {
            ::unlink(name.constData());
        }
    }
}

int SettingsStore::logCommitted(void* store, sqlite3* /*db*/, const char* /*name*/,
                                int frames) noexcept {
    // Called inside SQLite's commit: nothing that can throw, and no work; what the length of the
    // log asks for is done once the commit has returned (afterWrite).
    auto* self = static_cast<SettingsStore*>(store);
    if (frames >= self->checkpointFrames_) {
        self->logLong_ = true;
    }
    return SQLITE_OK;
}

int SettingsStore::busyWait(void* store, int tries) noexcept {
    // Called inside SQLite: only C calls and arithmetic here, nothing that can throw.
    auto* self = static_cast<SettingsStore*>(store);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) {
        self->busySince_ = now;
    }
    if (now - self->busySince_ >= kBusyTimeout) {
        return 0;
    }
    // Asked again every millisecond: other processes that write back to back leave the lock free
    // for a few milliseconds at a time, which a wait that grows to a tenth of a second keeps
    // missing, until it gives up.
    const timespec pause{0, kBusyPoll.count()};
    ::nanosleep(&pause, nullptr);
    return 1;
}

void SettingsStore::afterWrite() {
    if (!logLong_ || depth_ > 0) {
        return;
    }
    // With an event loop on this thread, the log is copied and truncated a moment later, while
    // the program idles, so that the save the user waits for does not wait for the copy too.
    // Without one (a tool), it is copied at once, as SQLite's own automatic copy does it, waiting
    // for no one.
    if (QCoreApplication::instance() == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        logLong_ = false;
        return;
    }
    if (!tidyTimer_) {
        tidyTimer_ = std::make_unique<QTimer>();
        tidyTimer_->setSingleShot(true);
        QObject::connect(tidyTimer_.get(), &QTimer::timeout, [this] {
            if (!TidyLog() && ++tidyTries_ < kTidyTries) {
                tidyTimer_->start(kTidyRetry);
            }
        });
    }
    // Counted from the first such commit: small writes that keep coming (the command channel's,
    // twice a second) must not put the truncation off.
    const auto now = std::chrono::steady_clock::now();
    if (!tidyTimer_->isActive()) {
        tidyTries_ = 0;
        tidyPlanned_ = now;
        tidyTimer_->start(kTidyDelay);
    } else if (now - tidyPlanned_ > kTidyOverdue) {
        // The event loop has not run for a while (a long task, or a program that never runs it):
        // the log is not left to grow meanwhile.
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        tidyPlanned_ = now;
    }
}

bool SettingsStore::TidyLog() {
    // A copy into a file that another program has replaced would write into the old one; the
    // next use of the store tells of it.
    if (depth_ > 0 || db_ == nullptr || (watching_ && fileLoss())) {
        return false;
    }
    // Copies the log and truncates it. The truncation waits for every reader of the log: tried
    // without waiting, so that neither this program nor another one's writers wait for it; what
    // can be copied meanwhile is copied all the same.
    sqlite3_busy_handler(db_, nullptr, nullptr);
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(db_, &SettingsStore::busyWait, this);
    if (rc == SQLITE_OK) {
        logLong_ = false;
        return true;
    }
    return false;
}

void SettingsStore::exec(const char* sql) const {
    checkFile();
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throwSqliteError(db_, path_);
    }
}

SqliteStatement& SettingsStore::statement(int id, const char* sql) const {
    checkFile();
    auto& slot = statements_[static_cast<size_t>(id)];
    if (!slot) {
        slot = std::make_unique<SqliteStatement>(db_, sql, &damage_);
    }
    return *slot;
}

void SettingsStore::run(int id, const char* sql) const {
    StatementUse s(statement(id, sql));
    s->step();
}

qint64 SettingsStore::SectionId(const QString& app, const QString& section) const {
    StatementUse s(
        statement(kFindSection, "SELECT id FROM sections WHERE app_fold = ?1 AND name_fold = ?2"));
    s->bind(1, fold(app)).bind(2, fold(section));
    return s->step() ? s->integer(0) : 0;
}

qint64 SettingsStore::insertSection(const QString& app, const QString& section) {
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
    // Inside a group one statement lands whole by itself, and only a new section makes two; alone,
    // a transaction of its own is also the quicker write.
    std::optional<Transaction> tx;
    if (!inTransaction()) {
        tx.emplace(*this);
    }
    qint64 id = SectionId(app, section);
    if (id == 0) {
        if (!tx) {
            tx.emplace(*this);
        }
        id = insertSection(app, section);
    }
    qint64 entryId = 0;
    {
        StatementUse s(statement(kUpsertValue,
                                 "INSERT INTO entries(section_id, key, key_fold, value)"
                                 " VALUES(?1, ?2, ?3, ?4) ON CONFLICT(section_id, key_fold)"
                                 " DO UPDATE SET value = excluded.value RETURNING id"));
        s->bind(1, id).bind(2, key).bind(3, fold(key)).bindValue(4, value);
        s->step();
        entryId = s->integer(0);
    }
    if (tx) {
        tx->commit();
    }
    for (Observer* observer : observers_) {
        observer->keyWritten(id, entryId, key);
    }
}

void SettingsStore::DeleteSetting(const QString& app, const QString& section, const QString& key) {
    std::vector<std::pair<qint64, qint64>> removed;
    {
        StatementUse s(statement(kDeleteKey,
                                 "DELETE FROM entries WHERE key_fold = ?3 AND section_id IN"
                                 " (SELECT id FROM sections WHERE app_fold = ?1 AND name_fold = ?2)"
                                 " RETURNING section_id, id"));
        s->bind(1, fold(app)).bind(2, fold(section)).bind(3, fold(key));
        while (s->step()) {
            removed.emplace_back(s->integer(0), s->integer(1));
        }
    }
    afterWrite();
    notifyRemovedKeys(removed);
}

void SettingsStore::notifyRemovedKeys(const std::vector<std::pair<qint64, qint64>>& removed) {
    for (const auto& [sectionId, entryId] : removed) {
        for (Observer* observer : observers_) {
            observer->keyRemoved(sectionId, entryId);
        }
    }
}

SettingsStore::PreparedEntry SettingsStore::PrepareEntry(const QString& key, const QString& value) {
    requireName(key, "key");
    return {key, StoredBytes::name(key), StoredBytes::name(fold(key)), StoredBytes::value(value)};
}

qint64 SettingsStore::EnsureSection(const QString& app, const QString& section) {
    requireName(app, "application");
    requireName(section, "section");
    const qint64 id = SectionId(app, section);
    return id != 0 ? id : insertSection(app, section);
}

void SettingsStore::WriteEntry(qint64 sectionId, const PreparedEntry& entry) {
    // A new name nearly always is new to the section too.
    if (AddEntry(sectionId, entry)) {
        return;
    }
    qint64 entryId = 0;
    {
        StatementUse s(
            statement(kUpsertPrepared,
                      "UPDATE entries SET value = ?3 WHERE section_id = ?1 AND key_fold = ?2"
                      " RETURNING id"));
        s->bind(1, sectionId).bind(2, entry.foldedKey).bind(3, entry.value);
        if (!s->step()) {
            throwSqliteError(db_, QStringLiteral("an entry was neither added nor found"));
        }
        entryId = s->integer(0);
    }
    entryWritten(entry);
    for (Observer* observer : observers_) {
        observer->keyWritten(sectionId, entryId, entry.key);
    }
}

bool SettingsStore::AddEntry(qint64 sectionId, const PreparedEntry& entry) {
    qint64 entryId = 0;
    {
        // A plain insert: RETURNING makes SQLite keep the rows apart, which doubles the cost of a
        // large batch.
        StatementUse s(
            statement(kInsertPrepared,
                      "INSERT INTO entries(section_id, key, key_fold, value)"
                      " VALUES(?1, ?2, ?3, ?4) ON CONFLICT(section_id, key_fold) DO NOTHING"));
        s->bind(1, sectionId).bind(2, entry.keyBytes).bind(3, entry.foldedKey).bind(4, entry.value);
        s->step();
        if (sqlite3_changes(db_) != 1) {
            return false;
        }
        entryId = sqlite3_last_insert_rowid(db_);
    }
    entryWritten(entry);
    for (Observer* observer : observers_) {
        observer->keyWritten(sectionId, entryId, entry.key);
    }
    return true;
}

bool SettingsStore::ReplaceEntry(qint64 sectionId, qint64 entryId, const PreparedEntry& entry) {
    {
        StatementUse s(statement(kReplacePrepared,
                                 "UPDATE OR IGNORE entries SET key = ?3, key_fold = ?4, value = ?5"
                                 " WHERE section_id = ?1 AND id = ?2"));
        s->bind(1, sectionId)
            .bind(2, entryId)
            .bind(3, entry.keyBytes)
            .bind(4, entry.foldedKey)
            .bind(5, entry.value);
        s->step();
        if (sqlite3_changes(db_) != 1) {
            return false;
        }
    }
    entryWritten(entry);
    for (Observer* observer : observers_) {
        observer->keyRemoved(sectionId, entryId);
        observer->keyWritten(sectionId, entryId, entry.key);
    }
    return true;
}

void SettingsStore::entryWritten(const PreparedEntry& entry) {
    if (depth_ > 0) {
        writeback_.written(db_, entry.keyBytes.bytes().size() + entry.foldedKey.bytes().size() +
                                    entry.value.bytes().size());
    }
}

void SettingsStore::RemoveEntries(qint64 sectionId, qint64 firstEntryId, qint64 lastEntryId) {
    std::vector<std::pair<qint64, qint64>> removed;
    {
        StatementUse s(
            statement(kDeleteRange,
                      "DELETE FROM entries WHERE section_id = ?1 AND id BETWEEN ?2 AND ?3"
                      " RETURNING id"));
        s->bind(1, sectionId).bind(2, firstEntryId).bind(3, lastEntryId);
        while (s->step()) {
            removed.emplace_back(sectionId, s->integer(0));
        }
    }
    notifyRemovedKeys(removed);
}

void SettingsStore::DeleteSection(const QString& app, const QString& section) {
    std::vector<qint64> removed;
    {
        StatementUse s(
            statement(kDeleteSection,
                      "DELETE FROM sections WHERE app_fold = ?1 AND name_fold = ?2 RETURNING id"));
        s->bind(1, fold(app)).bind(2, fold(section));
        while (s->step()) {
            removed.push_back(s->integer(0));
        }
    }
    afterWrite();
    notifyRemovedSections(removed);
}

void SettingsStore::DeleteApplication(const QString& app) {
    std::vector<qint64> removed;
    {
        StatementUse s(
            statement(kDeleteApp, "DELETE FROM sections WHERE app_fold = ?1 RETURNING id"));
        s->bind(1, fold(app));
        while (s->step()) {
            removed.push_back(s->integer(0));
        }
    }
    afterWrite();
    notifyRemovedSections(removed);
}

void SettingsStore::notifyRemovedSections(const std::vector<qint64>& ids) {
    for (const qint64 id : ids) {
        for (Observer* observer : observers_) {
            observer->sectionRemoved(id);
        }
    }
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

void SettingsStore::ForEachEntry(const QString& app, const QString& section,
                                 const std::function<bool(const StoredEntry&)>& visit) const {
    const qint64 id = SectionId(app, section);
    if (id == 0) {
        return;
    }
    // A statement of its own, so that `visit` may use every other one.
    SqliteStatement s(db_, "SELECT id, key, value FROM entries WHERE section_id = ?1 ORDER BY id",
                      &damage_);
    const OpenRead reading(openReads_);
    s.bind(1, id);
    StoredEntry entry;
    while (s.step()) {
        entry.id = s.integer(0);
        entry.key = s.text(1);
        entry.value = s.text(2);
        if (!visit(entry)) {
            break;
        }
    }
    s.reset();
}

void SettingsStore::ForEachKeyIn(
    qint64 sectionId, const std::function<void(qint64 entryId, const QString& key)>& visit) const {
    StatementUse s(
        statement(kListKeysIn, "SELECT id, key FROM entries WHERE section_id = ?1 ORDER BY id"));
    const OpenRead reading(openReads_);
    s->bind(1, sectionId);
    while (s->step()) {
        visit(s->integer(0), s->text(1));
    }
}

void SettingsStore::ForEachValueIn(
    qint64 sectionId, qint64 lastEntryId,
    const std::function<bool(qint64 entryId, StoredBytes value)>& visit) const {
    checkFile();
    // A statement of its own, so that `visit` may use every other one.
    SqliteStatement s(
        db_, "SELECT id, value FROM entries WHERE section_id = ?1 AND id <= ?2 ORDER BY id",
        &damage_);
    const OpenRead reading(openReads_);
    StatementUse use(s);
    s.bind(1, sectionId).bind(2, lastEntryId);
    while (s.step()) {
        if (!visit(s.integer(0), s.bytes(1))) {
            break;
        }
    }
}

QString SettingsStore::GetKey(qint64 entryId) const {
    StatementUse s(statement(kGetKeyById, "SELECT key FROM entries WHERE id = ?1"));
    s->bind(1, entryId);
    return s->step() ? s->text(0) : QString();
}

QString SettingsStore::GetValue(qint64 entryId, const QString& defaultValue) const {
    StatementUse s(statement(kGetValueById, "SELECT value FROM entries WHERE id = ?1"));
    s->bind(1, entryId);
    return s->step() ? s->text(0) : defaultValue;
}

qint64 SettingsStore::DataVersion() const {
    StatementUse s(statement(kDataVersion, "PRAGMA data_version"));
    return s->step() ? s->integer(0) : 0;
}

void SettingsStore::addObserver(Observer* observer) {
    observers_.push_back(observer);
}

void SettingsStore::removeObserver(Observer* observer) {
    std::erase(observers_, observer);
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

void SettingsStore::begin(bool forReading) {
    if (depth_ == 0) {
        checkFile();
        // Take the write lock at once: a deferred transaction that reads first can fail to
        // upgrade when another process writes in between. A store opened for reading cannot
        // take it, and needs it for nothing.
        if (forReading || sqlite3_db_readonly(db_, "main") == 1) {
            run(kBegin, "BEGIN");
        } else {
            run(kBeginImmediate, "BEGIN IMMEDIATE");
        }
    } else {
        exec(QStringLiteral("SAVEPOINT s%1").arg(depth_).toUtf8().constData());
    }
    ++depth_;
}

void SettingsStore::finish(bool commit) {
    const int level = depth_ - 1;
    if (commit) {
        if (level == 0) {
            // A commit into a file another program has replaced or removed would be lost with
            // it, and its log would reach the file there now.
            if (const auto loss = watching_ ? fileLoss() : std::nullopt) {
                try {
                    loseFile(*loss);
                } catch (const AppError&) {
                    finish(false);
                    throw;
                }
            }
            try {
                run(kCommit, "COMMIT");
            } catch (...) {
                finish(false);
                throw;
            }
            writeback_.finished();
            depth_ = 0;
            rollbackHandlers_.clear();
            afterWrite();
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
            writeback_.finished();
            run(kRollback, "ROLLBACK");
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
    std::reverse(fire.begin(), fire.end());
    for (const auto& fn : fire) {
        fn();
    }
}

SettingsStore::LargerCache::LargerCache(SettingsStore& store, qint64 bytes) : store_(store) {
    if (bytes > kCacheBytes) {
        store_.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(bytes / 1024).toUtf8().constData());
        larger_ = true;
    }
}

SettingsStore::LargerCache::~LargerCache() {
    if (larger_) {
        try {
            store_.exec(kCacheSize);
        } catch (...) {
            // A cache that stays larger costs memory only, until the store is closed.
        }
    }
}

SettingsStore::Transaction::Transaction(SettingsStore& store, bool forReading) : store_(store) {
    store_.begin(forReading);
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
