// The cipher and the key finder at the sizes a user's store reaches: 10,000 accounts in one
// enciphered section, each look-up deciphering stored names one by one.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

struct Installation {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.path() + QStringLiteral("/settings.sqlite")};
    Installation() {
        goUtil =
            std::make_unique<clsUtil>(store, ProgramInfo{QStringLiteral("arkelo"), dir.path()});
    }
    ~Installation() { goUtil.reset(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

const QString kSection = QStringLiteral("ann_SECURITY");

void BM_EncodeKeyName(benchmark::State& state) {
    Installation inst;
    const QString name = modUtil::PaddedKeyName(QStringLiteral("PASSWORD"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(goUtil->Encode(QString(name)));
    }
}
BENCHMARK(BM_EncodeKeyName);

void BM_DecodeKeyName(benchmark::State& state) {
    Installation inst;
    const QString stored = goUtil->Encode(modUtil::PaddedKeyName(QStringLiteral("PASSWORD")));
    for (auto _ : state) {
        benchmark::DoNotOptimize(goUtil->Decode(stored));
    }
}
BENCHMARK(BM_DecodeKeyName);

// Reading a key saved last, behind `accounts` other entries of the section.
void BM_GetCryptSettingBehindAccounts(benchmark::State& state) {
    Installation inst;
    const auto accounts = static_cast<int>(state.range(0));
    {
        platform::SettingsStore::Transaction tx(inst.store);
        for (int i = 0; i < accounts; ++i) {
            inst.store.SaveSetting(QStringLiteral("arkelo"), kSection,
                                   goUtil->Encode(modUtil::PaddedKeyName(QString::number(i))),
                                   goUtil->Encode(QStringLiteral("account record")));
        }
        tx.commit();
    }
    modUtil::SaveCryptSetting(QStringLiteral("arkelo"), kSection, QStringLiteral("LOCK_APP_MIN"),
                              QStringLiteral("15"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(modUtil::GetCryptSetting(QStringLiteral("arkelo"), kSection,
                                                          QStringLiteral("LOCK_APP_MIN")));
    }
}
BENCHMARK(BM_GetCryptSettingBehindAccounts)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
