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

// The plain text of one account as the account store writes it: eight tagged fields (a name,
// a user name, an address, a 20-character password and a 300-character note among them),
// joined by the field separator. It enciphers to about 8,700 characters.
QString accountText() {
    const QString key = QStringLiteral("20240131123456");
    QString note;
    while (note.size() < 300) {
        note +=
            QStringLiteral("Security question: first pet's name. Recovery codes kept offline. ");
    }
    note.truncate(300);
    const QStringList fields = {
        QStringLiteral("PA_") + key + key,
        QStringLiteral("PA_Name_") + key + QStringLiteral("Example account 0001"),
        QStringLiteral("PA_URL_") + key + QStringLiteral("https://www.example.com/login"),
        QStringLiteral("PA_UserName_") + key + QStringLiteral("user.name@example.com"),
        QStringLiteral("PA_Password_") + key + QStringLiteral("x7#Kq2!vR9@mZ4$tL8pW"),
        QStringLiteral("PA_Notes_") + key + note,
        QStringLiteral("PA_DateCreated_") + key + QStringLiteral("2024 01/31 12:34:56"),
        QStringLiteral("PA_DateModified_") + key + QStringLiteral("2024 01/31 12:34:56"),
    };
    QString text;
    for (const QString& field : fields) {
        if (!text.isEmpty()) {
            text += QStringLiteral("\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6");
        }
        text += field;
    }
    return text;
}

QString nameText() {
    return modUtil::PaddedKeyName(QStringLiteral("PA_20240131123456"));
}

void encodeBench(benchmark::State& state, const QString& plain) {
    Installation inst;
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    state.counters["stored_chars"] = static_cast<double>(goUtil->Encode(QString(plain)).size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(goUtil->Encode(QString(plain)));
    }
}

void decodeBench(benchmark::State& state, const QString& plain) {
    Installation inst;
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    const QString stored = goUtil->Encode(QString(plain));
    state.counters["stored_chars"] = static_cast<double>(stored.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(goUtil->Decode(stored));
    }
}

// One stored key name: a 20-character padded name.
void BM_EncodeName(benchmark::State& state) {
    encodeBench(state, nameText());
}
BENCHMARK(BM_EncodeName)->Unit(benchmark::kMicrosecond);

void BM_DecodeName(benchmark::State& state) {
    decodeBench(state, nameText());
}
BENCHMARK(BM_DecodeName)->Unit(benchmark::kMicrosecond);

// One stored account value.
void BM_EncodeValue(benchmark::State& state) {
    encodeBench(state, accountText());
}
BENCHMARK(BM_EncodeValue)->Unit(benchmark::kMicrosecond);

void BM_DecodeValue(benchmark::State& state) {
    decodeBench(state, accountText());
}
BENCHMARK(BM_DecodeValue)->Unit(benchmark::kMicrosecond);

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
