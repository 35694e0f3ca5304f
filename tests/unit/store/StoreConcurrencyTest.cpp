/*
 * Starts two separate writer processes on one new SQLite store file at the same time, each filling
 * its own section, and then checks from this process that no write was lost or changed. Each
 * writer is the program at STORE_WRITER_PATH and is given the file path, a section name and a key
 * count. The test only waits for both writers to exit normally with code 0. It then reads both
 * sections back through an in-process SettingsStore, and integrityOf asks SQLite for its own
 * verdict on the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "platform/store/SettingsStore.h"

namespace {

constexpr int kKeysPerWriter = 400;

QString integrityOf(const QString& path) {
    sqlite3* db = nullptr;
    QString result = QStringLiteral("cannot open");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            result.clear();
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                result +=
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        } else {
            result = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    // Called even when the open failed, since sqlite3_open_v2 can still hand back a connection
    // that has to be released; closing a null handle does nothing.
    sqlite3_close(db);
    return result;
}

// Two processes start on a store file that does not exist yet, so they also race to create it.
TEST(StoreConcurrency, TwoProcessesWritingAtOnceLoseNothing) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/settings.sqlite");
    const QStringList sections = {QStringLiteral("writer1"), QStringLiteral("writer2")};

    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString& section : sections) {
        auto& writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer->start(QStringLiteral(STORE_WRITER_PATH),
                      {path, section, QString::number(kKeysPerWriter)});
    }
    for (const auto& writer : writers) {
        // Each writer gets up to 120 seconds, and a timeout stops the test with QProcess's reason.
        ASSERT_TRUE(writer->waitForFinished(120000)) << writer->errorString().toStdString();
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0);
    }

    const platform::SettingsStore store(path);
    for (const QString& section : sections) {
        const auto pairs = store.GetAllSettings(QStringLiteral("arkelo"), section);
        // Each section must hold exactly 400 keys, listed in the order they were written, key0
        // through key399, with the section name and the key's number inside each value.
        ASSERT_EQ(pairs.size(), static_cast<size_t>(kKeysPerWriter)) << section.toStdString();
        for (int i = 0; i < kKeysPerWriter; ++i) {
            EXPECT_EQ(pairs[static_cast<size_t>(i)].first, QStringLiteral("key%1").arg(i));
            EXPECT_EQ(pairs[static_cast<size_t>(i)].second,
                      QStringLiteral("%1 value %2 \u00DE\u00F1").arg(section).arg(i));
        }
    }
    EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
}

}  // namespace
