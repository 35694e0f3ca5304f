// The "Administration Screen" and its whole-store buttons over 50 users of 200 accounts each
// (10,000 accounts), on Qt's offscreen platform: the screen's load from the store to the filled
// list with a fresh utility object (nothing remembered of the sections), the export of the whole
// store to a registry export file (also of one user who has 10,000 or 30,000 accounts), and the
// deletion of the whole application.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "BenchInstallation.h"
#include "ChildProcessFile.h"
#include "OffscreenBenchmarks.h"
#include "PeakInChild.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "admin/frmAdmin.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/RegistryExport.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportList.h"

namespace {

using bench::account;
using bench::Installation;
using bench::kApp;

constexpr int kUsers = 50;
constexpr int kAccountsEach = 200;

QString userName(int u) {
    return QStringLiteral("user%1").arg(u, 2, 10, QLatin1Char('0'));
}

// `users` users of `accountsEach` accounts each.
void fill(const QString& path, int users, int accountsEach) {
    Installation inst(path);
    for (int u = 0; u < users; ++u) {
        const QString user = userName(u);
        const QString security = user + QStringLiteral("_SECURITY");
        modUtil::SaveCryptSetting(kApp, security, QStringLiteral("USER_NAME"), user);
        modUtil::SaveCryptSetting(kApp, security, QStringLiteral("PASSWORD"),
                                  QStringLiteral("pw-") + user);
        goUtil->utAddUserAccount(user);
        const QString general = user + QStringLiteral("_GENERAL");
        inst.store.SaveSetting(kApp, general, QStringLiteral("User_FIRST_NAME"), user);
        inst.store.SaveSetting(kApp, general, QStringLiteral("User_LAST_NAME"), user);
        for (const char* key : {"IS_ADMIN", "LOGON_HINT_ENABLED", "LOGON_HINT_Q", "LOGON_HINT_A",
                                "PASS_SPCL_CHARS", "PASS_LEN", "CLEAR_CLIP_SEC", "LOCK_APP_MIN"}) {
            modUtil::SaveCryptSetting(kApp, security, QString::fromLatin1(key),
                                      QStringLiteral("05"));
        }
        platform::SettingsStore::Transaction tx(inst.store);
        for (int i = 0; i < accountsEach; ++i) {
            const accounts::PassAcct a = account(i);
            inst.store.SaveSetting(
                kApp, security,
                goUtil->Encode(modUtil::PaddedKeyName(accounts::AccountKeyName(a.Key))),
                goUtil->Encode(accounts::AccountText(a)));
        }
        tx.commit();
    }
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The filled store, made once in a child process.
const QString& filledStore() {
    static const QString path = [] {
        QString file = folder().path() + QStringLiteral("/filled.sqlite");
        MakeInChildProcess(file, [](const QString& at) { fill(at, kUsers, kAccountsEach); });
        return file;
    }();
    return path;
}

// One user with all `accounts` accounts.
const QString& oneUserStore(int accounts) {
    static std::map<int, QString> made;
    if (const auto it = made.find(accounts); it != made.end()) {
        return it->second;
    }
    const QString file = folder().path() + QStringLiteral("/one-user-%1.sqlite").arg(accounts);
    MakeInChildProcess(file, [accounts](const QString& at) { fill(at, 1, accounts); });
    return made.emplace(accounts, file).first->second;
}

// A copy of the filled store that a benchmark may change.
QString copyOfStore(const QString& name) {
    QString path = folder().path() + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    QFile::remove(path);
    QFile::copy(filledStore(), path);
    return path;
}

void BM_AdminScreenLoad(benchmark::State& state) {
    const platform::ScopedMessageBoxResponder boxes(
        [](const platform::MessageBoxRequest&) { return platform::MsgAnswer::OK; });
    const QString path = copyOfStore(QStringLiteral("load"));
    for (auto _ : state) {
        state.PauseTiming();
        auto inst = std::make_unique<Installation>(path);
        frmAdmin admin;
        state.ResumeTiming();
        admin.Load();
        state.PauseTiming();
        const auto* list =
            admin.Window()->findChild<platform::ReportList*>(QStringLiteral("lvwUsers"));
        if (list == nullptr || list->RowCount() != kUsers) {
            state.SkipWithError("the list does not hold every user");
        }
        admin.Unload();
        inst.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdminScreenLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void exportAll(const platform::SettingsStore& store, const QString& file) {
    platform::RegistryExport::Write(
        store, kApp, QStringLiteral("HKEY_CURRENT_USER\\Software\\Arkelo\\") + kApp, file, true);
}

// Arg 0: 50 users of 200 accounts; otherwise one user of that many accounts, in one section.
// PeakAddedMB: how far one export raises the peak memory of a process that has the store open.
void BM_ExportAll(benchmark::State& state) {
    const auto accounts = static_cast<int>(state.range(0));
    const QString path =
        accounts == 0 ? copyOfStore(QStringLiteral("export")) : oneUserStore(accounts);
    const QString file = folder().path() + QStringLiteral("/all.reg");
    std::unique_ptr<platform::SettingsStore> measured;
    state.counters["PeakAddedMB"] = bench::PeakGrowthInChild(
        [&] { measured = std::make_unique<platform::SettingsStore>(path); },
        [&] { exportAll(*measured, file); });
    const Installation inst(path);
    for (auto _ : state) {
        exportAll(inst.store, file);
    }
    state.counters["FileMB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportAll)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(30000)
    ->ArgName("oneUserAccounts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DeleteAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<platform::SettingsStore>(copyOfStore(QStringLiteral("del")));
        state.ResumeTiming();
        store->DeleteApplication(kApp);
        state.PauseTiming();
        if (!store->GetAllSections(kApp).isEmpty()) {
            state.SkipWithError("something of the application is left");
        }
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreenBenchmarks(argc, argv);
}
