// Enciphered reads and saves while another connection holds the store's write lock, as another
// process that is saving does.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "core/CorruptData.h"
#include "core/modUtil.h"
#include "platform/error/AppError.h"
#include "platform/store/StoreBusy.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

// Another connection to the store in a write transaction with a change not yet committed.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const QString& path) {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_,
                               "BEGIN IMMEDIATE; INSERT INTO sections(app_fold, name, name_fold)"
                               " VALUES('arkelo', 'Other', 'other')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ~WriteLockHolder() {
        release();
        sqlite3_close(db_);
    }
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;
    void release() {
        if (holding_) {
            holding_ = false;
            EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }

private:
    sqlite3* db_ = nullptr;
    bool holding_ = true;
};

// Whether thread `tid` of this process sleeps, as the store's wait for a lock does between its
// tries; nothing else a read or a save does sleeps.
bool sleeping(pid_t tid) {
    std::ifstream calls("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long call = -1;
    calls >> call;
#ifdef SYS_nanosleep
    if (call == SYS_nanosleep) {
        return true;
    }
#endif
    return call == SYS_clock_nanosleep;
}

// Releases the holder's lock once thread `waiter` waits for it (or, should it never wait, after
// ten seconds, so that the test ends).
std::jthread releaseWhenWaitedFor(WriteLockHolder& holder, pid_t waiter) {
    return std::jthread([&holder, waiter] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sleeping(waiter) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        holder.release();
    });
}

class StoreLocking : public ::testing::Test {
protected:
    UtilFixture f;

    void SetUp() override {
        for (const char* key : {"USER_NAME", "PASSWORD", "LOCK_APP_MIN"}) {
            modUtil::SaveCryptSetting(kApp, kSection, QString::fromLatin1(key),
                                      QStringLiteral("value of ") + QString::fromLatin1(key));
        }
    }
    QString get(const QString& key) {
        return modUtil::GetCryptSetting(kApp, kSection, key, QStringLiteral("-"));
    }
};

TEST_F(StoreLocking, EncipheredReadsGoOnWhileAnotherConnectionHoldsTheWriteLock) {
    const WriteLockHolder holder(f.temp.path());
    // A read that waited for the lock would fail once the wait ran out.
    EXPECT_EQ(get(QStringLiteral("PASSWORD")), QStringLiteral("value of PASSWORD"));
    EXPECT_EQ(get(QStringLiteral("password")), QStringLiteral("value of PASSWORD"));
    EXPECT_EQ(get(QStringLiteral("ABSENT")), QStringLiteral("-"));
}

TEST_F(StoreLocking, TheFirstReadOfARunSetsTheSeedUpEvenAfterAnotherCommit) {
    // A fresh utility object over the same store: its first read rewrites the seed's entries.
    platform::SettingsStore second(f.temp.path());
    goUtil = std::make_unique<clsUtil>(second, ProgramInfo{kApp, f.appDir.path()});
    goUtil->setGsAppEXEName(kApp);
    {
        WriteLockHolder holder(f.temp.path());
        // The other connection commits while the read waits for the lock the seed needs.
        std::jthread later = releaseWhenWaitedFor(holder, ::gettid());
        EXPECT_EQ(get(QStringLiteral("LOCK_APP_MIN")), QStringLiteral("value of LOCK_APP_MIN"));
        later.join();
    }
    goUtil.reset();
}

TEST_F(StoreLocking, ASaveWaitsForTheLockAndLands) {
    WriteLockHolder holder(f.temp.path());
    std::jthread later = releaseWhenWaitedFor(holder, ::gettid());
    modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("LOCK_APP_MIN"), QStringLiteral("5"));
    later.join();
    EXPECT_EQ(get(QStringLiteral("LOCK_APP_MIN")), QStringLiteral("5"));
}

TEST_F(StoreLocking, ASaveThatNeverGetsTheLockIsBusyNotTamperingAndChangesNothing) {
    const auto before = f.store().GetAllSettings(kApp, kSection);
    QString description;
    {
        const WriteLockHolder holder(f.temp.path());
        try {
            modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("LOCK_APP_MIN"),
                                      QStringLiteral("5"));
        } catch (const AppError& e) {
            description = e.description();
        }
        // Reading still works meanwhile.
        EXPECT_EQ(get(QStringLiteral("LOCK_APP_MIN")), QStringLiteral("value of LOCK_APP_MIN"));
    }
    ASSERT_FALSE(description.isEmpty()) << "the save could not have landed";
    EXPECT_TRUE(platform::IsStoreBusy(description)) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("Public Sub SaveCryptSetting")));
    EXPECT_FALSE(CorruptData::IsSignal(description));
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection), before);
    EXPECT_EQ(get(QStringLiteral("LOCK_APP_MIN")), QStringLiteral("value of LOCK_APP_MIN"));
}

TEST(StoreBusy, ABusyErrorLeavingAReadCarriesNoCorruptDataSignal) {
    const QString busy = QStringLiteral("Public Function GetCryptSetting\r\nSettings store: %1")
                             .arg(platform::StoreBusyText());
    EXPECT_FALSE(CorruptData::IsSignal(busy));
    EXPECT_TRUE(CorruptData::IsSignal(QStringLiteral("Public Function GetCryptSetting\r\nbad")));
}

}  // namespace
