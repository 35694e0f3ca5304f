// Seven processes on one store of 10,000 accounts at once, for 45 s (ARKELO_CONTENTION_SECONDS
// changes it): one replaces every account again and again, as the screen's OK does; three read
// the whole section as the account tree does, each round with a fresh utility object, so that
// each round also begins with the seed's read (which rewrites the seed's entries); three save
// single enciphered values and read each back. Counted: failures because the store was locked
// or busy, other failures, reads that met accounts of two different saves, and writes that did
// not land (read back wrong at once, or not the last value at the end).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "BenchInstallation.h"
#include "RunBenchmarks.h"
#include "accounts/AccountSectionReader.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountText.h"
#include "core/modUtil.h"
#include "platform/store/StoreBusy.h"

namespace {

using bench::kApp;
const QString kSection = QStringLiteral("ann_SECURITY");
constexpr int kAccounts = 10000;
constexpr int kReaders = 3;
constexpr int kSingleSavers = 3;

// Each single saver writes under its own key, so the value left at the end can be checked against
// that saver's own count of saves.
QString valueKey(int saver) {
    return QStringLiteral("VALUE_%1").arg(saver);
}

// Every account of one save carries its number in its notes.
std::vector<accounts::AccountToSave> accountsOfSave(int save) {
    std::vector<accounts::AccountToSave> list;
    list.reserve(kAccounts);
    // Every save replaces all 10,000 accounts; a reader that sees fewer or more than kAccounts
    // counts the round as mixed.
    for (int i = 0; i < kAccounts; ++i) {
        accounts::PassAcct a = bench::account(i);
        // The prefix marks every account with the number of the save it came from; save 3 gives
        // notes beginning "SAVE3END ".
        a.Notes = QStringLiteral("SAVE%1END ").arg(save) + a.Notes;
        list.push_back({a.Key, accounts::AccountText(a)});
    }
    return list;
}

// Finds "SAVE", then the first "END" after it, and reads the digits between: for "SAVE12END x",
// from is 0 and to is 6, so mid(4, 2) gives 12. Without either marker it returns -1.
int saveOf(const QString& text) {
    const qsizetype from = text.indexOf(QStringLiteral("SAVE"));
    const qsizetype to = text.indexOf(QStringLiteral("END"), from);
    return from < 0 || to < 0 ? -1 : text.mid(from + 4, to - from - 4).toInt();
}

// The six fields travel from child to parent as one line of text, printed and scanned in this
// order. `last` is the number of the last save or value that returned without an error.
struct Tally {
    long done = 0;
    long locked = 0;
    long other = 0;
    long mixed = 0;
    long lost = 0;
    long last = 0;
};

// Failures where the store was busy or locked are kept apart from all others. The message goes to
// standard error, which the parent forwards, while standard output stays free for the tally line.
void count(Tally& tally, const AppError& e) {
    const QString d = e.description();
    if (platform::IsStoreBusy(d) || d.contains(QStringLiteral("database is locked"))) {
        ++tally.locked;
    } else {
        ++tally.other;
    }
    std::fprintf(stderr, "contention: %s\n", qPrintable(d.simplified().left(300)));
}

// The utility object is replaced, so nothing it remembered from an earlier round carries over to
// the next read.
void freshUtility(platform::SettingsStore& store) {
    goUtil = std::make_unique<clsUtil>(store, ProgramInfo{kApp, QFileInfo(store.path()).path()});
    goUtil->setGsAppEXEName(kApp);
    goUtil->setGsMainAppEXEName(kApp);
}

// One process's part; its tally goes to standard output.
int runRole(const QString& role, const QString& path, int index, double seconds) {
    bench::Installation inst(path);
    Tally tally;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        try {
            if (role == QStringLiteral("saver")) {
                // Numbering starts at 1 because the parent wrote save 0. `last` moves on only once
                // the replacement returns, so a failed save is tried again under the same number.
                const long save = tally.last + 1;
                accounts::ReplaceAllAccounts(*goUtil, kSection, accountsOfSave(int(save)));
                tally.last = save;
            } else if (role == QStringLiteral("reader")) {
                freshUtility(inst.store);
                std::set<int> saves;
                int read = 0;
                accounts::ReadAccountSection(*goUtil, kSection,
                                             [&](const QString& text, const QString&) {
                                                 saves.insert(saveOf(text));
                                                 ++read;
                                             });
                // A whole read has every account and just one save number in all of them.
                if (read != kAccounts || saves.size() != 1) {
                    ++tally.mixed;
                }
            } else {
                const QString value = QString::number(tally.last + 1);
                modUtil::SaveCryptSetting(kApp, kSection, valueKey(index), value);
                // `last` moves on before the read-back, so a value that was saved but read back
                // wrong still counts as the one to expect at the end.
                tally.last = tally.last + 1;
                if (modUtil::GetCryptSetting(kApp, kSection, valueKey(index)) != value) {
                    ++tally.lost;
                }
            }
            ++tally.done;
        } catch (const AppError& e) {
            count(tally, e);
        }
    }
    std::printf("%ld %ld %ld %ld %ld %ld\n", tally.done, tally.locked, tally.other, tally.mixed,
                tally.lost, tally.last);
    return 0;
}

void BM_SevenProcessesOnOneStore(benchmark::State& state) {
    const double seconds = qEnvironmentVariableIsSet("ARKELO_CONTENTION_SECONDS")
                               ? qEnvironmentVariable("ARKELO_CONTENTION_SECONDS").toDouble()
                               : 45.0;
    const QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/settings.sqlite");
    {
        // The store is filled and this installation closed before any child process opens it.
        bench::Installation inst(path);
        for (const char* key : {"USER_NAME", "PASSWORD", "IS_ADMIN", "LOCK_APP_MIN"}) {
            modUtil::SaveCryptSetting(kApp, kSection, QString::fromLatin1(key),
                                      QStringLiteral("05"));
        }
        accounts::ReplaceAllAccounts(*goUtil, kSection, accountsOfSave(0));
    }
    Tally saver;
    Tally readers;
    Tally singles;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> children;
        // The program starts itself again in a role; the order of the starts fixes the order of
        // the tallies: the saver first, then the readers, then the single savers.
        const auto start = [&](const QString& role, int index) {
            auto& child = children.emplace_back(std::make_unique<QProcess>());
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--role"), role, path, QString::number(index),
                          QString::number(seconds)});
        };
        start(QStringLiteral("saver"), 0);
        for (int r = 0; r < kReaders; ++r) {
            start(QStringLiteral("reader"), r);
        }
        for (int s = 0; s < kSingleSavers; ++s) {
            start(QStringLiteral("single"), s);
        }
        std::vector<Tally> tallies;
        for (const auto& child : children) {
            Tally t;
            // The wait allows the run time plus 300 s for the last round to finish and the process
            // to end.
            if (!child->waitForFinished(static_cast<int>(seconds * 1000) + 300000) ||
                std::sscanf(child->readAllStandardOutput().constData(), "%ld %ld %ld %ld %ld %ld",
                            &t.done, &t.locked, &t.other, &t.mixed, &t.lost, &t.last) != 6) {
                state.SkipWithError("a process did not report");
                return;
            }
            tallies.push_back(t);
        }
        saver = tallies[0];
        for (int r = 0; r < kReaders; ++r) {
            const Tally& t = tallies[std::size_t(1 + r)];
            readers.done += t.done;
            readers.locked += t.locked;
            readers.other += t.other;
            readers.mixed += t.mixed;
        }
        // The counts are checked once every child has ended, through a fresh installation over the
        // same file.
        bench::Installation after(path);
        for (int s = 0; s < kSingleSavers; ++s) {
            const Tally& t = tallies[std::size_t(1 + kReaders + s)];
            singles.done += t.done;
            singles.locked += t.locked;
            singles.other += t.other;
            singles.lost += t.lost;
            // A single saver's key must hold the last value it saved; anything else counts as a
            // lost write.
            if (modUtil::GetCryptSetting(kApp, kSection, valueKey(s)).toLong() != t.last) {
                ++singles.lost;
            }
        }
        std::set<int> saves;
        int read = 0;
        accounts::ReadAccountSection(*goUtil, kSection, [&](const QString& text, const QString&) {
            saves.insert(saveOf(text));
            ++read;
        });
        // The section must end whole and hold the saver's last completed save.
        if (read != kAccounts || saves.size() != 1 || *saves.begin() != saver.last) {
            ++saver.lost;
        }
    }
    state.counters["LockedFailures"] = double(saver.locked + readers.locked + singles.locked);
    state.counters["OtherFailures"] = double(saver.other + readers.other + singles.other);
    state.counters["MixedReads"] = double(readers.mixed);
    state.counters["LostWrites"] = double(saver.lost + singles.lost);
    state.counters["WholeSaves"] = double(saver.done);
    state.counters["WholeReads"] = double(readers.done);
    state.counters["SingleSaves"] = double(singles.done);
}
BENCHMARK(BM_SevenProcessesOnOneStore)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    // With "--role" and four arguments the process runs one part and prints its tally; without
    // them it runs the benchmark that starts such processes.
    if (argc == 6 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--role")) {
        return runRole(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]).toInt(),
                       QString::fromLocal8Bit(argv[5]).toDouble());
    }
    return bench::RunBenchmarks(argc, argv);
}
