// The built program on a real X display when its store is in trouble: another program replaces
// or removes the file while it runs, the file is damaged, or the start cannot use it at all (a
// full or read-only file system, another user's file). Each time the user is told on standard
// error and in a box, the program ends with a failure, and the file is left as it was found.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "LoggedOnE2E.h"
#include "TopWindow.h"

namespace {

QByteArray digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// Runs one statement through a connection of its own; SQLite's error text, or "" when it went.
QString runSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return error;
}

QString integrityOf(const QString& path) {
    sqlite3* db = nullptr;
    QString answer;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

class StoreTroubleE2E : public LoggedOnE2E {
protected:
    // Waits for the program's box (titled with its name), answers it and expects the program to
    // end with a failure; what it printed.
    QString expectToldAndEnded() {
        EXPECT_TRUE(confirm(home.app())) << "no box told the user";
        const auto end = program->waitForExit(20000);
        EXPECT_TRUE(end.has_value()) << "the program did not end";
        if (end) {
            EXPECT_FALSE(end->signalled) << end->describe().toStdString();
            EXPECT_EQ(end->code, 1) << end->describe().toStdString();
        }
        return QString::fromLocal8Bit(program->output());
    }

    QString sideFile(const char* suffix) const { return home.storePath() + QLatin1String(suffix); }
};

const QString kDir = QStringLiteral("Dir");
const QString kMark = QStringLiteral("RESTORED_COPY");

enum class Loss { Replaced, Removed };

void PrintTo(Loss loss, std::ostream* os) {
    *os << (loss == Loss::Replaced ? "replaced" : "removed");
}

class StoreFileLostE2E : public StoreTroubleE2E, public ::testing::WithParamInterface<Loss> {};

TEST_P(StoreFileLostE2E, TheUserIsToldAndTheFileNowThereIsLeftIntact) {
    const Loss loss = GetParam();
    const QString backup = home.root() + QStringLiteral("/backup.sqlite");
    ASSERT_EQ(runSql(home.storePath(),
                     QStringLiteral("VACUUM INTO '%1'").arg(backup).toUtf8().constData()),
              QString());
    // Closed cleanly, as a backup is: no side files.
    platform::SettingsStore(backup).SaveSetting(home.app(), kDir, kMark, kMark);
    ASSERT_FALSE(QFileInfo::exists(backup + QStringLiteral("-wal")));
    const QByteArray restored = digestOf(backup);
    home.closeStore();

    startAndLogOn();
    ASSERT_FALSE(HasFatalFailure());
    // As a backup tool or a sync tool puts its copy in place: by rename.
    if (loss == Loss::Replaced) {
        ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                              QFile::encodeName(home.storePath()).constData()),
                  0);
    } else {
        ASSERT_TRUE(QFile::remove(home.storePath()));
    }
    // The heartbeat reads the store twice a second: it meets the change by itself.
    const QString printed = expectToldAndEnded();
    EXPECT_TRUE(printed.contains(QStringLiteral("The settings store \"") + home.storePath() +
                                 (loss == Loss::Replaced ? QStringLiteral("\" was replaced")
                                                         : QStringLiteral("\" was removed"))))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("The change was not saved.")))
        << printed.toStdString();

    // The log and index of the file the program had open would join the file at the path.
    EXPECT_FALSE(QFileInfo::exists(sideFile("-wal")));
    EXPECT_FALSE(QFileInfo::exists(sideFile("-shm")));
    if (loss == Loss::Removed) {
        EXPECT_FALSE(QFileInfo::exists(home.storePath()));
        return;
    }
    EXPECT_EQ(digestOf(home.storePath()), restored) << "the restored copy was changed";
    EXPECT_EQ(integrityOf(home.storePath()), QStringLiteral("ok"));
    EXPECT_EQ(home.store().GetSetting(home.app(), kDir, kMark), kMark);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFileLostE2E, ::testing::Values(Loss::Replaced, Loss::Removed),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             return std::string(info.param == Loss::Replaced ? "replaced"
                                                                             : "removed");
                         });

// An index of the entries that the log-on does not read, but every write of an entry changes.
void damageTheEntryOrder(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    qint64 page = 0;
    qint64 pageSize = 0;
    if (sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                           "sqlite_schema WHERE name = 'entries_in_order'",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        page = sqlite3_column_int64(stmt, 0);
        pageSize = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    // The last connection copies the log into the file and deletes it.
    sqlite3_close(db);
    ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    ASSERT_GT(page, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A page type that no b-tree page has.
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(16, '\x7f')), 16);
}

TEST_F(StoreTroubleE2E, ADamagedStoreIsNamedAndLeftByteForByte) {
    // As after earlier runs: the start's first write changes a value, and meets no damage.
    home.store().SaveSetting(home.app(), QStringLiteral("MSG"), QStringLiteral("MAIN_APP_EXE_NAME"),
                             home.app());
    home.closeStore();
    damageTheEntryOrder(home.storePath());
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray before = digestOf(home.storePath());

    startAndLogOn();
    ASSERT_FALSE(HasFatalFailure());
    const QString printed = expectToldAndEnded();
    EXPECT_TRUE(printed.contains(QStringLiteral("the settings store \"") + home.storePath() +
                                 QStringLiteral("\" is damaged (")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Nothing in it was changed")))
        << printed.toStdString();
    EXPECT_EQ(digestOf(home.storePath()), before) << "the damaged file was changed";
    EXPECT_FALSE(QFileInfo::exists(sideFile("-wal")));
}

// ---- Starts that cannot use the store ----

struct Refusal {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    // What the start says.
    const char* why;
    // Makes the trouble in the store's folder; a reason to skip when the machine cannot.
    std::function<std::optional<std::string>(ArkeloHome& home, const QString& folder)> make;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

// Mounts made in a namespace of this test's own, which the programs it starts share and nothing
// else sees.
std::optional<std::string> privateMounts() {
    static const std::optional<std::string> answer = []() -> std::optional<std::string> {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("cannot make a mount namespace of its own: ") +
                   std::strerror(errno) + " (needs root or CAP_SYS_ADMIN)";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make its mounts private: ") + std::strerror(errno);
        }
        return std::nullopt;
    }();
    return answer;
}

std::optional<std::string> mountError(const char* what) {
    return std::string("cannot mount ") + what + ": " + std::strerror(errno);
}

// Moves the seeded store onto a file system of `size` bytes in its own folder.
std::optional<std::string> onSmallFileSystem(const QString& folder, const QString& store,
                                             const char* size) {
    QFile seeded(store);
    if (!seeded.open(QIODevice::ReadOnly)) {
        return std::string("no seeded store");
    }
    const QByteArray bytes = seeded.readAll();
    seeded.close();
    const QByteArray options = QByteArray("size=") + size + ",mode=0700";
    if (::mount("arkelo-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        return mountError("a small file system");
    }
    QFile copy(store);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush()) {
        return std::string("the store does not fit the small file system");
    }
    copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return std::nullopt;
}

const Refusal kRefusals[] = {
    {"fullFileSystem", "database or disk is full",
     [](ArkeloHome& home, const QString& folder) -> std::optional<std::string> {
         if (auto why = privateMounts()) {
             return why;
         }
         if (auto why = onSmallFileSystem(folder, home.storePath(), "2m")) {
             return why;
         }
         // Open, as by an earlier run that still has it: its log and index are in place.
         home.store().GetSetting(home.app(), QStringLiteral("USERS"), QStringLiteral("KeySet"));
         // What is left is filled up.
         QFile filler(folder + QStringLiteral("/filler"));
         if (!filler.open(QIODevice::WriteOnly)) {
             return std::string("cannot fill the file system");
         }
         const QByteArray block(4096, 'x');
         while (filler.write(block) == block.size() && filler.flush()) {
         }
         return std::nullopt;
     }},
    {"readOnlyFileSystem", "Read-only file system",
     [](ArkeloHome& /*home*/, const QString& folder) -> std::optional<std::string> {
         if (auto why = privateMounts()) {
             return why;
         }
         const QByteArray name = QFile::encodeName(folder);
         if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0 ||
             ::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                     nullptr) != 0) {
             return mountError("the store's folder read-only");
         }
         return std::nullopt;
     }},
    {"anotherUsersStore", "belongs to another user",
     [](ArkeloHome& home, const QString& /*folder*/) -> std::optional<std::string> {
         constexpr uid_t kNobody = 65534;
         if (::geteuid() != 0) {
             return std::string("only root can give the store to another user");
         }
         if (::chown(QFile::encodeName(home.storePath()).constData(), kNobody, kNobody) != 0) {
             return std::string("cannot give the store to another user: ") + std::strerror(errno);
         }
         return std::nullopt;
     }},
};

class RefusedStartE2E : public StoreTroubleE2E, public ::testing::WithParamInterface<Refusal> {
protected:
    void TearDown() override {
        StoreTroubleE2E::TearDown();
        if (mounted_) {
            ::umount2(QFile::encodeName(folder()).constData(), MNT_DETACH);
        }
    }
    QString folder() const { return QFileInfo(home.storePath()).absolutePath(); }
    bool mounted_ = false;
};

TEST_P(RefusedStartE2E, SaysWhyOnTheTerminalAndInABox) {
    const Refusal& c = GetParam();
    home.closeStore();
    if (const auto why = c.make(home, folder())) {
        ::umount2(QFile::encodeName(folder()).constData(), MNT_DETACH);
        GTEST_SKIP() << "this machine cannot make the case: " << *why;
    }
    mounted_ = true;

    program = std::make_unique<ArkeloProcess>(home);
    ASSERT_TRUE(program->start()) << program->errorText().toStdString();
    ASSERT_NE(desktop->waitForWindow(home.app(), 20000), 0) << "no box says why";
    const QString printed = expectToldAndEnded();
    EXPECT_TRUE(printed.contains(QStringLiteral("arkelo: cannot start: ")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QString::fromLatin1(c.why))) << printed.toStdString();
    EXPECT_EQ(desktop->find(QStringLiteral("Log On (Arkelo)")), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedStartE2E, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
