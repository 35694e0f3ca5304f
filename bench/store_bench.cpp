#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("alice_SECURITY");
constexpr int kSectionSize = 10000;

// A fresh store in a folder of its own, removed afterwards.
struct BenchStore {
    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store =
        std::make_unique<platform::SettingsStore>(dir.path() + QStringLiteral("/settings.sqlite"));

    void fill(int keys) {
        platform::SettingsStore::Transaction tx(*store);
        for (int i = 0; i < keys; ++i) {
            store->SaveSetting(kApp, kSection, QStringLiteral("key%1").arg(i),
                               QStringLiteral("value %1 \u00DE\u00F1 of some length").arg(i));
        }
        tx.commit();
    }
};

// Each write is its own durable transaction, as a single save in the program is.
void BM_UpsertOwnTransaction(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) {
        b.store->SaveSetting(kApp, kSection, QStringLiteral("key%1").arg(i % 1000),
                             QStringLiteral("value %1").arg(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpsertOwnTransaction)->Unit(benchmark::kMicrosecond);

void BM_ReadOneKeyOf10000(benchmark::State& state) {
    BenchStore b;
    b.fill(kSectionSize);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            b.store->GetSetting(kApp, kSection, QStringLiteral("KEY%1").arg(i % kSectionSize)));
        i += 7919;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadOneKeyOf10000)->Unit(benchmark::kMicrosecond);

void BM_ListSectionOf10000(benchmark::State& state) {
    BenchStore b;
    b.fill(kSectionSize);
    for (auto _ : state) {
        const auto pairs = b.store->GetAllSettings(kApp, kSection);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(state.iterations() * kSectionSize);
}
BENCHMARK(BM_ListSectionOf10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
