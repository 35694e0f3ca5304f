// The Navigator's account tree at 100, 1,000 and 10,000 accounts, on Qt's offscreen platform:
// LoadTree from the store to the filled tree, a search through every node, and the process's
// peak memory with the Navigator logged on and its tree filled.
#include <benchmark/benchmark.h>

#include "LoggedOnNavigator.h"
#include "OffscreenBenchmarks.h"

namespace {

using bench::LoggedOn;
using bench::statusMB;

void checkFilled(benchmark::State& state, const LoggedOn& on, int accounts) {
    // The root, its two nodes, and each account with its six actions.
    if (on.nodes() != 3 + 7 * accounts) {
        state.SkipWithError("the tree did not load every account");
    }
    // A hidden tree is not searched.
    if (!on.window().CommandTree.isVisible()) {
        state.SkipWithError("the Navigator is not shown");
    }
}

// From the store to the filled tree, the tree hidden and shown again as LoadTree does.
void BM_LoadTree(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const double before = statusMB("VmHWM");
    const LoggedOn on(accounts);
    // The first load ran at the log-on: the program's peak with its tree filled.
    state.counters["PeakMB"] = statusMB("VmHWM");
    state.counters["PeakBeforeMB"] = before;
    // What the program keeps once the load is over.
    state.counters["RssMB"] = statusMB("VmRSS");
    checkFilled(state, on, accounts);
    for (auto _ : state) {
        benchmark::DoNotOptimize(on.navigator().LoadTree());
    }
    state.SetItemsProcessed(state.iterations() * accounts);
}
BENCHMARK(BM_LoadTree)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A search that no node answers, so that it visits every node, as "Search for Password Account"
// does once its text is typed.
void BM_SearchForPA(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const LoggedOn on(accounts);
    checkFilled(state, on, accounts);
    for (auto _ : state) {
        on.navigator().SilentSearchSelectPA(QStringLiteral("no node holds this"));
    }
    state.SetItemsProcessed(state.iterations() * on.nodes());
}
BENCHMARK(BM_SearchForPA)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreenBenchmarks(argc, argv);
}
