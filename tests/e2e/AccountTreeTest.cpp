// The built program on a real X display with icewm: a user with accounts stored by the account
// writer logs on, and the Navigator's tree shows them, watched through the listing the program
// writes where $ARKELO_TREE_LISTING asks, with a screenshot of the shown Navigator.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <memory>
#include <vector>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "Screenshot.h"
#include "SeededUser.h"
#include "TreeRows.h"
#include "WindowArea.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"

namespace {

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

class AccountTreeE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        listTree();
    }

    // The accounts, stored before the program starts, as the program stores them.
    void storeAccounts(const std::vector<accounts::PassAcct>& accounts) {
        std::vector<accounts::AccountToSave> toSave;
        toSave.reserve(accounts.size());
        for (const accounts::PassAcct& a : accounts) {
            toSave.push_back({a.Key, accounts::AccountText(a)});
        }
        SeedAccounts(home, kUser, toSave);
    }
};

TEST_F(AccountTreeE2E, TheStoredAccountsShowInTheTreeAfterTheLogOn) {
    // In name order, as the account screen saves them.
    const accounts::PassAcct noted =
        account(QStringLiteral("Noted"), 1, 3, QStringLiteral("Two lines\r\nof notes"));
    const accounts::PassAcct old = account(QStringLiteral("Old"), 2, 120, QStringLiteral(" "));
    const accounts::PassAcct plain = account(QStringLiteral("Plain"), 3, 0, QString());
    storeAccounts({noted, old, plain});
    startAndLogOn();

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
    EXPECT_TRUE(waitFor([&] { return treeListing() == expected; }, 20000))
        << treeListing().toStdString();

    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    // Framed by the window manager, and the tree painted down to its last account.
    settledWidth(navigator);
    // Alone in a tree laid out alike, an account takes the row of the Navigator's first; the
    // last of the three, "Plain", shows two rows below it.
    const QRect first = TreeRows(home.app(), plain, ClientSize(navigator)).row(plain.Name, false);
    const QRect last = first.translated(0, 2 * first.height());
    EXPECT_TRUE(waitFor([&] { return AreaShowsSomething(navigator, last); }))
        << "the tree's last account did not paint";
    EXPECT_FALSE(saveScreenshot(QStringLiteral("e2e_account_tree")).isEmpty());

    shutDownThroughCommand(*program);
}

}  // namespace
