// Where the files "beside the program" go: the program's own folder when it is the user's (a
// build folder), the user's data folder for an installed program.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "platform/error/AppError.h"
#include "platform/store/SettingsStore.h"

namespace {

// stat follows links. The mask keeps only the permission bits, and a failed stat gives 0.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0U;
}

// Parent folders are made first. Answers true when the empty file could be created.
bool makeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// A private prefix with bin/ and share/ as an install lays them out, and a home beside it.
struct Layout {
    // EXPECT rather than ASSERT, because fatal assertions need a void function. Only bin is made,
    // so the data home exists only if the code under test creates it.
    Layout() {
        EXPECT_TRUE(top.isValid());
        EXPECT_TRUE(QDir().mkpath(bin()));
    }
    [[nodiscard]] QString bin() const { return top.path() + QStringLiteral("/prefix/bin"); }
    [[nodiscard]] QString exe() const { return bin() + QStringLiteral("/arkelo"); }
    [[nodiscard]] QString dataHome() const { return top.path() + QStringLiteral("/home/data"); }
    // The tests create this file to make the layout count as installed; without it the layout is
    // treated as a build folder.
    [[nodiscard]] QString desktopEntry() const {
        return top.path() + QStringLiteral("/prefix/share/applications/" ARKELO_APP_ID ".desktop");
    }
    // The whole layout is removed with the Layout object.
    QTemporaryDir top;
};

// With no desktop entry and a writable bin, the files and help folders are both bin.
// MakeFilesFolder must not raise, and nothing may appear under the data home.
TEST(ProgramFolder, ABuildFolderKeepsEverythingBesideTheProgram) {
    const Layout layout;
    const ProgramInfo info = ProgramInfo::ForExecutable(layout.exe(), layout.dataHome());
    EXPECT_EQ(info.exeName, QStringLiteral("arkelo"));
    EXPECT_EQ(info.appPath, layout.bin());
    EXPECT_EQ(info.FilesFolder(), layout.bin());
    EXPECT_EQ(info.HelpFolder(), layout.bin());
    EXPECT_NO_THROW(info.MakeFilesFolder());
    EXPECT_FALSE(QFileInfo::exists(layout.dataHome()));
}

// With the desktop entry present, files go under the data home in a folder named after the
// executable, and help is read from share beside bin, even though bin is writable.
TEST(ProgramFolder, AnInstalledProgramWritesIntoTheUsersDataFolderAndReadsHelpFromShare) {
    // Even where the user may write (root, or an install into the home folder).
    const Layout layout;
    ASSERT_TRUE(makeFile(layout.desktopEntry()));
    const ProgramInfo info = ProgramInfo::ForExecutable(layout.exe(), layout.dataHome());
    EXPECT_EQ(info.appPath, layout.bin());
    EXPECT_EQ(info.FilesFolder(), layout.dataHome() + QStringLiteral("/arkelo"));
    EXPECT_EQ(info.HelpFolder(), layout.top.path() + QStringLiteral("/prefix/share/arkelo"));
}

TEST(ProgramFolder, AProgramFolderTheUserMayNotWriteIsLeftAlone) {
    const Layout layout;
    ASSERT_EQ(::chmod(QFile::encodeName(layout.bin()).constData(), 0555), 0);
    // Where access still reports bin as writable after chmod 0555, the mode is restored and the
    // test is skipped.
    if (::access(QFile::encodeName(layout.bin()).constData(), W_OK) == 0) {
        ::chmod(QFile::encodeName(layout.bin()).constData(), 0755);
        GTEST_SKIP() << "this user may write into any folder";
    }
    // The mode is put back at once so the temporary folder can be removed; the folders are read
    // from info afterwards.
    const ProgramInfo info = ProgramInfo::ForExecutable(layout.exe(), layout.dataHome());
    ::chmod(QFile::encodeName(layout.bin()).constData(), 0755);
    EXPECT_EQ(info.FilesFolder(), layout.dataHome() + QStringLiteral("/arkelo"));
    EXPECT_EQ(info.HelpFolder(), layout.top.path() + QStringLiteral("/prefix/share/arkelo"));
}

// The home folder exists beforehand. MakeFilesFolder must make the data home and the files folder
// 0700, and a second call after chmod 0755 must bring the files folder back to 0700.
TEST(ProgramFolder, TheDataFolderIsMadeWithItsParentsPrivateAndAnOpenOneIsTightened) {
    const Layout layout;
    ASSERT_TRUE(makeFile(layout.desktopEntry()));
    const ProgramInfo info = ProgramInfo::ForExecutable(layout.exe(), layout.dataHome());
    ASSERT_TRUE(QDir().mkpath(layout.top.path() + QStringLiteral("/home")));
    info.MakeFilesFolder();
    EXPECT_EQ(modeOf(layout.dataHome()), 0700U);
    EXPECT_EQ(modeOf(info.FilesFolder()), 0700U);

    ASSERT_EQ(::chmod(QFile::encodeName(info.FilesFolder()).constData(), 0755), 0);
    info.MakeFilesFolder();
    EXPECT_EQ(modeOf(info.FilesFolder()), 0700U);
}

// With a link where the files folder belongs, MakeFilesFolder must raise AppError, and the folder
// the link points to must stay empty.
TEST(ProgramFolder, ALinkInPlaceOfTheDataFolderIsRefused) {
    const Layout layout;
    ASSERT_TRUE(makeFile(layout.desktopEntry()));
    const ProgramInfo info = ProgramInfo::ForExecutable(layout.exe(), layout.dataHome());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(layout.dataHome()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), info.FilesFolder()));
    EXPECT_THROW(info.MakeFilesFolder(), AppError);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// The environment variable for the length of one test.
class ScopedEnv {
public:
    // had_ and old_ record the earlier state. A null value unsets the variable, while an empty
    // non-null value sets it to empty.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    // The earlier value is put back, or the variable is unset again if it was absent.
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// HOME is fixed, so the fallback is known. An absolute XDG_DATA_HOME is used without its trailing
// slash. A relative, empty or unset value falls back to HOME plus "/.local/share".
TEST(ProgramFolder, TheUsersDataFolderFollowsXdgDataHomeWhenItIsAbsolute) {
    const ScopedEnv home("HOME", "/home/someone");
    struct Case {
        QByteArray value;
        QString expected;
    };
    const Case cases[] = {
        {QByteArray("/data/here/"), QStringLiteral("/data/here")},
        {QByteArray("relative/data"), QStringLiteral("/home/someone/.local/share")},
        {QByteArray(""), QStringLiteral("/home/someone/.local/share")},
        {QByteArray(), QStringLiteral("/home/someone/.local/share")},
    };
    for (const Case& c : cases) {
        // Each row gets its own ScopedEnv, which restores the variable at the end of the
        // iteration.
        const ScopedEnv data("XDG_DATA_HOME", c.value);
        EXPECT_EQ(ProgramInfo::UserDataHome(), c.expected) << c.value.constData();
    }
}

// A clsUtil built on a private SettingsStore and the installed layout logs one error. Exactly one
// file must appear in ErrorLog under the data home's program folder, that folder must be 0700, and
// nothing may be written beside the program in bin.
TEST(ProgramFolder, AnInstalledProgramsErrorReportsGoToTheDataFolder) {
    const Layout layout;
    ASSERT_TRUE(makeFile(layout.desktopEntry()));
    QTemporaryDir storeDir;
    platform::SettingsStore store(storeDir.path() + QStringLiteral("/settings.sqlite"));
    clsUtil util(store, ProgramInfo::ForExecutable(layout.exe(), layout.dataHome()));
    util.utErrorLog(AppError(5, QStringLiteral("source"), QStringLiteral("installed")),
                    QStringLiteral("arkelo"), QStringLiteral("frmTovrinTray"),
                    QStringLiteral("Private Sub Form_Load"), false);
    const QString logFolder = layout.dataHome() + QStringLiteral("/arkelo/ErrorLog");
    EXPECT_EQ(QDir(logFolder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(modeOf(layout.dataHome() + QStringLiteral("/arkelo")), 0700U);
    EXPECT_FALSE(QFileInfo::exists(layout.bin() + QStringLiteral("/ErrorLog")));
}

}  // namespace
