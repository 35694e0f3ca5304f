// Reading and replacing every account of a user's security section, at 100, 1,000 and 10,000
// accounts. Each section holds ten settings of the user, then the accounts, each with a name, a
// user name, an address, a 20-character password and a 300-character note, as the account store
// writes them (about 8,700 stored characters a value).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcessFile.h"
#include "ProcessStatus.h"
#include "RunBenchmarks.h"
#include "accounts/AccountSectionReader.h"
#include "accounts/AccountSectionWriter.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

// ---- Memory of the process ----

using bench::statusMB;

// The resident size when the program started, before any store or benchmark.
const double kStartRssMB = statusMB("VmRSS");

// Makes the peak resident size start again from the present one.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// ---- The accounts ----

// The 14-digit `Key` of account `i`: first saved a second after the one before.
QString accountKey(int i) {
    static const QDateTime first(QDate(2021, 3, 4), QTime(9, 0, 0));
    return first.addSecs(i).toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString accountText(int i) {
    const QString key = accountKey(i);
    const QString date = QStringLiteral("2021 03/04 09:00:00");
    // Typed with one line break.
    QString note = QStringLiteral("Security questions and their answers.\r\n");
    while (note.size() < 300) {
        note += QStringLiteral("Renewal date, support number and the recovery codes. ");
    }
    note.truncate(300);
    const QStringList fields = {
        QStringLiteral("PA_") + key + key,
        QStringLiteral("PA_Name_") + key + QStringLiteral("Account number %1").arg(i),
        QStringLiteral("PA_URL_") + key + QStringLiteral("https://example.org/login/%1").arg(i),
        QStringLiteral("PA_UserName_") + key + QStringLiteral("user.%1@example.org").arg(i),
        QStringLiteral("PA_Password_") + key + QStringLiteral("Xq7!pR2#vL9$wM4&tK%1").arg(i % 10),
        QStringLiteral("PA_Notes_") + key + note,
        QStringLiteral("PA_DateCreated_") + key + date,
        QStringLiteral("PA_DateModified_") + key + date,
    };
    QString text = fields.join(QStringLiteral("\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6"));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("{vbCrLf}"));
    return text;
}

std::vector<accounts::AccountToSave> accountList(int count) {
    std::vector<accounts::AccountToSave> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        list.push_back({accountKey(i), accountText(i)});
    }
    return list;
}

// ---- Stores ----

// The program's utility object over one store, as at the start of a run.
struct Installation {
    platform::SettingsStore store;
    explicit Installation(const QString& path) : store(path) {
        goUtil =
            std::make_unique<clsUtil>(store, ProgramInfo{kApp, QFileInfo(path).absolutePath()});
    }
    ~Installation() { goUtil.reset(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

void fill(const QString& path, int accounts) {
    Installation inst(path);
    const std::array<const char*, 10> settings = {
        "USER_NAME",    "PASSWORD",        "IS_ADMIN", "LOGON_HINT_ENABLED", "LOGON_HINT_Q",
        "LOGON_HINT_A", "PASS_SPCL_CHARS", "PASS_LEN", "CLEAR_CLIP_SEC",     "LOCK_APP_MIN"};
    for (const char* key : settings) {
        modUtil::SaveCryptSetting(kApp, kSection, QString::fromLatin1(key),
                                  QStringLiteral("value of ") + QString::fromLatin1(key));
    }
    platform::SettingsStore::Transaction tx(inst.store);
    for (int i = 0; i < accounts; ++i) {
        inst.store.SaveSetting(
            kApp, kSection,
            goUtil->Encode(modUtil::PaddedKeyName(QStringLiteral("PA_") + accountKey(i))),
            goUtil->Encode(accountText(i)));
    }
    tx.commit();
}

// A store with the section filled, made in a child process so that this one's memory stays
// as it was at its start.
const QString& filledStore(const QString& name, int accounts) {
    static QTemporaryDir dir;
    static std::map<QString, QString> made;
    const QString key = name + QString::number(accounts);
    if (const auto it = made.find(key); it != made.end()) {
        return it->second;
    }
    const QString path = dir.path() + QStringLiteral("/%1.sqlite").arg(key);
    MakeInChildProcess(path, [accounts](const QString& file) { fill(file, accounts); });
    return made.emplace(key, path).first->second;
}

int readAll() {
    int handed = 0;
    accounts::ReadAccountSection(*goUtil, kSection, [&](const QString& text, const QString& key) {
        benchmark::DoNotOptimize(text.constData());
        benchmark::DoNotOptimize(key.constData());
        ++handed;
    });
    return handed;
}

// Deciphering every stored name, and every account value, once on one thread.
double oneThreadDecipherMs() {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    std::vector<QString> names;
    goUtil->store().ForEachKey(kApp, kSection, [&](const QString& name) {
        names.push_back(name);
        return true;
    });
    std::vector<QString> values(names.size());
    std::transform(names.begin(), names.end(), values.begin(), [](const QString& name) {
        return goUtil->store().GetSetting(kApp, kSection, name);
    });
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < names.size(); ++i) {
        if (goUtil->Decode(names[i]).startsWith(QStringLiteral("PA_"))) {
            benchmark::DoNotOptimize(goUtil->Decode(values[i]));
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct ReadMeasures {
    double peakMB = 0;
    double peakAddedMB = 0;
    double oneThreadDecipherMs = 0;
    double valueChars = 0;
};

// Taken once for each size, before anything else of that size ran: the first read after the
// store is opened, for memory, then deciphering on one thread, for comparison.
const ReadMeasures& readMeasures(const QString& path, int accounts) {
    static std::map<int, ReadMeasures> taken;
    if (const auto it = taken.find(accounts); it != taken.end()) {
        return it->second;
    }
    ReadMeasures m;
    {
        const double before = statusMB("VmRSS");
        resetPeak();
        const Installation inst(path);
        if (readAll() != accounts) {
            std::fprintf(stderr, "the reader handed over a wrong number of accounts\n");
            std::exit(1);
        }
        m.peakMB = statusMB("VmHWM") - kStartRssMB;
        m.peakAddedMB = statusMB("VmHWM") - before;
    }
    {
        const Installation inst(path);
        m.oneThreadDecipherMs = oneThreadDecipherMs();
        m.valueChars = double(goUtil->Encode(accountText(0)).size());
    }
    return taken.emplace(accounts, m).first->second;
}

// Reads every account, as the account tree and the "Password Accounts" screen do.
void BM_ReadAllAccounts(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const QString& path = filledStore(QStringLiteral("read"), accounts);
    const ReadMeasures& measures = readMeasures(path, accounts);
    const Installation inst(path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll());
    }
    state.counters["PeakMB"] = measures.peakMB;
    state.counters["PeakAddedMB"] = measures.peakAddedMB;
    state.counters["OneThreadDecipherMs"] = measures.oneThreadDecipherMs;
    state.counters["ValueChars"] = measures.valueChars;
    state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_ReadAllAccounts)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

double fileMB(const QString& path) {
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// Replaces every account (the screen's OK): removes all accounts, then saves N, in one go. The
// time holds everything the user waits for; the copy of the log into the database that each save
// starts, which runs once the program idles, is timed beside it as IdleCopyMs. WalMB is the size
// of the write-ahead log file just after a save, WalMBIdle5s after one more save and 5 s with the
// program's event loop running.
void BM_SaveAllAccounts(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const QString& path = filledStore(QStringLiteral("save"), accounts);
    Installation inst(path);
    const std::vector<accounts::AccountToSave> list = accountList(accounts);
    const QString log = path + QStringLiteral("-wal");
    double copyMs = 0;
    double walMB = 0;
    for (auto _ : state) {
        accounts::ReplaceAllAccounts(*goUtil, kSection, list);
        state.PauseTiming();
        walMB = fileMB(log);
        QElapsedTimer copy;
        copy.start();
        inst.store.TidyLog();
        copyMs += double(copy.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * accounts);
    state.counters["IdleCopyMs"] = copyMs / double(state.iterations());
    state.counters["WalMB"] = walMB;
    // Once more, left to the program's own idle truncation.
    accounts::ReplaceAllAccounts(*goUtil, kSection, list);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    state.counters["WalMBIdle5s"] = fileMB(log);
}
BENCHMARK(BM_SaveAllAccounts)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The store truncates its log from its event loop, as in the program.
    const QCoreApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
