/*
 * Checks what opening a SettingsStore does to an existing store left readable by others. By
 * default the store file, its side files and its folder are narrowed to owner-only modes before
 * use; a store or side file owned by another user is refused with PermissionDenied and left
 * unchanged; OpenMode::Shared uses the store as found. Each test runs twice, on the file and
 * through a symbolic link in another folder, and the ownership tests skip unless run as root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "platform/error/AppError.h"
#include "platform/store/SettingsStore.h"

namespace {

using OpenMode = platform::SettingsStore::OpenMode;

const QString kApp = QStringLiteral("arkelo");
// Owner and group that giveAway hands files to; chown to it needs root.
constexpr uid_t kSomeoneElse = 65534;

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// ASSERT_EQ inside a helper returns only from the helper, so the calling test carries on after a
// failure.
void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

struct Layout {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    // The program opens a link in a folder of its own, which leads to the store elsewhere.
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    bool throughLink;
};

// Lets gtest print a Layout by its name in failure messages.
void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

// A store with one value, left readable by others as an earlier version or a copy left it: the
// file, side files from an unclean end, and its folder.
class ExistingStore : public ::testing::TestWithParam<Layout> {
protected:
    ExistingStore() {
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("config")));
        {
            // The store is written and closed inside this block, before the side files and modes
            // are set up around it.
            platform::SettingsStore store(storeFile());
            store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("k"),
                              QStringLiteral("secret"));
        }
        for (const QString& side : sideFiles()) {
            QFile file(side);
            // Opened for writing only so that the side file exists; it stays empty.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        for (const QString& file : QStringList{storeFile()} + sideFiles()) {
            setMode(file, 0644);
        }
        setMode(dataFolder(), 0755);
        // The link sits in config and points at the real file in data, so checks on storeFile()
        // and dataFolder() show that the target was tightened, not the link.
        if (GetParam().throughLink) {
            EXPECT_TRUE(QFile::link(storeFile(), openedPath()));
        }
    }

    [[nodiscard]] QString dataFolder() const { return dir.path() + QStringLiteral("/data"); }
    [[nodiscard]] QString storeFile() const {
        return dataFolder() + QStringLiteral("/settings.sqlite");
    }
    [[nodiscard]] QStringList sideFiles() const {
        return {storeFile() + QStringLiteral("-wal"), storeFile() + QStringLiteral("-shm")};
    }
    // What the program is told to open.
    [[nodiscard]] QString openedPath() const {
        return GetParam().throughLink ? dir.path() + QStringLiteral("/config/settings.sqlite")
                                      : storeFile();
    }
    static bool canGiveAway() { return ::geteuid() == 0; }
    void giveAway(const QString& path) const {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kSomeoneElse, kSomeoneElse), 0);
    }

    QTemporaryDir dir;
};

TEST_P(ExistingStore, OfOursIsMadePrivateBeforeItIsUsed) {
    const platform::SettingsStore store(openedPath());
    EXPECT_EQ(modeOf(storeFile()), 0600U);
    for (const QString& side : sideFiles()) {
        EXPECT_EQ(modeOf(side), 0600U) << side.toStdString();
    }
    EXPECT_EQ(modeOf(dataFolder()), 0700U);
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("secret"));
}

TEST_P(ExistingStore, OfAnotherUserIsRefusedAndLeftAsItWas) {
    if (!canGiveAway()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    giveAway(storeFile());
    const QByteArray before = contentsOf(storeFile());
    try {
        const platform::SettingsStore store(openedPath());
        FAIL() << "another user's store was opened";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::PermissionDenied);
        EXPECT_TRUE(e.description().contains(QStringLiteral("belongs to another user")))
            << e.what();
        // The message names the path as given, which in the link layout is the link rather than
        // the file it leads to.
        EXPECT_TRUE(e.description().contains(openedPath())) << e.what();
    }
    // Contents and both modes still match the setup, so the refusal came before any write or mode
    // change.
    EXPECT_EQ(contentsOf(storeFile()), before);
    EXPECT_EQ(modeOf(storeFile()), 0644U);
    EXPECT_EQ(modeOf(dataFolder()), 0755U);
}

TEST_P(ExistingStore, WithASideFileOfAnotherUserIsRefused) {
    if (!canGiveAway()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    giveAway(sideFiles().at(0));
    // The braces build a temporary store inside EXPECT_THROW; only the -wal file belongs to
    // someone else here.
    EXPECT_THROW(platform::SettingsStore{openedPath()}, AppError);
    EXPECT_EQ(modeOf(sideFiles().at(0)), 0644U);
}

TEST_P(ExistingStore, SharedIsUsedAsItIs) {
    const platform::SettingsStore store(openedPath(), OpenMode::Shared);
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("secret"));
    EXPECT_EQ(modeOf(storeFile()), 0644U);
    EXPECT_EQ(modeOf(dataFolder()), 0755U);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExistingStore,
                         ::testing::Values(Layout{"file", false}, Layout{"link", true}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
