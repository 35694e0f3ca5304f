// A long write-ahead log is copied into the database while the store stays open, so that the
// log does not grow for as long as the program runs, and is made short again once no one reads
// from it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>

#include "TestSupport.h"

namespace {

using platform::SettingsStore;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");
constexpr int kEntries = 1500;
// 1500 entries of 4000 characters each come to 6,000,000 characters, and the first test expects
// the database file itself to grow to at least that many bytes.
constexpr qint64 kWritten = qint64(kEntries) * 4000;

// 4 MiB is 4,194,304 bytes: one long commit must push the log past it, and tidying must bring the
// log back to this size or less.
constexpr qint64 kLogLimit = qint64{4} * 1024 * 1024;

// Writes every entry in one transaction, so a single commit puts all of them into the log at once;
// round shifts the letter each value repeats, so a later round rewrites every value with a
// different one.
void writeLongLog(SettingsStore& store, int round = 0) {
    SettingsStore::Transaction tx(store);
    for (int i = 0; i < kEntries; ++i) {
        // Key ki holds the letter (i + round) mod 26 counted from 'a': for k27 in round 0 that is
        // 27 mod 26 = 1, so 'b'.
        store.SaveSetting(kApp, kSection, QStringLiteral("k%1").arg(i),
                          QString(4000, QChar(u'a' + (i + round) % 26)));
    }
    tx.commit();
}

qint64 logSize(const TempStore& temp) {
    // SQLite keeps the write-ahead log beside the database, under the same name plus "-wal";
    // QFileInfo gives 0 for a file that does not exist.
    return QFileInfo(temp.path() + QStringLiteral("-wal")).size();
}

TEST(StoreCheckpoint, ALongLogReachesTheDatabaseWhileTheStoreStaysOpen) {
    TempStore temp;
    SettingsStore& store = *temp.store;
    writeLongLog(store);
    // The copy into the database may land after the commit returns, so the size is polled for up
    // to 20 seconds instead of being checked once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (QFileInfo(temp.path()).size() < kWritten &&
           std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(10);
    }
    EXPECT_GE(QFileInfo(temp.path()).size(), kWritten);

    // A second store on the same path must see all 1500 entries and the right letter for k27.
    const SettingsStore other(temp.path());
    EXPECT_EQ(other.GetAllSettings(kApp, kSection).size(), std::size_t(kEntries));
    EXPECT_EQ(other.GetSetting(kApp, kSection, QStringLiteral("k27")), QString(4000, QChar(u'b')));
}

TEST(StoreCheckpoint, TheLogIsTruncatedOnceNoOtherConnectionReadsFromIt) {
    TempStore temp;
    SettingsStore& store = *temp.store;
    writeLongLog(store);
    ASSERT_GT(logSize(temp), kLogLimit) << "a long commit leaves a long log file";

    // Another connection reading the state the log holds keeps it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(temp.path()).constData(), &reader), SQLITE_OK);
    // BEGIN and then a read open a snapshot on this separate connection, and the snapshot stays
    // held until COMMIT.
    ASSERT_EQ(
        sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM entries", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Round 1 rewrites every value while the snapshot is held, so k0 becomes 'b', because (0 + 1)
    // mod 26 = 1.
    writeLongLog(store, 1);
    // While the snapshot is open, TidyLog reports false, and the store's own connection still
    // reads its newest write.
    EXPECT_FALSE(store.TidyLog());
    EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("k0")), QString(4000, QChar(u'b')));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    // Once the read has ended and the connection is closed, TidyLog succeeds and the log is 4 MiB
    // or less.
    EXPECT_TRUE(store.TidyLog());
    EXPECT_LE(logSize(temp), kLogLimit);
    const SettingsStore other(temp.path());
    EXPECT_EQ(other.GetSetting(kApp, kSection, QStringLiteral("k0")), QString(4000, QChar(u'b')));
    EXPECT_EQ(other.GetAllSettings(kApp, kSection).size(), std::size_t(kEntries));
}

TEST(StoreCheckpoint, AnIdleProgramTruncatesTheLogByItself) {
    // QCoreApplication keeps references to argc and argv, so they are static to outlive it. The
    // application is static because only one may exist in a process, and a repeated run reuses it.
    static int argc = 1;
    static char name[] = "settings_store_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    TempStore temp;
    writeLongLog(*temp.store);
    ASSERT_GT(logSize(temp), kLogLimit);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int tick = 0;
    while (logSize(temp) > kLogLimit && std::chrono::steady_clock::now() < deadline) {
        // Runs pending events for up to 50 ms so the store's timed work can run; the test itself
        // never calls TidyLog.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        // The command channel keeps being written meanwhile, as the program's heartbeat does.
        if (++tick % 10 == 0) {
            temp.store->SaveSetting(kApp, QStringLiteral("MSG"), QStringLiteral("COMMAND"),
                                    QString());
        }
    }
    // Fails if 20 seconds pass without the log dropping to 4 MiB or less.
    EXPECT_LE(logSize(temp), kLogLimit);
}

}  // namespace
