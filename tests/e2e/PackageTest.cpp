// The installed program (from the Debian package, started as /usr/bin/arkelo) on a real X display
// with icewm: the first start creates the administrator, the next start logs on, and the command
// channel ends each. The package is installed and purged around this program by
// package-install-test.
#include <gtest/gtest.h>

#include <QDir>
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

    [[nodiscard]] bool confirm(const QString& caption) {
        if (!activate(caption)) {
            return false;
        }
        keyboard->press(XKeyboard::Key::Return);
        return desktop->waitForNoWindow(caption);
    }

    void start() {
        arkelo = std::make_unique<ArkeloProcess>(home, installedProgram());
        ASSERT_TRUE(arkelo->start()) << arkelo->errorText().toStdString();
    }

    void shutDown() {
        home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
        const auto end = arkelo->waitForExit(20000);
        ASSERT_TRUE(end.has_value()) << "the program did not end";
        EXPECT_FALSE(end->signalled) << end->describe().toStdString();
        EXPECT_EQ(end->code, 0);
        EXPECT_EQ(home.pendingCommand(), QStringLiteral("SHUT_DOWN_COMPLETE"));
    }

    std::unique_ptr<ArkeloProcess> arkelo;
};

TEST_F(PackageE2E, TheInstalledProgramCreatesTheFirstUserAndLogsOn) {
    ASSERT_TRUE(QFileInfo(installedProgram()).isExecutable()) << "the package is not installed";
    start();
    ASSERT_TRUE(confirm(QStringLiteral("arkelo Preferences Set up")));
    ASSERT_TRUE(activate(QStringLiteral("Preferences")));
    ASSERT_TRUE(keyboard->type(QStringLiteral("Ann\tLee\t") + kUser + QStringLiteral("\t ")));
    ASSERT_TRUE(activate(QStringLiteral("ENTER NEW PASSWORD")));
    ASSERT_TRUE(keyboard->type(kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(activate(QStringLiteral("ENTER PASSWORD AGAIN")));
    ASSERT_TRUE(keyboard->type(kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("ENTER PASSWORD AGAIN")));
    ASSERT_TRUE(activate(QStringLiteral("Preferences")));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('O')));
    ASSERT_TRUE(confirm(QStringLiteral("Admin User!")));
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    shutDown();
    EXPECT_EQ(home.users(), QStringList{kUser});

    start();
    ASSERT_TRUE(activate(QStringLiteral("Log On (Arkelo)")));
    ASSERT_TRUE(keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("Log On (Arkelo)")));
    home.sendCommand(QStringLiteral("SHOW"));
    EXPECT_NE(desktop->waitForWindow(QStringLiteral("arkelo Navigator"), 20000), 0);
    shutDown();

    // Nothing was written beside the installed program.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(installedProgram()).absolutePath() +
                                   QStringLiteral("/ErrorLog")));
}

}  // namespace
