// The built program on a real X display with icewm (run through scripts/e2e/run-under-x): the
// first start creates the administrator in "Preferences", the next start asks for the log-on,
// and a second start while the first one runs hands over to it.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DesktopE2E.h"
#include "XProbe.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace {

const QString kLogOn = QStringLiteral("Log On (Arkelo)");
const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("s3cret!Pw");

class StartupE2E : public DesktopE2E {
protected:
    void TearDown() override {
        DesktopE2E::TearDown();
        second.reset();
        first.reset();
        goUtil.reset();
    }

    std::unique_ptr<ArkeloProcess> startArkelo() {
        auto process = std::make_unique<ArkeloProcess>(home);
        EXPECT_TRUE(process->start()) << process->errorText().toStdString();
        return process;
    }

    // Reads the store as the program does, to check what it wrote enciphered.
    QString decipheredSetting(const QString& section, const QString& key) {
        if (!goUtil) {
            ProgramInfo program;
            program.exeName = home.app();
            program.appPath = home.workDir();
            goUtil = std::make_unique<clsUtil>(home.store(), program);
            goUtil->setGsAppEXEName(home.app());
        }
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        return modUtil::GetCryptSetting(home.app(), section, key);
    }

    // Creates the first user through the start's own set-up, then ends the program.
    void createFirstUser() {
        first = startArkelo();
        ASSERT_TRUE(confirm(QStringLiteral("arkelo Preferences Set up")));
        completeSetUp();
    }

    // Fills in the first-run "Preferences" and saves it, then ends the program.
    void completeSetUp() {
        completeFirstRunPreferences(kUser, kPassword);
        shutDownThroughCommand(*first);
    }

    // Types a user name and password into the log-on window, which has the focus in its name
    // box on its first showing.
    void typeLogOn(const QString& user, const QString& password) {
        ASSERT_TRUE(activate(kLogOn));
        ASSERT_TRUE(keyboard->type(user + QStringLiteral("\t") + password + QStringLiteral("\n")));
    }

    // After a refusal the window is back with the focus in the password box and the typed text
    // still there.
    void retypePassword(const QString& password) {
        ASSERT_TRUE(activate(kLogOn));
        for (int key = 0; key < 20; ++key) {
            keyboard->press(XKeyboard::Key::BackSpace);
        }
        ASSERT_TRUE(keyboard->type(password + QStringLiteral("\n")));
    }

    std::unique_ptr<ArkeloProcess> first;
    std::unique_ptr<ArkeloProcess> second;
};

TEST_F(StartupE2E, TheFirstUserIsCreatedEncipheredAsTheAdministrator) {
    createFirstUser();
    ASSERT_EQ(home.users(), QStringList{kUser});
    // Nothing of the user's secrets is stored in the clear, neither names nor values.
    const auto stored =
        home.store().GetAllSettings(home.app(), kUser + QStringLiteral("_SECURITY"));
    ASSERT_FALSE(stored.empty());
    for (const auto& [name, value] : stored) {
        EXPECT_FALSE(name.contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive));
        EXPECT_FALSE(value.contains(kPassword)) << name.toStdString();
        EXPECT_NE(value, kUser) << name.toStdString();
    }
    EXPECT_EQ(decipheredSetting(kUser + QStringLiteral("_SECURITY"), QStringLiteral("USER_NAME")),
              kUser);
    EXPECT_EQ(decipheredSetting(kUser + QStringLiteral("_SECURITY"), QStringLiteral("PASSWORD")),
              kPassword);
    EXPECT_EQ(decipheredSetting(kUser + QStringLiteral("_SECURITY"), QStringLiteral("IS_ADMIN")),
              QStringLiteral("True"));
    EXPECT_EQ(home.store().GetSetting(home.app(), kUser + QStringLiteral("_GENERAL"),
                                      QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("Ann"));
}

TEST_F(StartupE2E, MinimisingTheFirstRunPreferencesKeepsTheSetUpWaiting) {
    first = startArkelo();
    ASSERT_TRUE(confirm(QStringLiteral("arkelo Preferences Set up")));
    // Once active, the window manager has taken the window over and answers its iconify request.
    qint64 preferences = 0;
    ASSERT_TRUE(activate(QStringLiteral("Preferences"), &preferences));
    ASSERT_TRUE(Iconify(preferences));
    ASSERT_TRUE(waitFor([&] { return desktop->windows().IsMinimized(preferences); }));
    EXPECT_FALSE(waitFor([&] { return !first->running(); }, 3000))
        << "minimising the set-up ended the program";
    ASSERT_TRUE(first->running());

    ASSERT_TRUE(desktop->windows().Restore(preferences));
    ASSERT_TRUE(waitFor([&] { return !desktop->windows().IsMinimized(preferences); }));
    completeSetUp();
    EXPECT_EQ(home.users(), QStringList{kUser});
}

TEST_F(StartupE2E, TheNextStartAcceptsOnlyTheRightLogOnAndASecondStartBringsItForward) {
    createFirstUser();
    first = startArkelo();
    qint64 logOn = 0;
    ASSERT_TRUE(activate(kLogOn, &logOn));
    // The heartbeat runs while the log-on window waits: the last run's status is consumed.
    ASSERT_TRUE(waitFor([&] { return home.pendingCommand().isEmpty(); }));

    // A second start while the log-on window waits: the notice, then that window comes forward.
    second = startArkelo();
    ASSERT_TRUE(confirm(QStringLiteral("Arkelo")));
    const auto secondEnd = second->waitForExit(20000);
    ASSERT_TRUE(secondEnd.has_value()) << "the second start did not end";
    EXPECT_EQ(secondEnd->code, 0) << secondEnd->describe().toStdString();
    EXPECT_TRUE(waitFor([&] { return ActiveWindow() == logOn; }))
        << "the log-on window was not brought forward";
    EXPECT_EQ(home.pendingCommand(), QString()) << "no SHOW_ALL for the heartbeat";

    typeLogOn(kUser, QStringLiteral("wrong"));
    ASSERT_TRUE(confirm(QStringLiteral("Invalid")));
    retypePassword(kPassword.toUpper());
    ASSERT_TRUE(confirm(QStringLiteral("Invalid"))) << "the password is compared exactly";
    retypePassword(kPassword);
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    ASSERT_TRUE(desktop->waitForNoWindow(kLogOn));

    // Logged on, with the icon in icewm's tray: the Navigator waits hidden, and a second start
    // makes the heartbeat show it.
    EXPECT_EQ(desktop->find(QStringLiteral("arkelo Navigator")), 0);
    second = startArkelo();
    ASSERT_TRUE(confirm(QStringLiteral("Arkelo")));
    ASSERT_TRUE(second->waitForExit(20000).has_value());
    EXPECT_NE(desktop->waitForWindow(QStringLiteral("arkelo Navigator"), 20000), 0);
    EXPECT_TRUE(first->running());
    shutDownThroughCommand(*first);
}

TEST_F(StartupE2E, TheNavigatorComesBackWithItsSavedWidth) {
    createFirstUser();
    const QString section = kUser + QStringLiteral("_FORM_POSN");
    const QString widthKey = QStringLiteral("frmTovrinTrayarkelo Navigator _Width");
    home.store().SaveSetting(home.app(), section, widthKey, QStringLiteral("5000"));
    first = startArkelo();
    typeLogOn(kUser, kPassword);
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    home.sendCommand(QStringLiteral("SHOW"));
    ASSERT_NE(desktop->waitForWindow(QStringLiteral("arkelo Navigator"), 20000), 0);
    // The shutdown saves the placement of the shown Navigator as the window manager framed it.
    shutDownThroughCommand(*first);
    bool numeric = false;
    const int width = home.store().GetSetting(home.app(), section, widthKey).toInt(&numeric);
    ASSERT_TRUE(numeric);
    EXPECT_NEAR(width, 5000, 15) << "frame included, nothing added";
}

TEST_F(StartupE2E, ACrashedInstanceDoesNotBlockTheNextStart) {
    first = startArkelo();
    ASSERT_NE(desktop->waitForWindow(QStringLiteral("arkelo Preferences Set up"), 20000), 0);
    ::kill(static_cast<pid_t>(first->pid()), SIGKILL);
    ASSERT_TRUE(first->waitForExit(20000).has_value());
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("arkelo Preferences Set up")));

    second = startArkelo();
    EXPECT_NE(desktop->waitForWindow(QStringLiteral("arkelo Preferences Set up"), 20000), 0)
        << "the next start was taken for a second instance";
    EXPECT_EQ(desktop->find(QStringLiteral("Arkelo")), 0);
}

TEST_F(StartupE2E, AStartThatTheInstanceLockRefusesSaysWhyOnTheTerminalAndInABox) {
    const QString lock = home.runtimeDir() + QStringLiteral("/arkelo.lock");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    struct Case {
        const char* what;
        std::function<bool()> plant;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a folder", [&] { return QDir().mkdir(lock); }, "is a folder, not a file"},
        {"a link", [&] { return QFile::link(elsewhere.filePath(QStringLiteral("lock")), lock); },
         "is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        first = startArkelo();
        const qint64 box = desktop->waitForWindow(home.app(), 20000);
        ASSERT_NE(box, 0) << "no box says why";
        ASSERT_TRUE(confirm(home.app()));
        const auto end = first->waitForExit(20000);
        ASSERT_TRUE(end.has_value()) << "the program did not end";
        EXPECT_EQ(end->code, 1) << end->describe().toStdString();
        const QString printed = QString::fromLocal8Bit(first->output());
        EXPECT_TRUE(printed.contains(QStringLiteral("arkelo: cannot start: the instance lock \"") +
                                     lock + QStringLiteral("\" ") + QString::fromLatin1(c.why)))
            << printed.toStdString();
        EXPECT_EQ(desktop->find(kLogOn), 0);
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("lock"))))
            << "written through the link";
        ASSERT_TRUE(QFileInfo(lock).isSymLink() ? QFile::remove(lock) : QDir().rmdir(lock));
    }
}

}  // namespace
