// The settings store and the enciphered settings on a user's security section as the account
// store fills it: ten settings, then N accounts of about 8,700 stored characters each.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <vector>

#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("alice_SECURITY");
const QString kLastKey = QStringLiteral("LOCK_APP_MIN");

// The plain account text the account store writes: eight fields, each its prefix, the Key and
// the value, joined by the field separator; a 20-character password and a 300-character note.
QString accountText(int i) {
    const QString key = QStringLiteral("2026%1").arg(i, 10, 10, QLatin1Char('0'));
    const QString separator = QStringLiteral("\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6");
    const QString notes =
        QStringLiteral("Notes of account %1. ").arg(i).leftJustified(300, QLatin1Char('n'));
    const QStringList fields = {
        QStringLiteral("PA_") + key + key,
        QStringLiteral("PA_Name_") + key + QStringLiteral("Account %1").arg(i),
        QStringLiteral("PA_URL_") + key + QStringLiteral("https://www.example.org/login/%1").arg(i),
        QStringLiteral("PA_UserName_") + key + QStringLiteral("user.name%1@example.org").arg(i),
        QStringLiteral("PA_Password_") + key + QStringLiteral("Xy7!pQ2#rT9$wE4%uI1&"),
        QStringLiteral("PA_Notes_") + key + notes,
        QStringLiteral("PA_DateCreated_") + key + QStringLiteral("2026 01/02 10:11:12"),
        QStringLiteral("PA_DateModified_") + key + QStringLiteral("2026 03/04 13:14:15"),
    };
    return fields.join(separator);
}

// A fresh store with the program's utility object over it, removed afterwards.
struct Installation {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.path() + QStringLiteral("/settings.sqlite")};

    Installation() {
        goUtil = std::make_unique<clsUtil>(store, ProgramInfo{kApp, dir.path()});
        goUtil->setGsAppEXEName(kApp);
    }
    ~Installation() { goUtil.reset(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    static void seed() { goUtil->setMySeed(modUtil::TickSeed(*goUtil)); }

    // Ten settings, then `accounts` accounts, then "LOCK_APP_MIN". The accounts share one
    // enciphered text (deciphering any of them costs the same); each has a name of its own.
    void fill(int accounts) {
        const QStringList settings = {
            QStringLiteral("USER_NAME"),      QStringLiteral("PASSWORD"),
            QStringLiteral("IS_ADMIN"),       QStringLiteral("PASS_SPCL_CHARS"),
            QStringLiteral("CLEAR_CLIP_SEC"), QStringLiteral("LOGON_HINT_Q"),
            QStringLiteral("LOGON_HINT_A"),   QStringLiteral("LOGON_HINT_ENABLED"),
            QStringLiteral("PASS_LENGTH"),    QStringLiteral("SHOW_PASS")};
        for (const QString& key : settings) {
            seed();
            modUtil::SaveCryptSetting(kApp, kSection, key, key.toLower());
        }
        seed();
        const QString value = goUtil->Encode(accountText(0));
        platform::SettingsStore::Transaction tx(store);
        for (int i = 0; i < accounts; ++i) {
            const QString name = QStringLiteral("PA_2026%1").arg(i, 10, 10, QLatin1Char('0'));
            store.SaveSetting(kApp, kSection, goUtil->Encode(modUtil::PaddedKeyName(name)), value);
        }
        tx.commit();
        seed();
        modUtil::SaveCryptSetting(kApp, kSection, kLastKey, QStringLiteral("15"));
    }
};

// The installation of the size asked for, kept while the runs of one benchmark at one size last:
// filling 10,000 accounts writes about 100 MB, which the machine is still writing away while the
// next run is timed. Benchmarks leave it as they found it (N accounts and "LOCK_APP_MIN" last).
std::unique_ptr<Installation>& sharedInstallation() {
    static std::unique_ptr<Installation> installation;
    return installation;
}

Installation& installationWith(int accounts) {
    static int filledWith = -1;
    std::unique_ptr<Installation>& shared = sharedInstallation();
    if (!shared || filledWith != accounts) {
        shared.reset();
        shared = std::make_unique<Installation>();
        shared->fill(accounts);
        filledWith = accounts;
    }
    return *shared;
}

constexpr std::array<int, 3> kSizes = {100, 1000, 10000};

void sizes(benchmark::internal::Benchmark* b) {
    for (const int n : kSizes) {
        b->Arg(n);
    }
}

// The heartbeat's read of the key stored last.
void BM_PlainKeyRead(benchmark::State& state) {
    installationWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Installation::seed();
        benchmark::DoNotOptimize(modUtil::GetCryptSetting(kApp, kSection, kLastKey));
    }
}
BENCHMARK(BM_PlainKeyRead)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The first look-up of the key stored last that nothing remembered helps: after the store was
// opened (a fresh connection and utility object, whose seed is set up beforehand), and after
// another connection committed a change (the command channel written, as a second start of the
// program writes it), which makes every remembered name doubtful.
void BM_FirstPlainKeyRead(benchmark::State& state) {
    Installation& inst = installationWith(static_cast<int>(state.range(0)));
    const bool afterOtherCommit = state.range(1) == 1;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<platform::SettingsStore> opened;
        if (afterOtherCommit) {
            // Read once, so that the names are remembered before the other connection writes.
            Installation::seed();
            modUtil::GetCryptSetting(kApp, kSection, kLastKey);
            platform::SettingsStore other(inst.store.path());
            other.SaveSetting(kApp, QStringLiteral("MSG"), QStringLiteral("COMMAND"),
                              QStringLiteral("SHOW %1").arg(++round));
        } else {
            opened = std::make_unique<platform::SettingsStore>(inst.store.path());
            goUtil = std::make_unique<clsUtil>(*opened, ProgramInfo{kApp, inst.dir.path()});
            goUtil->setGsAppEXEName(kApp);
            Installation::seed();
            goUtil->DecodeSeed();
        }
        Installation::seed();
        state.ResumeTiming();
        benchmark::DoNotOptimize(modUtil::GetCryptSetting(kApp, kSection, kLastKey));
        state.PauseTiming();
        if (opened) {
            goUtil = std::make_unique<clsUtil>(inst.store, ProgramInfo{kApp, inst.dir.path()});
            goUtil->setGsAppEXEName(kApp);
        }
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPlainKeyRead)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"accounts", "afterOtherCommit"})
    ->Unit(benchmark::kMillisecond);

// One enciphered save, durable on its own.
void BM_SaveCryptSetting(benchmark::State& state) {
    installationWith(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        Installation::seed();
        modUtil::SaveCryptSetting(kApp, kSection, kLastKey, QString::number(10 + i++ % 50));
    }
}
BENCHMARK(BM_SaveCryptSetting)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// Every account read as the account tree reads it: list the section, decipher each name, and
// read each account with `GetCryptSetting` under its stored name.
void BM_GetEveryAccountByStoredName(benchmark::State& state) {
    const auto accounts = static_cast<int>(state.range(0));
    Installation& inst = installationWith(accounts);
    for (auto _ : state) {
        Installation::seed();
        std::vector<QString> storedNames;
        inst.store.ForEachKey(kApp, kSection, [&](const QString& storedName) {
            if (goUtil->Decode(storedName).startsWith(QStringLiteral("PA_"))) {
                storedNames.push_back(storedName);
            }
            return true;
        });
        qsizetype characters = 0;
        for (const QString& storedName : storedNames) {
            Installation::seed();
            characters += modUtil::GetCryptSetting(kApp, kSection, storedName).size();
        }
        if (storedNames.size() != static_cast<size_t>(accounts)) {
            state.SkipWithError("the section lost accounts");
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_GetEveryAccountByStoredName)->Apply(sizes)->Unit(benchmark::kMillisecond);

// Every entry of the section streamed once, keys and values as QStrings.
void BM_StreamSection(benchmark::State& state) {
    const auto accounts = static_cast<int>(state.range(0));
    Installation& inst = installationWith(accounts);
    for (auto _ : state) {
        qsizetype characters = 0;
        inst.store.ForEachEntry(kApp, kSection, [&](const platform::StoredEntry& entry) {
            characters += entry.key.size() + entry.value.size();
            return true;
        });
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_StreamSection)->Apply(sizes)->Unit(benchmark::kMillisecond);

// Each write is its own durable transaction, as a single save in the program is.
void BM_UpsertOwnTransaction(benchmark::State& state) {
    const QTemporaryDir dir;
    platform::SettingsStore store(dir.path() + QStringLiteral("/settings.sqlite"));
    int i = 0;
    for (auto _ : state) {
        store.SaveSetting(kApp, kSection, QStringLiteral("key%1").arg(i % 1000),
                          QStringLiteral("value %1").arg(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpsertOwnTransaction)->Unit(benchmark::kMicrosecond);

// Every key and value of a section of N accounts, as QStrings.
void BM_ListSection(benchmark::State& state) {
    const auto accounts = static_cast<int>(state.range(0));
    Installation& inst = installationWith(accounts);
    for (auto _ : state) {
        const auto pairs = inst.store.GetAllSettings(kApp, kSection);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_ListSection)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Before the program's globals go.
    sharedInstallation().reset();
    return 0;
}
