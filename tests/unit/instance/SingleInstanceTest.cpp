// The single-instance lock between real processes (single_instance_holder), and where it is kept.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/error/AppError.h"
#include "platform/shell/SingleInstance.h"

namespace {

// Milliseconds to wait for each step of a started holder.
constexpr int kPatienceMs = 10000;

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // The previous value is kept only when the variable was set, so otherwise the destructor
    // unsets it again.
    ScopedEnv(const char* name, const std::optional<QString>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            old_ = qEnvironmentVariable(name);
        }
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<QString>& value) {
        if (value) {
            qputenv(name_, value->toLocal8Bit());
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    std::optional<QString> old_;
};

// The permission bits; none for a path that is not there.
std::optional<mode_t> modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_mode & 07777;
}

// Where the lock goes without a private runtime folder: the user's own cache folder.
QString fallbackFolder(const QString& cache) {
    return cache + QStringLiteral("/arkelo");
}

// One started instance of single_instance_holder.
class Instance {
public:
    // The holder gets the test's environment, so its XDG and TMPDIR values decide where the lock
    // goes. Its one answer line is read here.
    Instance(const QString& exeName, const QProcessEnvironment& env) {
        process_.setProgram(QStringLiteral(ARKELO_INSTANCE_HOLDER));
        process_.setArguments({exeName});
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        answer_ = readLine();
    }
    ~Instance() {
        // Kills the holder unconditionally, so an instance a test never ended does not outlive the
        // object.
        process_.kill();
        process_.waitForFinished(kPatienceMs);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // "running", "first <lock file>" or "error <text>"; empty when it never answered.
    [[nodiscard]] const QByteArray& answer() const { return answer_; }
    [[nodiscard]] bool isFirst() const { return answer_.startsWith("first "); }
    [[nodiscard]] QString lockFile() const {
        // Six characters skip the "first " prefix, leaving the lock file path.
        return isFirst() ? QFile::decodeName(answer_.mid(6)) : QString();
    }

    // Ends it as a normal exit would: its lock goes with it.
    bool quit() {
        process_.closeWriteChannel();
        // True only when it exits within the wait and with code 0.
        return process_.waitForFinished(kPatienceMs) && process_.exitCode() == 0;
    }
    // Ends it as a crash would: it cannot clean anything up.
    bool crash() {
        process_.kill();  // SIGKILL
        // True only when the process ends as a crash within the wait.
        return process_.waitForFinished(kPatienceMs) &&
               process_.exitStatus() == QProcess::CrashExit;
    }

private:
    QByteArray readLine() {
        // Reads until a whole line is buffered. A wait that times out gives an empty answer, which
        // isFirst treats as not first.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(kPatienceMs)) {
                return {};
            }
        }
        return process_.readLine().trimmed();
    }
    QProcess process_;
    QByteArray answer_;
};

class SingleInstanceProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(cache.isValid());
        // Starts from the test process's environment and overrides only the three folders, so a
        // test can still edit env before calling start.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    }

    std::unique_ptr<Instance> start(const QString& exeName) {
        // When the pointer is used in one expression only, as in start(...)->answer(), its holder
        // is killed at the end of that expression.
        return std::make_unique<Instance>(exeName, env);
    }

    QTemporaryDir runtime;  // made private (0700) by QTemporaryDir
    QTemporaryDir tmp;
    QTemporaryDir cache;
    QProcessEnvironment env;
};

TEST_F(SingleInstanceProcesses, ASecondStartSeesTheFirstWhileItLivesAndOnlyUnderItsName) {
    const auto first = start(QStringLiteral("arkelo"));
    ASSERT_TRUE(first->isFirst()) << first->answer().constData();
    // With a private runtime folder given, the lock lies directly in it.
    EXPECT_EQ(QFileInfo(first->lockFile()).absolutePath(), QDir(runtime.path()).absolutePath());
    EXPECT_TRUE(QFile::exists(first->lockFile()));

    EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running");
    EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running") << "asked again";
    // An instance that has run for hours is as alive as a new one.
    const std::array<timeval, 2> hoursAgo = {timeval{::time(nullptr) - 36000, 0},
                                             timeval{::time(nullptr) - 36000, 0}};
    // Sets both access and modification times 36000 seconds (ten hours) back. The lock must still
    // count, so liveness does not rest on the file's age.
    ASSERT_EQ(::utimes(QFile::encodeName(first->lockFile()).constData(), hoursAgo.data()), 0);
    EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running") << "after hours";

    // The lock is per executable name, so a different name gets its own first instance.
    const auto other = start(QStringLiteral("arkelo-other"));
    EXPECT_TRUE(other->isFirst()) << "another executable is another program: "
                                  << other->answer().constData();
    // Names that differ only in case are separate locks; only the first five characters of the
    // answer are compared.
    EXPECT_EQ(start(QStringLiteral("Arkelo"))->answer().left(5), "first")
        << "executable names differ in case on this system";

    ASSERT_TRUE(first->quit());
    // After a normal exit the lock file is gone and the next start is first again.
    EXPECT_FALSE(QFile::exists(first->lockFile())) << "a normal exit removes its lock";
    const auto next = start(QStringLiteral("arkelo"));
    EXPECT_TRUE(next->isFirst()) << next->answer().constData();
}

TEST_F(SingleInstanceProcesses, ALockLeftByACrashedInstanceDoesNotBlockTheNextStart) {
    const auto crashed = start(QStringLiteral("arkelo"));
    ASSERT_TRUE(crashed->isFirst()) << crashed->answer().constData();
    const QString lock = crashed->lockFile();
    ASSERT_TRUE(crashed->crash());
    // SIGKILL gives the holder no chance to remove its file.
    ASSERT_TRUE(QFile::exists(lock)) << "the killed instance left its lock behind";

    const auto next = start(QStringLiteral("arkelo"));
    ASSERT_TRUE(next->isFirst()) << next->answer().constData();
    // The next start reuses the same path and takes over the stale file.
    EXPECT_EQ(next->lockFile(), lock);
    EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running")
        << "the new instance holds the lock in its turn";
}

// A crash between the lock file's creation and its write leaves it empty or half-written; only a
// live holder counts, whatever the file holds, even the name of a process that does run.
TEST_F(SingleInstanceProcesses, ALockFileWithoutALiveHolderNeverBlocksWhateverItHolds) {
    const QString lock = runtime.path() + QStringLiteral("/arkelo.lock");
    // Builds the test process's own pid, its executable's file name from /proc/self/exe and the
    // host name, one per line. The record names a live process, yet it must not block.
    const QByteArray livingProcess = QByteArray::number(::getpid()) + "\n" +
                                     QFileInfo(QStringLiteral("/proc/self/exe"))
                                         .canonicalFilePath()
                                         .section(QLatin1Char('/'), -1)
                                         .toLocal8Bit() +
                                     "\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n";
    struct Case {
        const char* what;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"garbled", QByteArray("\x00\xff\x17 not a process\n\n\n", 20)},
        {"half a number", "12"},
        {"a living process", livingProcess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.content), c.content.size());
        }
        // The file was closed when its block ended, so the holder finds the content complete.
        const auto first = start(QStringLiteral("arkelo"));
        // Without a first answer the rest of the case cannot run, so it is recorded as a failure
        // and the next case is tried.
        if (!first->isFirst()) {
            ADD_FAILURE() << first->answer().constData();
            continue;
        }
        EXPECT_EQ(first->lockFile(), lock);
        EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running");
        ASSERT_TRUE(first->quit());
        // The holder's normal exit removes even a file that was already there when it started.
        EXPECT_FALSE(QFile::exists(lock));
    }
}

TEST_F(SingleInstanceProcesses, ALiveHolderBlocksWhateverItsLockFileIsMadeToHold) {
    const auto first = start(QStringLiteral("arkelo"));
    ASSERT_TRUE(first->isFirst()) << first->answer().constData();
    // While the holder lives, neither an emptied file nor one naming another process and host lets
    // a second start in.
    for (const QByteArray& content : {QByteArray(), QByteArray("999999\nother\nhost\n")}) {
        QFile file(first->lockFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
        file.close();
        EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running") << content.constData();
    }
}

TEST_F(SingleInstanceProcesses, WithoutAPrivateRuntimeFolderTheLockIsInTheUsersPrivateFolder) {
    // Only the runtime folder is removed; the cache folder stays, so the lock moves to its
    // fallback.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const auto first = start(QStringLiteral("arkelo"));
    ASSERT_TRUE(first->isFirst()) << first->answer().constData();
    EXPECT_EQ(QFileInfo(first->lockFile()).absolutePath(), fallbackFolder(cache.path()));
    EXPECT_EQ(start(QStringLiteral("arkelo"))->answer(), "running");
}

// In-process: where the lock is kept, and what is refused.
class LockFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(cache.isValid());
    }
    [[nodiscard]] QString fallback() const { return fallbackFolder(cache.path()); }

    QTemporaryDir runtime;
    QTemporaryDir tmp;
    QTemporaryDir cache;
    // TMPDIR and XDG_CACHE_HOME stay fixed for each test, while XDG_RUNTIME_DIR is set per case or
    // per test.
    ScopedEnv tmpEnv{"TMPDIR", tmp.path()};
    ScopedEnv cacheEnv{"XDG_CACHE_HOME", cache.path()};
};

TEST_F(LockFolder, TheRuntimeFolderIsUsedOnlyWhenItIsPrivateToTheUser) {
    const QString loose = runtime.path() + QStringLiteral("/loose");
    const QString link = runtime.path() + QStringLiteral("/link");
    const QString priv = runtime.path() + QStringLiteral("/private");
    ASSERT_TRUE(QDir().mkdir(loose));
    ASSERT_EQ(::chmod(QFile::encodeName(loose).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkdir(priv));
    ASSERT_EQ(::chmod(QFile::encodeName(priv).constData(), 0700), 0);
    // The link points to the private folder, yet it must still be refused.
    ASSERT_TRUE(QFile::link(priv, link));

    struct Case {
        const char* what;
        std::optional<QString> runtimeDir;
        QString expected;
    };
    // Only the existing folder with mode 0700 is used. An unset or empty value, a 0755 folder, a
    // link to the private folder and a missing path all give the cache fallback.
    const std::vector<Case> cases = {
        {"private", priv, priv},
        {"unset", std::nullopt, fallback()},
        {"empty", QString(), fallback()},
        {"open to others", loose, fallback()},
        {"a symbolic link", link, fallback()},
        {"missing", runtime.path() + QStringLiteral("/missing"), fallback()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(platform::InstanceLockFolder(), c.expected);
    }
    // The fallback folder is created with mode 0700.
    EXPECT_EQ(modeOf(fallback()), mode_t{0700});
    // A missing runtime folder is not created.
    EXPECT_FALSE(QFileInfo::exists(runtime.path() + QStringLiteral("/missing")));
}

TEST_F(LockFolder, AnOpenPrivateFolderOfTheUserIsMadePrivateAgain) {
    const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", std::nullopt);
    ASSERT_TRUE(QDir().mkdir(fallback()));
    // A fallback folder the user owns but left open to everyone is narrowed to 0700 and then used.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback()).constData(), 0777), 0);
    EXPECT_EQ(platform::InstanceLockFolder(), fallback());
    EXPECT_EQ(modeOf(fallback()), mode_t{0700});
}

TEST_F(LockFolder, APlantedPrivateFolderIsRefusedAndNothingIsWrittenThrough) {
    const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", std::nullopt);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());

    struct Case {
        const char* what;
        std::function<bool()> plant;
    };
    std::vector<Case> cases = {
        {"a symbolic link to a folder", [&] { return QFile::link(elsewhere.path(), fallback()); }},
        {"a file",
         [&] {
             QFile file(fallback());
             return file.open(QIODevice::WriteOnly);
         }},
    };
    if (::geteuid() == 0) {  // only root can give a folder away
        cases.push_back({"another user's folder", [&] {
                             return QDir().mkdir(fallback()) &&
                                    ::chown(QFile::encodeName(fallback()).constData(), 65534,
                                            65534) == 0;
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left at the fallback name; at most one of the two
        // calls finds something to remove.
        QFile::remove(fallback());
        QDir().rmdir(fallback());
        ASSERT_TRUE(c.plant());
        // Construction sits outside the try, so it must not throw; the refusal, with the fallback
        // path in its text, comes from the first PreviousInstanceRunning call.
        platform::SingleInstance instance(QStringLiteral("arkelo"));
        try {
            (void)instance.PreviousInstanceRunning();
            ADD_FAILURE() << "the planted folder was used";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::TempFolderUnsafe);
            EXPECT_TRUE(e.description().contains(fallback())) << e.description().toStdString();
        }
        // Nothing was created through a link, and no lock file exists inside the planted name.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(fallback() + QStringLiteral("/arkelo.lock")));
    }
}

TEST_F(LockFolder, TheFirstInstanceKeepsItsLockForItsLifeAndRemovesItAfter) {
    const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.path());
    QString lock;
    {
        platform::SingleInstance instance(QStringLiteral("arkelo"));
        // The holder's own repeated question still answers false, since the lock it meets is its
        // own.
        EXPECT_FALSE(instance.PreviousInstanceRunning());
        lock = instance.lockFilePath();
        EXPECT_EQ(lock, runtime.path() + QStringLiteral("/arkelo.lock"));
        EXPECT_FALSE(instance.PreviousInstanceRunning()) << "asked again by the holder";
        EXPECT_TRUE(QFile::exists(lock));
    }
    // The destructor removes the lock file.
    EXPECT_FALSE(QFile::exists(lock));
}

TEST_F(LockFolder, ANameThatIsNoPlainFileNameIsRefused) {
    const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.path());
    // An empty name, dot, dot-dot and any name with a slash are refused, whether or not it would
    // climb out of the folder.
    for (const char* name : {"", ".", "..", "../arkelo", "bin/arkelo"}) {
        SCOPED_TRACE(name);
        platform::SingleInstance instance(QString::fromUtf8(name));
        try {
            (void)instance.PreviousInstanceRunning();
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::BadFileNameOrNumber);
        }
    }
    // The refusal comes before anything is written in either folder.
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}

TEST_F(LockFolder, ALinkOrAFolderAtTheLocksNameIsRefusedAndSaysWhich) {
    const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.path());
    const QString lock = runtime.path() + QStringLiteral("/arkelo.lock");
    const QString target = tmp.path() + QStringLiteral("/target");
    struct Case {
        const char* what;
        std::function<bool()> plant;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a folder", [&] { return QDir().mkdir(lock); }, " is a folder, not a file"},
        {"a link to no file yet", [&] { return QFile::link(target, lock); },
         " is a symbolic link; it is not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        platform::SingleInstance instance(QStringLiteral("arkelo"));
        try {
            (void)instance.PreviousInstanceRunning();
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            // The message quotes the lock path and says whether it met a folder or a link.
            EXPECT_EQ(e.description(), QStringLiteral("the instance lock \"") + lock +
                                           QLatin1Char('"') + QString::fromLatin1(c.why));
        }
        // The link is not followed to create its target.
        EXPECT_FALSE(QFileInfo::exists(target)) << "created through the link";
        // Removes the planted link or folder so the next case starts clean.
        ASSERT_TRUE(QFileInfo(lock).isSymLink() ? QFile::remove(lock) : QDir().rmdir(lock));
    }
}

}  // namespace
