// A long write-ahead log is copied into the database while the store stays open, so that the
// log does not grow for as long as the program runs.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QThread>

#include <chrono>

#include "TestSupport.h"

namespace {

using platform::SettingsStore;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");
constexpr int kEntries = 1500;
constexpr qint64 kWritten = qint64(kEntries) * 4000;

TEST(StoreCheckpoint, ALongLogReachesTheDatabaseWhileTheStoreStaysOpen) {
    TempStore temp;
    SettingsStore& store = *temp.store;
    {
        SettingsStore::Transaction tx(store);
        for (int i = 0; i < kEntries; ++i) {
            store.SaveSetting(kApp, kSection, QStringLiteral("k%1").arg(i),
                              QString(4000, QChar(u'a' + i % 26)));
        }
        tx.commit();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (QFileInfo(temp.path()).size() < kWritten &&
           std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(10);
    }
    EXPECT_GE(QFileInfo(temp.path()).size(), kWritten);

    const SettingsStore other(temp.path());
    EXPECT_EQ(other.GetAllSettings(kApp, kSection).size(), std::size_t(kEntries));
    EXPECT_EQ(other.GetSetting(kApp, kSection, QStringLiteral("k27")), QString(4000, QChar(u'b')));
}

}  // namespace
