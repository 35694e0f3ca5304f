/*
 * Checks how defaultStorePath picks the store's path from the environment, and that a new store
 * creates its folders and files with owner-only modes. ScopedEnv and ScopedUmask change
 * process-wide state and put it back in their destructors, so each case starts from what the
 * process had before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include "platform/store/SettingsStore.h"

namespace {

// Sets or clears one environment variable and puts the old state back afterwards.
class ScopedEnv {
public:
    // old_ is nullopt when the variable was unset, so the destructor unsets it again instead of
    // leaving it set to an empty value.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : name_(name),
          old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // A present but empty QByteArray still sets the variable, to the empty string; only nullopt
    // removes it.
    void set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    std::optional<QByteArray> old_;
};

// The mode the process would give new files is cleared, so that what a test sees is what the
// store asked for.
class ScopedUmask {
public:
    // umask returns the mask it replaces, which the destructor restores.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
    // a folder reads as 0700; a failed stat leaves st zeroed and yields 0.
    return st.st_mode & 07777;
}

// nullopt leaves ARKELO_STORE or XDG_CONFIG_HOME unset; expected is the whole path
// defaultStorePath must return.
struct PathCase {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    std::optional<QByteArray> store;
    std::optional<QByteArray> config;
    const char* expected;
};

class DefaultStorePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(DefaultStorePath, FollowsTheEnvironment) {
    const PathCase& c = GetParam();
    // HOME is fixed so that the fallback cases have a known answer.
    const ScopedEnv home("HOME", QByteArray("/home/someone"));
    const ScopedEnv store("ARKELO_STORE", c.store);
    const ScopedEnv config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(platform::defaultStorePath(), QString::fromUtf8(c.expected));
}

// An empty ARKELO_STORE or XDG_CONFIG_HOME counts as unset: emptyOverride falls through to the
// config home, and emptyConfigHome to HOME/.config.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultStorePath,
    ::testing::Values(
        PathCase{"override", QByteArray("/tmp/x/own.sqlite"), QByteArray("/cfg"),
                 "/tmp/x/own.sqlite"},
        PathCase{"configHome", std::nullopt, QByteArray("/cfg"), "/cfg/arkelo/settings.sqlite"},
        PathCase{"emptyOverride", QByteArray(), QByteArray("/cfg"), "/cfg/arkelo/settings.sqlite"},
        PathCase{"home", std::nullopt, std::nullopt,
                 "/home/someone/.config/arkelo/settings.sqlite"},
        PathCase{"emptyConfigHome", std::nullopt, QByteArray(),
                 "/home/someone/.config/arkelo/settings.sqlite"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Neither folder exists beforehand, so the store makes both; after one write the -wal and -shm
// side files must exist too and be 0600 like the store file.
TEST(StoreFiles, FoldersAndFilesTheStoreCreatesArePrivate) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ScopedUmask noMask(0);
    const QString outer = dir.path() + QStringLiteral("/config");
    const QString inner = outer + QStringLiteral("/arkelo");
    const QString path = inner + QStringLiteral("/settings.sqlite");
    {
        platform::SettingsStore store(path);
        store.SaveSetting(QStringLiteral("arkelo"), QStringLiteral("S"), QStringLiteral("k"),
                          QStringLiteral("secret"));
        EXPECT_EQ(modeOf(outer), 0700U);
        EXPECT_EQ(modeOf(inner), 0700U);
        EXPECT_EQ(modeOf(path), 0600U);
        for (const char* suffix : {"-wal", "-shm"}) {
            const QString side = path + QLatin1String(suffix);
            ASSERT_TRUE(QFileInfo::exists(side)) << suffix;
            EXPECT_EQ(modeOf(side), 0600U) << suffix;
        }
    }
}

}  // namespace
