// Another program replaces the store's file (a backup put back, a sync tool's rename) or removes
// it while the store has it open: nothing more reaches either file, and the one at the path is
// left exactly as that program left it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/error/AppError.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreFileLost.h"

namespace {

using platform::SettingsStore;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that return
// void; when the open fails, the result is an empty array.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// What SQLite itself makes of a file: "ok" for a sound one.
QString integrityOf(const QString& path) {
    sqlite3* db = nullptr;
    QString answer;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        } else {
            answer = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

// Replaced means another file is renamed onto the path; Removed means the path is unlinked.
enum class Loss { Replaced, Removed };

// When the store next meets its file.
enum class Use { Write, ReadTransaction, PlainRead, Commit };

// One parameter row. Its name becomes the gtest test name through the generator below.
struct LostCase {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    Loss loss;
    Use use;
};

// Lets gtest print a case by its name instead of dumping its raw bytes.
void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFileLost : public ::testing::TestWithParam<LostCase> {
protected:
    // Every case starts with a store that has written one row, Bank, into the file it opened, and
    // with a handler that records each loss message the store reports.
    StoreFileLost() {
        EXPECT_TRUE(dir.isValid());
        store = std::make_unique<SettingsStore>(path());
        store->setFileLostHandler([this](const AppError& e) { told.push_back(e.description()); });
        // The write comes before the hard link so the file is there to link and holds a row; POSIX
        // link() fails if the source path is missing.
        store->SaveSetting(kApp, kSection, QStringLiteral("Bank"), QStringLiteral("before"));
        // Another name for the file the store opened, to look at it once the path is another's.
        EXPECT_EQ(
            ::link(QFile::encodeName(path()).constData(), QFile::encodeName(oldFile()).constData()),
            0);
    }

    QString path() const { return dir.path() + QStringLiteral("/settings.sqlite"); }
    QString oldFile() const { return dir.path() + QStringLiteral("/opened.sqlite"); }
    QString backup() const { return dir.path() + QStringLiteral("/backup.sqlite"); }

    // A store of its own, closed cleanly, as a backup is: no side files.
    void makeBackup() {
        {
            // The copy is destroyed at the end of this block, before the check, because an open
            // store in WAL mode keeps its -wal file.
            SettingsStore copy(backup());
            copy.SaveSetting(kApp, kSection, QStringLiteral("Restored"), QStringLiteral("kept"));
        }
        ASSERT_FALSE(QFileInfo::exists(backup() + QStringLiteral("-wal")));
    }

    void loseTheFile(Loss loss) {
        // std::rename replaces the destination in one step. The store's open file is then
        // reachable only through oldFile(), and backup() is gone.
        if (loss == Loss::Replaced) {
            ASSERT_EQ(std::rename(QFile::encodeName(backup()).constData(),
                                  QFile::encodeName(path()).constData()),
                      0);
        } else {
            // Only the path is unlinked; the link made in the constructor keeps the opened file's
            // bytes readable at oldFile().
            ASSERT_TRUE(QFile::remove(path()));
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    std::vector<QString> told;
};

TEST_P(StoreFileLost, NothingReachesEitherFileAndTheUserIsToldWhich) {
    const LostCase& c = GetParam();
    makeBackup();
    // The backup's bytes are taken before it moves onto the path, to show at the end that nothing
    // touched the file now at the path.
    const QByteArray restored = contentsOf(backup());
    std::unique_ptr<SettingsStore::Transaction> open;
    // For the Commit case, the transaction and its write begin while the file is still in place,
    // so only the commit meets the lost file.
    if (c.use == Use::Commit) {
        open = std::make_unique<SettingsStore::Transaction>(*store);
        store->SaveSetting(kApp, kSection, QStringLiteral("Mail"), QStringLiteral("new"));
    }
    loseTheFile(c.loss);
    // Taken after the loss and before any use, so any write the store makes afterwards would show
    // up as a difference from these bytes.
    const QByteArray opened = contentsOf(oldFile());

    const std::function<void()> use = [&] {
        switch (c.use) {
            case Use::Write:
                store->SaveSetting(kApp, kSection, QStringLiteral("Mail"), QStringLiteral("new"));
                break;
            case Use::ReadTransaction: {
                const SettingsStore::ReadTransaction read(*store);
                break;
            }
            case Use::PlainRead:
                store->GetSetting(kApp, kSection, QStringLiteral("Bank"));
                break;
            case Use::Commit:
                open->commit();
                break;
        }
    };
    try {
        use();
        FAIL() << "the store went on with a file that is no longer at its path";
    } catch (const AppError& e) {
        // Reads and writes alike must fail with StoreFileLost and a description that
        // IsStoreFileLost recognizes. The description must also give the quoted path, the word for
        // how the file was lost, and the sentence that the change was not saved.
        EXPECT_EQ(e.number(), ErrNum::StoreFileLost);
        EXPECT_TRUE(platform::IsStoreFileLost(e.description())) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"") + path() + QStringLiteral("\"")))
            << e.what();
        EXPECT_TRUE(e.description().contains(c.loss == Loss::Replaced ? QStringLiteral("replaced")
                                                                      : QStringLiteral("removed")))
            << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("The change was not saved.")))
            << e.what();
    }
    // The first failure reaches the handler exactly once; this is an ASSERT because the check
    // after the resets below builds on this count.
    ASSERT_EQ(told.size(), 1U);
    // Every later use fails the same way, and tells no one twice.
    EXPECT_THROW(store->SaveSetting(kApp, kSection, QStringLiteral("Other"), QStringLiteral("x")),
                 AppError);
    EXPECT_THROW(store->GetSetting(kApp, kSection, QStringLiteral("Bank")), AppError);
    // The transaction is released before the store it refers to, and destroying either one must
    // not report the loss again.
    open.reset();
    store.reset();
    EXPECT_EQ(told.size(), 1U);

    // The opened file still holds exactly the bytes it had right after the loss.
    EXPECT_EQ(contentsOf(oldFile()), opened) << "written into the file that was replaced";
    // The opened file's log and index went with it: at the path they would join the file there.
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-shm")));
    // After a removal, the store must not re-create a file at the path as it closes.
    if (c.loss == Loss::Removed) {
        EXPECT_FALSE(QFileInfo::exists(path()));
        return;
    }
    // After a replacement, the restored file is unchanged byte for byte, and SQLite finds it
    // sound.
    EXPECT_EQ(contentsOf(path()), restored) << "the restored copy was changed";
    EXPECT_EQ(integrityOf(path()), QStringLiteral("ok"));
    // Reopening shows the backup's row and neither Bank, which lived only in the lost file, nor
    // Mail from the failed use.
    const SettingsStore again(path());
    EXPECT_EQ(again.GetSetting(kApp, kSection, QStringLiteral("Restored")), QStringLiteral("kept"));
    EXPECT_EQ(again.GetSetting(kApp, kSection, QStringLiteral("Mail")), QString());
    EXPECT_EQ(again.GetSetting(kApp, kSection, QStringLiteral("Bank")), QString());
}

// Seven cases. Each way of losing the file is met by a write, a read transaction and a commit, and
// a replaced file is also met by a plain read.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFileLost,
    ::testing::Values(
        LostCase{"replacedThenWritten", Loss::Replaced, Use::Write},
        LostCase{"replacedThenReadInATransaction", Loss::Replaced, Use::ReadTransaction},
        LostCase{"replacedThenRead", Loss::Replaced, Use::PlainRead},
        LostCase{"replacedBeforeTheCommit", Loss::Replaced, Use::Commit},
        LostCase{"removedThenWritten", Loss::Removed, Use::Write},
        LostCase{"removedThenReadInATransaction", Loss::Removed, Use::ReadTransaction},
        LostCase{"removedBeforeTheCommit", Loss::Removed, Use::Commit}),
    [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

// The control case: with the file left in place, a store with the same handler, a write and an
// open read transaction closes without reporting anything and leaves no -wal or -shm file.
TEST(StoreFileKept, AStoreWhoseFileStaysClosesAsBeforeWithoutSideFiles) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/settings.sqlite");
    std::vector<QString> told;
    {
        SettingsStore store(path);
        store.setFileLostHandler([&](const AppError& e) { told.push_back(e.description()); });
        store.SaveSetting(kApp, kSection, QStringLiteral("Bank"), QStringLiteral("kept"));
        // read is destroyed before store at the end of the block, in reverse order of declaration,
        // so the store closes with no transaction open.
        const SettingsStore::ReadTransaction read(store);
        EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("Bank")), QStringLiteral("kept"));
    }
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
    EXPECT_EQ(SettingsStore(path).GetSetting(kApp, kSection, QStringLiteral("Bank")),
              QStringLiteral("kept"));
}

}  // namespace
