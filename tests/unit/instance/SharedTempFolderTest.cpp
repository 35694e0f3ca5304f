// Without a runtime folder, the names another local user can take first in the shared temporary
// folder (/tmp) stop nothing: the lock, the viewer's files and the temporary copies go to the
// user's own private folder, and what was planted is left as it was.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/clsUtil.h"
#include "navigator/TempDataFile.h"
#include "platform/shell/PrivateFolders.h"

namespace {

// Milliseconds to wait for each step of a started holder process.
constexpr int kPatienceMs = 10000;

// Sets or clears an environment variable for its lifetime. The old value is kept only when the
// variable was set, so the destructor removes the variable again when it was not.
class ScopedEnv {
public:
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
            qputenv(name_, QFile::encodeName(*value));
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    std::optional<QString> old_;
};

// Returns the permission bits of the path itself (lstat does not follow links), or none when
// nothing is there.
std::optional<mode_t> modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_mode & 07777;
}

// A start of the program as far as its lock: what single_instance_holder answers, while it holds
// the lock until the object goes.
class Start {
public:
    Start() {
        process_.setProgram(QStringLiteral(ARKELO_INSTANCE_HOLDER));
        process_.setArguments({QStringLiteral("arkelo")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        // Waits until a full line has arrived or a wait times out; the holder prints its single
        // answer line and then blocks.
        while (!process_.canReadLine() && process_.waitForReadyRead(kPatienceMs)) {
        }
        answer_ = process_.readLine().trimmed().toStdString();
    }
    ~Start() {
        // Closing the holder's input ends its read loop, so it exits normally and gives the lock
        // up. A kill follows only if it does not end in time.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(kPatienceMs)) {
            process_.kill();
            process_.waitForFinished(kPatienceMs);
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;
    [[nodiscard]] const std::string& answer() const { return answer_; }

private:
    QProcess process_;
    std::string answer_;
};

class SharedTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shared.isValid());
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(elsewhere.isValid());
        // Like /tmp: everyone may create names in it.
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    }

    // Builds a name in the shared folder from the prefix followed by the effective user id.
    [[nodiscard]] QString inShared(const char* prefix) const {
        return shared.path() + QLatin1Char('/') + QLatin1String(prefix) +
               QString::number(::geteuid());
    }
    [[nodiscard]] QStringList squattedNames() const {
        // One name for each prefix: the forms another user could create first in the shared
        // folder.
        return {inShared("arkelo-instance-"), inShared("arkelo-view-"), inShared("arkelo-")};
    }
    [[nodiscard]] QString privateFolder() const {
        // Lies under XDG_CACHE_HOME, which the fixture points inside home.
        return home.path() + QStringLiteral("/cache/arkelo");
    }

    QTemporaryDir shared;
    QTemporaryDir home;
    QTemporaryDir elsewhere;  // where planted links lead
    // These are declared after the folders whose paths they use, so they are built after those
    // folders and restored before the folders are removed.
    ScopedEnv tmpEnv{"TMPDIR", shared.path()};
    // Unset, so there is no runtime folder to use.
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedEnv cacheEnv{"XDG_CACHE_HOME", home.path() + QStringLiteral("/cache")};
};

TEST_F(SharedTempFolder, NamesTakenThereStopNothingAndThePrivateFolderIsUsed) {
    struct Case {
        const char* what;
        std::function<bool(const QString&)> plant;
    };
    std::vector<Case> cases = {
        {"a link to a folder",
         [&](const QString& name) { return QFile::link(elsewhere.path(), name); }},
        {"a link to nothing yet",
         [&](const QString& name) {
             return QFile::link(elsewhere.path() + QStringLiteral("/new"), name);
         }},
        {"a file",
         [](const QString& name) {
             QFile file(name);
             return file.open(QIODevice::WriteOnly);
         }},
    };
    if (::geteuid() == 0) {  // only root can give a folder away
        cases.push_back({"another user's folder", [](const QString& name) {
                             return QDir().mkdir(name) &&
                                    ::chown(QFile::encodeName(name).constData(), 65534, 65534) ==
                                        0 &&
                                    ::chmod(QFile::encodeName(name).constData(), 0700) == 0;
                         }});
    } else {
        // A run without root instead plants a folder it owns that everyone may write.
        cases.push_back({"a folder open to everyone", [](const QString& name) {
                             return QDir().mkdir(name) &&
                                    ::chmod(QFile::encodeName(name).constData(), 0777) == 0;
                         }});
    }
    UtilFixture fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : squattedNames()) {
            ASSERT_TRUE(c.plant(name)) << name.toStdString();
        }
        // Takes a fingerprint of each name: link target, owner id and mode, with 0 when missing.
        // Getting the same list afterwards shows that nothing planted was changed, replaced or
        // removed.
        const auto planted = [&] {
            QStringList seen;
            for (const QString& name : squattedNames()) {
                const QFileInfo info(name);
                seen << info.symLinkTarget() + QString::number(info.ownerId()) +
                            QString::number(modeOf(name).value_or(0));
            }
            return seen;
        };
        const QStringList before = planted();

        {
            // The first start takes the lock in the private folder, and a second start while it
            // lives is refused. Leaving the block ends the first start.
            const Start first;
            EXPECT_EQ(first.answer(), "first " + privateFolder().toStdString() + "/arkelo.lock");
            EXPECT_EQ(Start().answer(), "running") << "the lock in the private folder holds";
        }
        EXPECT_EQ(TempDataFile::Folder().toStdString(),
                  (privateFolder() + QStringLiteral("/arkelo-view-") + QString::number(::getuid()))
                      .toStdString());
        // The viewer's folder and the temporary-copy folder both sit in the private folder under
        // the real user id, each with mode 0700, as is the private folder itself.
        EXPECT_EQ(modeOf(TempDataFile::Folder()), mode_t{0700});
        QString error;
        EXPECT_TRUE(fixture.util().CreateTempDir(&error)) << error.toStdString();
        EXPECT_EQ(fixture.util().TempDir().toStdString(),
                  (privateFolder() + QStringLiteral("/arkelo-") + QString::number(::getuid()))
                      .toStdString());
        EXPECT_EQ(modeOf(fixture.util().TempDir()), mode_t{0700});
        EXPECT_EQ(modeOf(privateFolder()), mode_t{0700});

        EXPECT_EQ(planted(), before) << "what was planted was touched";
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "something was made through a link";
        // Removes the planted names so the next case can plant its own: a link or file is removed
        // as a file, a folder with rmdir.
        for (const QString& name : squattedNames()) {
            ASSERT_TRUE(QFileInfo(name).isSymLink() || QFileInfo(name).isFile()
                            ? QFile::remove(name)
                            : QDir().rmdir(name));
        }
    }
}

// A temporary folder that no one else can write is used as before: the user chose it.
TEST_F(SharedTempFolder, AFolderOnlyTheUserWritesIsStillTheTemporaryFolder) {
    // With the sticky, world-writable bits gone, the shared folder counts as the user's own.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0700), 0);
    EXPECT_EQ(platform::TemporaryFolder(), shared.path());
    EXPECT_EQ(TempDataFile::Folder(), inShared("arkelo-view-"));
    // The private folder is never created while the shared folder is usable.
    EXPECT_FALSE(QFileInfo::exists(privateFolder()));
}

}  // namespace
