// The built program on a real X display with icewm: a user with accounts stored by the account
// writer logs on, and the Navigator's tree shows them, watched through the listing the program
// writes where $ARKELO_TREE_LISTING asks, with a screenshot of the shown Navigator.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <memory>
#include <vector>

#include "ArkeloProcess.h"
#include "Screenshot.h"
#include "TopWindow.h"
#include "XKeys.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace {

const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("s3cret!Pw");
const QString kNavigator = QStringLiteral("arkelo Navigator");

accounts::PassAcct account(const QString& name, int n, int daysAgo, const QString& notes) {
    const QString date = accounts::AccountDateText(QDateTime::currentDateTime().addDays(-daysAgo));
    return {accounts::AccountKeyAt(QDateTime(QDate(2022, 5, 6), QTime(14, 30, n))),
            name,
            QStringLiteral("https://example.org/") + name,
            name.toLower() + QStringLiteral("@example.org"),
            QStringLiteral("pw|") + name,
            notes,
            date,
            date};
}

class AccountTreeE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_FALSE(ArkeloProcess::builtProgram().isEmpty()) << "no arkelo in this build";
        keyboard = XKeyboard::Open();
        ASSERT_NE(keyboard, nullptr) << "no X display with XTest";
        desktop = TopWindows::Open();
        ASSERT_NE(desktop, nullptr) << "no X display";
        listing = home.root() + QStringLiteral("/tree.txt");
        qputenv("ARKELO_TREE_LISTING", listing.toUtf8());
    }

    void TearDown() override {
        screenshotIfFailed();
        program.reset();
        goUtil.reset();
        qunsetenv("ARKELO_TREE_LISTING");
    }

    // The user and its accounts, stored before the program starts, as the program stores them.
    void storeUser(const std::vector<accounts::PassAcct>& accounts) {
        ProgramInfo info;
        info.exeName = home.app();
        info.appPath = home.workDir();
        goUtil = std::make_unique<clsUtil>(home.store(), info);
        goUtil->setGsAppEXEName(home.app());
        const QString section = kUser + QStringLiteral("_SECURITY");
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        modUtil::SaveCryptSetting(home.app(), section, QStringLiteral("USER_NAME"), kUser);
        modUtil::SaveCryptSetting(home.app(), section, QStringLiteral("PASSWORD"), kPassword);
        ASSERT_TRUE(goUtil->utAddUserAccount(kUser));
        std::vector<accounts::AccountToSave> toSave;
        for (const accounts::PassAcct& a : accounts) {
            toSave.push_back({a.Key, accounts::AccountText(a)});
        }
        accounts::ReplaceAllAccounts(*goUtil, section, toSave);
        goUtil.reset();
    }

    QString readListing() const {
        QFile file(listing);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    [[nodiscard]] bool activate(const QString& caption) {
        const qint64 window = desktop->waitForWindow(caption, 20000);
        return window != 0 && desktop->activate(window);
    }

    ArkeloHome home;
    QString listing;
    std::unique_ptr<XKeyboard> keyboard;
    std::unique_ptr<TopWindows> desktop;
    std::unique_ptr<ArkeloProcess> program;
};

TEST_F(AccountTreeE2E, TheStoredAccountsShowInTheTreeAfterTheLogOn) {
    // In name order, as the account screen saves them.
    const accounts::PassAcct noted =
        account(QStringLiteral("Noted"), 1, 3, QStringLiteral("Two lines\r\nof notes"));
    const accounts::PassAcct old = account(QStringLiteral("Old"), 2, 120, QStringLiteral(" "));
    const accounts::PassAcct plain = account(QStringLiteral("Plain"), 3, 0, QString());
    storeUser({noted, old, plain});

    program = std::make_unique<ArkeloProcess>(home);
    ASSERT_TRUE(program->start()) << program->errorText().toStdString();
    ASSERT_TRUE(activate(QStringLiteral("Log On (Arkelo)")));
    ASSERT_TRUE(keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(activate(QStringLiteral("arkelo System Tray Icon")));
    keyboard->press(XKeyboard::Key::Return);

    const auto actions = [](const QString& key, bool withNotes) {
        QString lines;
        for (const auto& [text, image] :
             std::vector<std::pair<const char*, int>>{{"URL or File", 5},
                                                      {"LOG ON 123", 10},
                                                      {"1. User Name", 4},
                                                      {"2. Password", 4},
                                                      {"3. LOG ON", 4},
                                                      {"Notes", 7}}) {
            if (withNotes || image != 7) {
                lines += QStringLiteral("    %1\t%2\t%3\t0\n")
                             .arg(QString::fromLatin1(text))
                             .arg(image)
                             .arg(key);
            }
        }
        return lines;
    };
    const QString expected =
        QStringLiteral(
            "arkelo\t2\t\t1\n"
            "  Preferences\t3\t\t0\n"
            "  Password Accounts\t6\t\t0\n") +
        QStringLiteral("  Noted\t1\t%1\t0\n").arg(noted.Key) + actions(noted.Key, true) +
        QStringLiteral("  Old\t8\t%1\t0\n").arg(old.Key) + actions(old.Key, false) +
        QStringLiteral("  Plain\t1\t%1\t0\n").arg(plain.Key) + actions(plain.Key, false);
    EXPECT_TRUE(waitFor([&] { return readListing() == expected; }, 20000))
        << readListing().toStdString();

    home.sendCommand(QStringLiteral("SHOW"));
    ASSERT_NE(desktop->waitForWindow(kNavigator, 20000), 0);
    // Let the window manager frame it and the tree paint.
    waitFor([] { return false; }, 1000);
    EXPECT_FALSE(saveScreenshot(QStringLiteral("e2e_account_tree")).isEmpty());

    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    const auto end = program->waitForExit(20000);
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->code, 0) << end->describe().toStdString();
}

}  // namespace
