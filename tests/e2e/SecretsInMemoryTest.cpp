// No plain password left in the running program's memory: 100 accounts, log on, "Password
// Accounts" opened and closed, one password pasted into another program, the idle lock; then a
// core dump of the program (gcore) is searched for each password in UTF-16 and UTF-8. Prints
// how many were found and which.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMultiHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "PasteTargetProcess.h"
#include "SeededUser.h"
#include "TreeRows.h"
#include "WindowArea.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace {

// Each account adds two needles, UTF-8 and UTF-16, so the dump is searched for 200 byte strings.
constexpr int kAccounts = 100;
const QString kScreen = QStringLiteral("Password Accounts");
const QString kTarget = QStringLiteral("Paste Target");

// Sixteen characters from 62 ASCII letters and digits, drawn from the system generator on each
// run. Being ASCII, the UTF-8 form is 16 bytes and the UTF-16 form 32, both above the four bytes
// Occurrences needs.
QString randomPassword() {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString password;
    for (int i = 0; i < 16; ++i) {
        password += letters.at(QRandomGenerator::system()->bounded(letters.size()));
    }
    return password;
}

std::vector<accounts::PassAcct> hundredAccounts() {
    std::vector<accounts::PassAcct> made;
    const QDateTime first(QDate(2024, 1, 2), QTime(9, 0, 0));
    const QString date = accounts::AccountDateText(first);
    // Keys are one second apart in ascending order. Names are zero-padded, as in "Account 007", so
    // name order follows i as well.
    for (int i = 0; i < kAccounts; ++i) {
        // The first one sorts first, so that it is the tree's first account.
        made.push_back({accounts::AccountKeyAt(first.addSecs(i)),
                        QStringLiteral("Account %1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("https://example.org/%1").arg(i),
                        QStringLiteral("user%1@example.org").arg(i), randomPassword(),
                        QStringLiteral("notes %1").arg(i), date, date});
    }
    return made;
}

// How often each needle (at least four bytes long) occurs in `haystack`, in one pass.
std::vector<qsizetype> Occurrences(const QByteArray& haystack,
                                   const std::vector<QByteArray>& needles) {
    // memcpy reads four bytes at any alignment; a needle shorter than four bytes would be read
    // past its end, hence the length rule above.
    const auto prefixOf = [](const char* at) {
        quint32 prefix = 0;
        std::memcpy(&prefix, at, sizeof prefix);
        return prefix;
    };
    // Grouping needles by their first four bytes lets each dump position try only the needles
    // sharing that prefix, which makes one pass over the dump instead of one per needle.
    QMultiHash<quint32, std::size_t> byPrefix;
    for (std::size_t n = 0; n < needles.size(); ++n) {
        byPrefix.insert(prefixOf(needles[n].constData()), n);
    }
    std::vector<qsizetype> counts(needles.size(), 0);
    const char* const data = haystack.constData();
    // The bound keeps prefixOf inside the dump. Advancing by one byte counts overlapping copies
    // too.
    for (qsizetype at = 0; at + 4 <= haystack.size(); ++at) {
        // QMultiHash keeps the values of one key together, so iterating from constFind while the
        // key matches visits exactly that prefix's needles.
        for (auto it = byPrefix.constFind(prefixOf(data + at));
             it != byPrefix.cend() && it.key() == prefixOf(data + at); ++it) {
            const QByteArray& needle = needles[it.value()];
            // The length check stops a needle near the dump's end from being compared past it.
            if (at + needle.size() <= haystack.size() &&
                std::memcmp(data + at, needle.constData(), std::size_t(needle.size())) == 0) {
                ++counts[it.value()];
            }
        }
    }
    return counts;
}

class SecretsInMemoryE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        accounts_ = hundredAccounts();
        std::vector<accounts::AccountToSave> toSave;
        for (const accounts::PassAcct& account : accounts_) {
            toSave.push_back({account.Key, accounts::AccountText(account)});
        }
        SeedAccounts(home, kUser, toSave);
        ProgramInfo info;
        info.exeName = home.app();
        info.appPath = home.workDir();
        // The helper exists only to write the two encrypted settings before the program starts,
        // and is dropped once they are written.
        goUtil = std::make_unique<clsUtil>(home.store(), info);
        goUtil->setGsAppEXEName(home.app());
        const QString section = kUser + QStringLiteral("_SECURITY");
        // The shortest idle lock (5 minutes) and clipboard clear.
        for (const auto& [key, value] :
             {std::pair{"LOCK_APP_MIN", "05"}, std::pair{"CLEAR_CLIP_SEC", "1"}}) {
            // A fresh seed from modUtil::TickSeed is set before each setting is saved.
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            modUtil::SaveCryptSetting(home.app(), section, QLatin1String(key),
                                      QLatin1String(value));
        }
        goUtil.reset();
    }

    void TearDown() override {
        // The paste target goes first, while the base fixture's program and desktop still exist.
        target_.reset();
        LoggedOnE2E::TearDown();
    }

    std::vector<accounts::PassAcct> accounts_;
    std::unique_ptr<PasteTargetProcess> target_;
};

TEST_F(SecretsInMemoryE2E, NoPasswordIsLeftInThePlainAfterTheIdleLock) {
    const TrayProbe::DockedIcon icon = startLoggedOn();
    ASSERT_NE(icon.window, 0);

    pick(icon, QStringLiteral("c"));
    const qint64 screen = desktop->waitForWindow(kScreen, 20000);
    ASSERT_NE(screen, 0) << "the screen did not open";
    ASSERT_TRUE(desktop->activate(screen));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('c'))) << "Cancel";
    ASSERT_TRUE(desktop->waitForNoWindow(kScreen, 20000)) << "Cancel did not close the screen";

    // The first account's password pasted into another program.
    target_ = std::make_unique<PasteTargetProcess>(kTarget, 0);
    ASSERT_EQ(target_->line(), "ready");
    const qint64 targetWindow = desktop->waitForWindow(kTarget, 20000);
    ASSERT_NE(targetWindow, 0);
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0) << "the Navigator did not show";
    // Row positions from TreeRows depend on the Navigator's width, so the width must have settled
    // before they are computed.
    settledWidth(navigator);
    TreeRows rows(home.app(), accounts_.front(), ClientSize(navigator));
    const QPoint account = rows.centre(accounts_.front().Name);
    ASSERT_FALSE(account.isNull());
    // The double click opens the first account's actions; the wait below holds until the password
    // row shows something on screen.
    TrayProbe::Click(ClientOrigin(navigator) + account, kLeftButton, 2);
    const QRect passwordRow = rows.row(QStringLiteral("2. Password"));
    ASSERT_FALSE(passwordRow.isNull());
    ASSERT_TRUE(waitFor([&] { return AreaShowsSomething(navigator, passwordRow); }))
        << "the account's actions did not show";
    // The target must be active before the click, since the pasted password goes to the window
    // active before the Navigator.
    ASSERT_TRUE(desktop->activate(targetWindow));
    ClickAt(ClientOrigin(navigator) + passwordRow.center());
    // Fetched by the target, then cleared from the clipboard.
    const QString& pasted = accounts_.front().Password;
    ASSERT_TRUE(waitFor([&] {
        const std::optional<PasteTargetProcess::Texts> texts = target_->texts();
        return texts && texts->first == pasted;
    })) << "the password did not reach the other program";
    // With CLEAR_CLIP_SEC at 1, the program empties the clipboard after the paste; this waits for
    // that.
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() != pasted; }))
        << "the password stayed on the clipboard";

    // Nothing more is done until the idle lock hides the Navigator.
    ASSERT_TRUE(desktop->waitForNoWindow(kNavigator, 400000)) << "the idle lock did not come";
    // What the lock left to the event loop has run once a later tick of the heartbeat has read
    // a word, one the program does not act on.
    home.sendCommand(QStringLiteral("NOTHING"));
    ASSERT_TRUE(waitFor([this] { return home.pendingCommand().isEmpty(); }))
        << "the program did not read its command channel after the lock";

    QTemporaryDir dumps;
    ASSERT_TRUE(dumps.isValid());
    const QString prefix = dumps.filePath(QStringLiteral("core"));
    QProcess gcore;
    // gcore -o PREFIX writes PREFIX.PID, which is the name opened below.
    gcore.start(QStringLiteral("gcore"),
                {QStringLiteral("-o"), prefix, QString::number(program->pid())});
    ASSERT_TRUE(gcore.waitForFinished(120000));
    QFile core(prefix + QLatin1Char('.') + QString::number(program->pid()));
    ASSERT_TRUE(core.open(QIODevice::ReadOnly)) << gcore.readAllStandardError().toStdString();
    const QByteArray memory = core.readAll();
    ASSERT_GT(memory.size(), 0);
    // The search finds what the program does keep in the clear: the accounts' names.
    const QString shownName = accounts_.back().Name;
    EXPECT_GT(memory.count(QByteArray(reinterpret_cast<const char*>(shownName.utf16()),
                                      shownName.size() * qsizetype(sizeof(char16_t)))),
              0);

    // Needles alternate per account: index 2i holds the UTF-8 form and 2i+1 the UTF-16 form.
    // Account 5 is therefore read from counts[10] and counts[11].
    std::vector<QByteArray> needles;
    for (const accounts::PassAcct& account : accounts_) {
        const QString& plain = account.Password;
        needles.push_back(plain.toUtf8());
        needles.emplace_back(reinterpret_cast<const char*>(plain.utf16()),
                             plain.size() * qsizetype(sizeof(char16_t)));
    }
    const std::vector<qsizetype> counts = Occurrences(memory, needles);
    int found = 0;
    QStringList which;
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        const qsizetype in8 = counts[2 * i];
        const qsizetype in16 = counts[2 * i + 1];
        // An account counts once, however many copies there are and in either encoding; account 0
        // is marked as the pasted one.
        if (in8 + in16 > 0) {
            ++found;
            which << QStringLiteral("account %1%2: %3 in UTF-8, %4 in UTF-16")
                         .arg(i)
                         .arg(i == 0 ? QStringLiteral(" (pasted)") : QString())
                         .arg(in8)
                         .arg(in16);
        }
    }
    // The list is printed even when the test passes, so the figures appear in every run's log.
    std::cout << "passwords found in the core dump: " << found << " of " << accounts_.size() << "\n"
              << which.join(QLatin1Char('\n')).toStdString() << std::endl;
    EXPECT_EQ(found, 0) << which.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
