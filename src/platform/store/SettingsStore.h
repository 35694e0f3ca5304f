#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/error/AppError.h"
#include "platform/store/LogWriteback.h"
#include "platform/store/StoreFileLost.h"
#include "platform/store/StoredText.h"

class QTimer;
struct sqlite3;

namespace platform {

class SnapshotReader;
class SqliteStatement;

using SettingPair = std::pair<QString, QString>;

// One entry as a walk over its section meets it: its number (see SettingsStore::SectionId), its
// key and its value.
struct StoredEntry {
    qint64 id = 0;
    QString key;
    QString value;
};

// The persistent settings store: text values addressed by application, section and key.
// Names keep the spelling of their first write and match without regard to case; listings come
// in insertion order. Every read goes to the database, so writes of another process are seen.
// Failures raise AppError.
class SettingsStore {
public:
    // Private: one person's store. A missing one is created with a private folder and file; an
    // existing one, or the file a link leads to, must belong to the user, and before anything is
    // read it is made private: the file and SQLite's side files 0600, their folder 0700.
    // Shared: creates a missing store as Private does, but uses an existing one as it is (the
    // machine-wide store, which every user reads).
    // ReadOnly: opens an existing store for reading only and creates nothing; a missing file
    // raises, and so does every write.
    enum class OpenMode { Private, Shared, ReadOnly };

    explicit SettingsStore(QString path, OpenMode mode = OpenMode::Private);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const QString& path() const { return path_; }

    QString GetSetting(const QString& app, const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // Refuses an empty section or key.
    void SaveSetting(const QString& app, const QString& section, const QString& key,
                     const QString& value);
    // Deleting what is not there is no error.
    void DeleteSetting(const QString& app, const QString& section, const QString& key);
    void DeleteSection(const QString& app, const QString& section);
    void DeleteApplication(const QString& app);

    // Every key of the section with its value; empty for an absent or empty section.
    std::vector<SettingPair> GetAllSettings(const QString& app, const QString& section) const;
    // Streams the entries of a section in listing order until `visit` answers false: one
    // statement, so one snapshot of the store, and one entry in memory at a time. `visit` may
    // read the store but must not change it.
    void ForEachEntry(const QString& app, const QString& section,
                      const std::function<bool(const StoredEntry&)>& visit) const;
    // Walks the keys of a section in listing order until `visit` answers false. It reads a
    // page at a time and holds no statement open while `visit` runs, so `visit` may use the
    // store; a walk over a large section allocates no more than a page.
    void ForEachKey(const QString& app, const QString& section,
                    const std::function<bool(const QString&)>& visit) const;
    // Every section of the application, in the order they were created.
    QStringList GetAllSections(const QString& app) const;

    // A group of changes that lands whole or not at all. Transactions nest; only the outermost
    // commit makes the group durable. Destroying an uncommitted one rolls it back.
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store) : Transaction(store, false) {}
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    protected:
        Transaction(SettingsStore& store, bool forReading);

    private:
        SettingsStore& store_;
        bool done_ = false;
    };

    // One state of the store for several reads, which takes no lock that keeps other processes
    // from writing meanwhile (what they write is not seen here). Outermost, the state is the one
    // of its first read. A write inside it waits for the lock then, and fails once another
    // process has written since that first read. Nested in a transaction, it is one.
    class ReadTransaction : public Transaction {
    public:
        explicit ReadTransaction(SettingsStore& store) : Transaction(store, true) {}
    };

    // A cache of at least `bytes` for one large group of writes, while it lives; then the usual
    // few MB again, which lets the pages beyond them go. A group that rewrites many names
    // changes the pages of their index in random order, and a cache smaller than that index
    // writes each of them out again and again.
    class LargerCache {
    public:
        LargerCache(SettingsStore& store, qint64 bytes);
        ~LargerCache();
        LargerCache(const LargerCache&) = delete;
        LargerCache& operator=(const LargerCache&) = delete;

    private:
        SettingsStore& store_;
        bool larger_ = false;
    };

    bool inTransaction() const { return depth_ > 0; }
    // Runs `fn` once if the innermost transaction now open, or one around it, is rolled back, so
    // that state derived from its writes can be dropped; never once they are committed. Outside a
    // transaction nothing is registered. Handlers run in the reverse order of their registration,
    // so that each undoes its change on the state the later ones left.
    void onRollback(std::function<void()> fn);

    // ---- For what remembers the keys of sections between reads ----
    // The number of a section, which stays the same for as long as the section exists and is
    // never used again once it is deleted; 0 when there is no such section. Entry numbers grow in
    // listing order and are not given to another entry once their own is deleted; ReplaceEntry
    // alone gives an entry's number a new name.
    qint64 SectionId(const QString& app, const QString& section) const;
    // Every key of a section with its entry number, in listing order, in one statement.
    void ForEachKeyIn(qint64 sectionId,
                      const std::function<void(qint64 entryId, const QString& key)>& visit) const;
    // Streams the stored values of a section's entries numbered up to `lastEntryId`, in listing
    // order and in one statement, until `visit` answers false. The values come as bytes, for
    // other threads to turn into text. `visit` may read the store but must not change it.
    void ForEachValueIn(qint64 sectionId, qint64 lastEntryId,
                        const std::function<bool(qint64 entryId, StoredBytes value)>& visit) const;
    // The key of an entry by its number, spelt as stored; "" when there is no such entry.
    QString GetKey(qint64 entryId) const;
    // The value of an entry by its number, or `defaultValue` when there is no such entry.
    QString GetValue(qint64 entryId, const QString& defaultValue = QString()) const;
    // Changes whenever another connection to the store, in this process or another, has
    // committed a change since the last call. Inside a transaction it answers for the snapshot
    // the transaction reads.
    qint64 DataVersion() const;

    // ---- For writing many entries of one section at once ----
    // One entry in the form the store binds, made on any thread, so that a batch of writes costs
    // the writing thread little more than the database's own work.
    struct PreparedEntry {
        QString key;
        StoredBytes keyBytes;
        StoredBytes foldedKey;
        StoredBytes value;
    };
    // Safe on any thread. Refuses an empty key, as SaveSetting does.
    static PreparedEntry PrepareEntry(const QString& key, const QString& value);
    // The number of the section, which is created when missing. Refuses empty names.
    qint64 EnsureSection(const QString& app, const QString& section);
    // SaveSetting of one prepared entry in the section numbered `sectionId`.
    void WriteEntry(qint64 sectionId, const PreparedEntry& entry);
    // WriteEntry of a name the section does not hold yet; false, leaving the section as it was,
    // when it holds one that matches it.
    bool AddEntry(qint64 sectionId, const PreparedEntry& entry);
    // Gives the entry numbered `entryId` the name and value of `entry`, in its place in the
    // listing, as if it were removed and `entry` written there; false, leaving the section as it
    // was, when another of its entries holds a name that matches, or there is no such entry.
    bool ReplaceEntry(qint64 sectionId, qint64 entryId, const PreparedEntry& entry);
    // Deletes every entry of the section numbered from `firstEntryId` to `lastEntryId`, in one
    // statement.
    void RemoveEntries(qint64 sectionId, qint64 firstEntryId, qint64 lastEntryId);

    // Told of every change this object makes, as it makes it, also inside transactions that are
    // later rolled back (see onRollback). Observers must not use the store from these calls.
    class Observer {
    public:
        virtual ~Observer() = default;
        // An entry was written: a new one, or a new value under an existing entry number.
        virtual void keyWritten(qint64 sectionId, qint64 entryId, const QString& key) = 0;
        virtual void keyRemoved(qint64 sectionId, qint64 entryId) = 0;
        // The section went with all its entries.
        virtual void sectionRemoved(qint64 sectionId) = 0;
    };
    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);

    // ---- The write-ahead log ----
    // A commit that leaves the log long has it copied into the database and truncated: with an
    // event loop on this object's thread, a little while after the last such commit, as soon as
    // no connection reads from the log any more (retried for a while); without one, copied at
    // once, and the file keeps its length until SQLite starts the log again (which truncates it
    // to a few MB). This copies and truncates at once, without waiting: false when a transaction
    // is open here, or another connection still reads from the log or writes.
    bool TidyLog();

    // ---- The file ----
    // Another program may replace the store's file (a backup put back, a sync) or remove it while
    // it is open, and SQLite would go on writing to the file it opened. Before each transaction,
    // each read or write outside one and each commit, the store makes sure that the file at its
    // path is still the one it opened. When it is not, it closes its connection without writing
    // anything more to the old file, takes the old file's log and index away from the path (so
    // that they never join the file there now), calls the handler once and raises AppError
    // (ErrNum::StoreFileLost) from that use and every later one. The handler may use the store:
    // it raises the same error.
    using FileLostHandler = std::function<void(const AppError&)>;
    void setFileLostHandler(FileLostHandler handler) { fileLost_ = std::move(handler); }

    // The description of the first failure that found the file damaged, if one did.
    [[nodiscard]] const std::optional<QString>& FoundDamaged() const { return damage_; }
    // Closes the store without copying what this run wrote into the file (for a file found
    // damaged). When the log was empty at the open, this run's log and index go too, which
    // leaves the file and its side files exactly as they were found. Every later use raises.
    void CloseLeavingFileAsFound();

private:
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileId&) const = default;
    };
    // The ones of the file at `path` (a link followed or not); nothing when there is none.
    static std::optional<FileId> fileIdAt(const QByteArray& path, bool followLink);
    void watchFiles();
    // What has become of the open file, when the file at the path is not it.
    std::optional<FileLoss> fileLoss() const;
    // Raises once the file is lost, or when it is found lost now (see setFileLostHandler).
    void checkFile() const;
    [[noreturn]] void loseFile(FileLoss loss) const;
    // Closes the connection, which then copies nothing into the file and deletes no side file.
    void closeWithoutWriting() const;
    void removeOwnSideFiles() const;

    void exec(const char* sql) const;
    SqliteStatement& statement(int id, const char* sql) const;
    // Runs a kept statement that takes no arguments and gives no rows.
    void run(int id, const char* sql) const;
    qint64 insertSection(const QString& app, const QString& section);
    void notifyRemovedSections(const std::vector<qint64>& ids);
    void notifyRemovedKeys(const std::vector<std::pair<qint64, qint64>>& removed);
    void begin(bool forReading);
    void finish(bool commit);
    // SQLite's call after every commit, with the length of the log.
    static int logCommitted(void* store, sqlite3* db, const char* name, int frames) noexcept;
    // SQLite's call while another connection holds a lock this one needs: true to try again.
    static int busyWait(void* store, int tries) noexcept;
    // After a change has landed: plans the log's truncation when the change left it long.
    void afterWrite();
    // A prepared entry went into the open transaction.
    void entryWritten(const PreparedEntry& entry);

    QString path_;
    // Log frames from which a commit has the log copied into the database.
    qint64 checkpointFrames_ = 1000;
    // A commit left the log longer than it stays; not yet copied or truncated.
    bool logLong_ = false;
    std::chrono::steady_clock::time_point busySince_;
    int tidyTries_ = 0;
    std::chrono::steady_clock::time_point tidyPlanned_;
    mutable std::unique_ptr<QTimer> tidyTimer_;
    // A read that finds the file lost closes the connection as a write does.
    mutable sqlite3* db_ = nullptr;
    LogWriteback writeback_;
    mutable std::vector<std::unique_ptr<SqliteStatement>> statements_;
    int depth_ = 0;
    // Each handler with the nesting depth of the transaction whose rollback undoes its cause.
    std::vector<std::pair<int, std::function<void()>>> rollbackHandlers_;
    std::vector<Observer*> observers_;
    // The connections SharedSnapshot reads through, open between its snapshots.
    friend class SharedSnapshot;
    mutable std::vector<std::unique_ptr<SnapshotReader>> spareReaders_;

    QByteArray pathBytes_;
    bool watching_ = false;
    FileId file_;
    // SQLite's side files as this connection made or found them, by name.
    std::vector<std::pair<QByteArray, FileId>> sideFiles_;
    // Whether the log held nothing when the store opened: then all it holds is this run's.
    bool logEmptyAtOpen_ = false;
    // Statements that stream rows outside a transaction, and so read one state of the file.
    mutable int openReads_ = 0;
    mutable std::optional<AppError> lost_;
    mutable std::optional<QString> damage_;
    FileLostHandler fileLost_;
};

// Where the per-user store lives: $ARKELO_STORE, else $XDG_CONFIG_HOME/arkelo/settings.sqlite
// (~/.config when unset).
QString defaultStorePath();
// The machine-wide store: $ARKELO_MACHINE_STORE, else /var/lib/arkelo/machine.sqlite.
QString defaultMachineStorePath();

}  // namespace platform
