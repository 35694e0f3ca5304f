// The built program on a real X display with a window manager (scripts/bench runs this program
// through scripts/e2e/run-under-x): a user with 10,000 accounts logs on through the log-on
// window. PeakLoadedMB is the process's peak memory (VmHWM) once the Navigator's tree holds
// every account; the Navigator is then shown by "SHOW" on the command channel, written from
// this process as a second start of the program writes it, and PeakMB and RssMB are read once
// it has painted. The time is the log-on's, from the keystroke that ends it to the filled tree.
// Zero accounts give what the program takes without them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <string>
#include <vector>

#include "ArkeloProcess.h"
#include "BenchInstallation.h"
#include "ProcessStatus.h"
#include "SeededUser.h"
#include "TopWindow.h"
#include "XKeys.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountText.h"

namespace {

const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("pw1");
const QString kLogOn = QStringLiteral("Log On (Arkelo)");
const QString kNavigator = QStringLiteral("arkelo Navigator");

// The nodes in the listing the program writes after each load of its tree.
qsizetype listedNodes(const QString& path) {
    QFile listing(path);
    return listing.open(QIODevice::ReadOnly) ? listing.readAll().count('\n') : 0;
}

// Waits until the listing holds `nodes` lines, looking every 2 ms and reading it only when it
// has grown: the log-on takes a few hundred milliseconds, and the tests' 50 ms poll would round
// it to its steps.
bool waitUntilListed(const QString& path, qsizetype nodes, int timeoutMs) {
    constexpr unsigned long kPollMs = 2;
    const QDeadlineTimer deadline(timeoutMs);
    qint64 seenSize = -1;
    while (!deadline.hasExpired()) {
        const qint64 size = QFileInfo(path).size();
        if (size != seenSize) {
            seenSize = size;
            if (listedNodes(path) == nodes) {
                return true;
            }
        }
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    }
    return false;
}

void seed(ArkeloHome& home, int count) {
    SeedUser(home, kUser, kPassword);
    std::vector<accounts::AccountToSave> toSave;
    toSave.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const accounts::PassAcct a = bench::account(i);
        toSave.push_back({a.Key, accounts::AccountText(a)});
    }
    SeedAccounts(home, kUser, toSave);
}

void BM_ProgramPeak(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    ArkeloHome home(bench::kApp);
    const auto keyboard = XKeyboard::Open();
    const auto desktop = TopWindows::Open();
    if (!home.isValid() || ArkeloProcess::builtProgram().isEmpty() || !keyboard || !desktop) {
        state.SkipWithError("needs the built program and an X display with XTest");
        return;
    }
    seed(home, accounts);
    const QString listing = home.root() + QStringLiteral("/tree.txt");
    qputenv("ARKELO_TREE_LISTING", listing.toUtf8());
    // The root, its two nodes, and each account with its six actions.
    const qsizetype filled = 3 + 7 * static_cast<qsizetype>(accounts);
    for (auto _ : state) {
        QFile::remove(listing);
        ArkeloProcess program(home);
        if (!program.start()) {
            state.SkipWithError(qPrintable(program.errorText()));
            break;
        }
        const qint64 logOn = desktop->waitForWindow(kLogOn, 20000);
        if (logOn == 0 || !desktop->activate(logOn) ||
            !keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n"))) {
            state.SkipWithError("the log-on window could not be answered");
            break;
        }
        QElapsedTimer took;
        took.start();
        if (!waitUntilListed(listing, filled, 120000)) {
            state.SkipWithError("the tree did not load every account");
            break;
        }
        state.SetIterationTime(static_cast<double>(took.nsecsElapsed()) / 1e9);
        state.counters["PeakLoadedMB"] = bench::statusMB("VmHWM", std::to_string(program.pid()));
        // Shown, laid out and painted with every account in it.
        home.sendCommand(QStringLiteral("SHOW"));
        if (desktop->waitForWindow(kNavigator, 20000) == 0) {
            state.SkipWithError("the Navigator was not shown");
            break;
        }
        waitFor([] { return false; }, 1500);
        state.counters["PeakMB"] = bench::statusMB("VmHWM", std::to_string(program.pid()));
        state.counters["RssMB"] = bench::statusMB("VmRSS", std::to_string(program.pid()));
        home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
        if (!program.waitForExit(20000)) {
            state.SkipWithError("the program did not end");
            break;
        }
    }
    qunsetenv("ARKELO_TREE_LISTING");
}
BENCHMARK(BM_ProgramPeak)
    ->Arg(0)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
