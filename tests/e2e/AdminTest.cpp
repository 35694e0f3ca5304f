// The built program on a real X display with icewm: the administrator removes a second user,
// exports the whole store and then deletes it all, driven by keystrokes through the
// Navigator's "&Admin" menu entry and the "Administration Screen".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "LoggedOnE2E.h"
#include "RegExportReader.h"
#include "SeededUser.h"
#include "ToolbarGeometry.h"
#include "admin/frmAdminWindow.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/ui/Twips.h"

namespace {

const QString kBea = QStringLiteral("bea");
const QString kScreen = QStringLiteral("Administration Screen");
const QString kKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo");

class AdminE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        SeedUser(home, kBea, QStringLiteral("pw-bea"));
        withUtil([this] {
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            modUtil::SaveCryptSetting(home.app(), kUser + QStringLiteral("_SECURITY"),
                                      QStringLiteral("IS_ADMIN"), QStringLiteral("True"));
            for (const char* account : {"Bank", "Mail"}) {
                goUtil->setMySeed(modUtil::TickSeed(*goUtil));
                modUtil::SaveCryptSetting(home.app(), kBea + QStringLiteral("_SECURITY"),
                                          QString::fromLatin1(account),
                                          QStringLiteral("an account of bea's"));
            }
        });
        // The program runs from a folder of its own: the export goes beside it.
        programDir = home.root() + QStringLiteral("/program");
        ASSERT_TRUE(QDir().mkpath(programDir));
        copied = programDir + QStringLiteral("/arkelo");
        ASSERT_TRUE(QFile::copy(ArkeloProcess::builtProgram(), copied));
    }

    // Runs `work` with a utility object of the test's own on the home's store.
    void withUtil(const std::function<void()>& work) {
        ProgramInfo info;
        info.exeName = home.app();
        info.appPath = home.workDir();
        goUtil = std::make_shared<clsUtil>(home.store(), info);
        goUtil->setGsAppEXEName(home.app());
        work();
        goUtil.reset();
    }

    void startCopyAndLogOn() {
        program = std::make_unique<ArkeloProcess>(home, copied);
        ASSERT_TRUE(program->start()) << program->errorText().toStdString();
        ASSERT_TRUE(activate(QStringLiteral("Log On (Arkelo)")));
        ASSERT_TRUE(
            keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n")));
        ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("Log On (Arkelo)")));
    }

    [[nodiscard]] bool activate(const QString& caption) {
        const qint64 window = desktop->waitForWindow(caption, 20000);
        return window != 0 && desktop->activate(window);
    }

    // The Navigator's "&File" menu, "&Admin".
    void openAdminScreen() {
        // A word still waiting (a SET_FOCUS that showing a shown Navigator leaves) would call
        // the Navigator forward over the screen once it is read; so is SHOW to a shown one.
        const auto nothingPending = [this] { return home.pendingCommand().isEmpty(); };
        ASSERT_TRUE(waitFor(nothingPending)) << "the Navigator never read its command";
        if (desktop->find(kNavigator) == 0) {
            home.sendCommand(QStringLiteral("SHOW"));
            ASSERT_TRUE(waitFor(nothingPending)) << "the Navigator never read the command";
        }
        ASSERT_TRUE(activate(kNavigator)) << "the Navigator did not show";
        ASSERT_TRUE(keyboard->alt(QLatin1Char('f')));
        ASSERT_TRUE(waitFor([this] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }))
            << "the \"&File\" menu did not open";
        ASSERT_TRUE(keyboard->type(QStringLiteral("a")));
        ASSERT_NE(desktop->waitForWindow(kScreen, 20000), 0) << "no Administration Screen";
        ASSERT_TRUE(waitFor(nothingPending)) << "the Navigator never read its command";
        ASSERT_TRUE(activate(kScreen)) << "no Administration Screen";
    }

    void answerInputBox(const QString& title, const QString& text) {
        ASSERT_TRUE(activate(title)) << "no input box titled " << title.toStdString();
        ASSERT_TRUE(keyboard->type(text + QStringLiteral("\n")));
        ASSERT_TRUE(desktop->waitForNoWindow(title));
    }

    void tab(int times) {
        for (int i = 0; i < times; ++i) {
            keyboard->press(XKeyboard::Key::Tab);
        }
    }

    QString programDir;
    QString copied;
};

TEST(AdminLayoutE2E, EveryToolbarButtonShowsWholeOnTheBarAtTheWindowsSize) {
    // The screen's window as the program lays it out, never shown on the screen.
    frmAdminWindow window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(platform::TwipsToPixelsX(9525), platform::TwipsToPixelsY(6000)));
    EXPECT_EQ(window.tbarAdmin.geometry(), platform::TwipsRect(120, 240, 7005, 585));
    const QStringList problems = ToolbarProblems(window.tbarAdmin);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AdminE2E, TheAdministratorRemovesAUserExportsAllAndDeletesAll) {
    // The hidden copy that an export killed before its rename left beside the program.
    const QString leftover = programDir + QStringLiteral("/.before.reg.AbCdEf");
    {
        QFile copy(leftover);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("every secret of the store");
        ASSERT_TRUE(copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    startCopyAndLogOn();
    EXPECT_FALSE(QFile::exists(leftover)) << "the start leaves an earlier export's copy behind";
    ASSERT_NE(waitForIcon().window, 0) << "no icon in the notification area";

    // Remove bea: the list has the focus; the second row is hers.
    openAdminScreen();
    keyboard->press(XKeyboard::Key::Down);
    keyboard->press(XKeyboard::Key::Down);
    keyboard->press(XKeyboard::Key::Delete);
    ASSERT_TRUE(confirm(QStringLiteral("DELETE SELECTED USERS")));
    ASSERT_TRUE(activate(kScreen));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('o')));
    ASSERT_TRUE(desktop->waitForNoWindow(kScreen));
    EXPECT_EQ(home.users(), QStringList{kUser});
    for (const QString& section : home.store().GetAllSections(home.app())) {
        EXPECT_FALSE(section.startsWith(kBea, Qt::CaseInsensitive)) << section.toStdString();
    }
    // The name is free for a new user.
    withUtil([] { EXPECT_TRUE(goUtil->utAddUserAccount(kBea)); });

    // Export ALL: Cancel, Delete ALL, Export ALL follow the list in the tab order.
    openAdminScreen();
    tab(3);
    ASSERT_TRUE(keyboard->type(QStringLiteral(" ")));
    ASSERT_TRUE(confirm(QStringLiteral("EXPORT ALL!")));
    answerInputBox(QStringLiteral("EXPORT ALL File Name!"), QStringLiteral("all $(users)"));
    ASSERT_TRUE(confirm(home.app()));
    const QString exported = programDir + QStringLiteral("/all $(users).reg");
    ASSERT_TRUE(QFile::exists(exported));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(exported).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto read = ReadRegExport(file.readAll(), &error);
    ASSERT_TRUE(read.has_value()) << error.toStdString();
    RegExportFile expected = ExpectedRegExport(home.store(), home.app(), kKeyPath);
    ASSERT_EQ(read->keys.size(), expected.keys.size());
    for (size_t k = 0; k < expected.keys.size(); ++k) {
        EXPECT_EQ(read->keys[k].path, expected.keys[k].path);
        auto values = read->keys[k].values;
        // The command channel is live: the running program may have written it since.
        for (auto* side : {&values, &expected.keys[k].values}) {
            for (auto& [name, value] : *side) {
                if (expected.keys[k].path.endsWith(QStringLiteral("\\MSG")) &&
                    name == QStringLiteral("COMMAND")) {
                    value.clear();
                }
            }
        }
        EXPECT_EQ(values, expected.keys[k].values) << expected.keys[k].path.toStdString();
    }

    // Delete ALL after the password check; the program then ends.
    ASSERT_TRUE(activate(kScreen));
    keyboard->press(XKeyboard::Key::Escape);
    ASSERT_TRUE(desktop->waitForNoWindow(kScreen));
    openAdminScreen();
    tab(2);
    ASSERT_TRUE(keyboard->type(QStringLiteral(" ")));
    ASSERT_TRUE(confirm(QStringLiteral("DELETE ALL!")));
    answerInputBox(QStringLiteral("DELETE ALL Verification!"), kPassword);
    ASSERT_TRUE(confirm(home.app()));
    const auto end = program->waitForExit(20000);
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->code, 0) << end->describe().toStdString();
    EXPECT_EQ(home.store().GetAllSections(home.app()), QStringList());
}

}  // namespace
