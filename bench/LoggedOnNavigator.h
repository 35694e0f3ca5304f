#pragma once

// A store filled with one user's accounts, and the Navigator logged on over it as the start
// leaves it, for the benchmarks of the account tree and the "Password Accounts" screen. Each
// security section holds the user's settings, then the accounts, each with a name, a user name,
// an address, a 20-character password and a 300-character note, as the account store writes
// them.
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "BenchInstallation.h"
#include "ChildProcessFile.h"
#include "ProcessStatus.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"

namespace bench {

inline const QString kUser = QStringLiteral("ann");
inline const QString kSection = kUser + QStringLiteral("_SECURITY");
inline const QString kPassword = QStringLiteral("pw1");

inline void fill(const QString& path, int accounts) {
    Installation inst(path);
    modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("USER_NAME"), kUser);
    modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("PASSWORD"), kPassword);
    goUtil->utAddUserAccount(kUser);
    inst.store.SaveSetting(kApp, kUser + QStringLiteral("_GENERAL"),
                           QStringLiteral("IGNORE_MESS_arkelo System Tray Icon"),
                           QStringLiteral("True"));
    const std::array<const char*, 8> settings = {
        "IS_ADMIN",        "LOGON_HINT_ENABLED", "LOGON_HINT_Q",   "LOGON_HINT_A",
        "PASS_SPCL_CHARS", "PASS_LEN",           "CLEAR_CLIP_SEC", "LOCK_APP_MIN"};
    for (const char* key : settings) {
        modUtil::SaveCryptSetting(kApp, kSection, QString::fromLatin1(key), QStringLiteral("05"));
    }
    platform::SettingsStore::Transaction tx(inst.store);
    for (int i = 0; i < accounts; ++i) {
        const accounts::PassAcct a = account(i);
        inst.store.SaveSetting(
            kApp, kSection, goUtil->Encode(modUtil::PaddedKeyName(accounts::AccountKeyName(a.Key))),
            goUtil->Encode(accounts::AccountText(a)));
    }
    tx.commit();
}

// A filled store, made in a child process so that this one's memory stays as it was.
inline QString filledStore(int accounts) {
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (const auto it = made.find(accounts); it != made.end()) {
        return it->second;
    }
    const QString path = dir.path() + QStringLiteral("/%1.sqlite").arg(accounts);
    MakeInChildProcess(path, [accounts](const QString& file) { fill(file, accounts); });
    return made.emplace(accounts, path).first->second;
}

// The Navigator logged on over a filled store, as the start leaves it: the tree built once.
class LoggedOn {
public:
    explicit LoggedOn(int accounts)
        : inst_(filledStore(accounts)),
          boxes_([](const platform::MessageBoxRequest&) { return platform::MsgAnswer::OK; }) {
        // Answers the log-on window once it shows.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QStringLiteral("frmLogOn") && w->isVisible()) {
                    w->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(kUser);
                    w->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(kPassword);
                    answer.stop();
                    w->hide();
                }
            }
        });
        answer.start(5);
        auto navigator = std::make_unique<frmTovrinTray>();
        navigator_ = navigator.get();
        goTovrinTray = std::move(navigator);
        navigator_->Load();
        nodes_ = window().CommandTree.NodeCount();
    }
    ~LoggedOn() { goTovrinTray.reset(); }
    LoggedOn(const LoggedOn&) = delete;
    LoggedOn& operator=(const LoggedOn&) = delete;

    frmTovrinTray& navigator() const { return *navigator_; }
    TovrinTrayWindow& window() const {
        return *static_cast<TovrinTrayWindow*>(navigator_->Window());
    }
    int nodes() const { return nodes_; }

private:
    Installation inst_;
    platform::ScopedMessageBoxResponder boxes_;
    frmTovrinTray* navigator_ = nullptr;
    int nodes_ = 0;
};

}  // namespace bench
