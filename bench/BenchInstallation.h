#pragma once

// What every benchmark over a filled store shares: the program name, the account a benchmark
// stores (the size the look-ups are measured at), and an installation over a store file.
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QTime>

#include <memory>

#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "platform/store/SettingsStore.h"

namespace bench {

inline const QString kApp = QStringLiteral("arkelo");

inline accounts::PassAcct account(int i) {
    static const QDateTime first(QDate(2021, 3, 4), QTime(9, 0, 0));
    QString note = QStringLiteral("Security questions and their answers.\r\n");
    while (note.size() < 300) {
        note += QStringLiteral("Renewal date, support number and the recovery codes. ");
    }
    note.truncate(300);
    const QString date = accounts::AccountDateText(first);
    return {accounts::AccountKeyAt(first.addSecs(i)),
            QStringLiteral("Account number %1").arg(i),
            QStringLiteral("https://example.org/login/%1").arg(i),
            QStringLiteral("user.%1@example.org").arg(i),
            QStringLiteral("Xq7!pR2#vL9$wM4&tK%1").arg(i % 10),
            note,
            date,
            date};
}

struct Installation {
    platform::SettingsStore store;
    explicit Installation(const QString& path) : store(path) {
        goUtil =
            std::make_unique<clsUtil>(store, ProgramInfo{kApp, QFileInfo(path).absolutePath()});
        goUtil->setGsAppEXEName(kApp);
        goUtil->setGsMainAppEXEName(kApp);
    }
    ~Installation() { goUtil.reset(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

}  // namespace bench
