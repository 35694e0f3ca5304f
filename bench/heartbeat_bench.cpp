// One heartbeat of a logged-on, hidden Navigator that finds nothing to do, with `accounts`
// password accounts stored in the user's enciphered section and the idle limit saved behind
// them (as every save of "Preferences" leaves it). Windows on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "OffscreenBenchmarks.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/frmTovrinTray.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

struct LoggedOnNavigator {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.path() + QStringLiteral("/settings.sqlite")};
    std::unique_ptr<frmTovrinTray> tray;

    explicit LoggedOnNavigator(int accounts) {
        goUtil = std::make_shared<clsUtil>(store, ProgramInfo{kApp, dir.path()});
        goUtil->setGsAppEXEName(kApp);
        goUtil->setGsMainAppEXEName(kApp);
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("USER_NAME"),
                                  QStringLiteral("ann"));
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("PASSWORD"),
                                  QStringLiteral("pw1"));
        {
            platform::SettingsStore::Transaction tx(store);
            for (int i = 0; i < accounts; ++i) {
                store.SaveSetting(kApp, kSection,
                                  goUtil->Encode(modUtil::PaddedKeyName(
                                      QStringLiteral("PA_%1").arg(20240131000000LL + i))),
                                  goUtil->Encode(QStringLiteral("account record")));
            }
            tx.commit();
        }
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("LOCK_APP_MIN"),
                                  QStringLiteral("15"));
        tray = std::make_unique<frmTovrinTray>();
        tray->SetUserName(QStringLiteral("ann"));
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        tray->SetPassword(goUtil->Encode(QStringLiteral("pw1")));
    }
    ~LoggedOnNavigator() {
        tray.reset();
        goUtil.reset();
    }
    LoggedOnNavigator(const LoggedOnNavigator&) = delete;
    LoggedOnNavigator& operator=(const LoggedOnNavigator&) = delete;
};

void BM_HeartbeatTick(benchmark::State& state) {
    LoggedOnNavigator n(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Never idle long enough to lock.
        n.tray->SetMinInactive(0);
        n.tray->TimerMsg_Timer();
    }
    if (n.tray->IsLocked() || n.tray->Ended()) {
        state.SkipWithError("the tick did more than nothing");
    }
}
BENCHMARK(BM_HeartbeatTick)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The part of the tick that grows with the accounts: its one enciphered read, the idle limit.
void BM_HeartbeatIdleLimitRead(benchmark::State& state) {
    const LoggedOnNavigator n(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        benchmark::DoNotOptimize(
            modUtil::GetCryptSetting(kApp, kSection, QStringLiteral("LOCK_APP_MIN")));
    }
}
BENCHMARK(BM_HeartbeatIdleLimitRead)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreenBenchmarks(argc, argv);
}
