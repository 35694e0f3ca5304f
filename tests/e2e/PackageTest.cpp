// The installed program (from the Debian package, started as /usr/bin/arkelo) on a real X display
// with icewm: the first start creates the administrator, the next start logs on, and the command
// channel ends each. The package is installed and purged around this program by
// package-install-test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "DesktopE2E.h"

namespace {

const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("s3cret!Pw");

QString installedProgram() {
    const QString given = qEnvironmentVariable("ARKELO_INSTALLED");
    return given.isEmpty() ? QStringLiteral("/usr/bin/arkelo") : given;
}

class PackageE2E : public DesktopE2E {
protected:
    void TearDown() override {
        DesktopE2E::TearDown();
        arkelo.reset();
    }

    void start() {
        arkelo = std::make_unique<ArkeloProcess>(home, installedProgram());
        ASSERT_TRUE(arkelo->start()) << arkelo->errorText().toStdString();
    }

    std::unique_ptr<ArkeloProcess> arkelo;
};

TEST_F(PackageE2E, TheInstalledProgramCreatesTheFirstUserAndLogsOn) {
    ASSERT_TRUE(QFileInfo(installedProgram()).isExecutable()) << "the package is not installed";
    start();
    ASSERT_TRUE(confirm(QStringLiteral("arkelo Preferences Set up")));
    completeFirstRunPreferences(kUser, kPassword);
    shutDownThroughCommand(*arkelo);
    EXPECT_EQ(home.users(), QStringList{kUser});

    // The hidden copy that an export killed before its rename left in the user's data folder,
    // where the installed program's exports go.
    const QString folder = home.dataDir() + QStringLiteral("/arkelo");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString leftover = folder + QStringLiteral("/.before.reg.AbCdEf");
    {
        QFile copy(leftover);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        ASSERT_TRUE(copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    start();
    ASSERT_TRUE(activate(QStringLiteral("Log On (Arkelo)")));
    ASSERT_TRUE(keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("Log On (Arkelo)")));
    home.sendCommand(QStringLiteral("SHOW"));
    EXPECT_NE(desktop->waitForWindow(QStringLiteral("arkelo Navigator"), 20000), 0);
    shutDownThroughCommand(*arkelo);
    EXPECT_FALSE(QFile::exists(leftover)) << "the start leaves an earlier export's copy behind";

    // Nothing was written beside the installed program.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(installedProgram()).absolutePath() +
                                   QStringLiteral("/ErrorLog")));
}

}  // namespace
