// The "Password Accounts" screen over 10,000 accounts, on Qt's offscreen platform, with the
// Navigator logged on: the screen's load from the store to the filled list, OK after one edit
// (every account written back and the Navigator's tree reloaded), sorting by a column, and a
// Find Next that no row answers, so that it looks through every row.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include "LoggedOnNavigator.h"
#include "OffscreenBenchmarks.h"
#include "accounts/frmPassAccounts.h"
#include "accounts/frmPassAccountsWindow.h"

namespace {

constexpr int kAccounts = 10000;
constexpr int kEdit = 6;
constexpr int kNameColumn = 2;

using bench::LoggedOn;

platform::ReportList& listOf(frmPassAccounts& screen) {
    return screen.ui()->lvwPassAccouts;
}

// The Navigator's one screen, opened as the Navigator opens it.
frmPassAccounts& openScreen(const LoggedOn& on) {
    frmPassAccounts& screen = on.navigator().PassAccounts();
    screen.Load();
    screen.Show();
    return screen;
}

void checkFull(benchmark::State& state, frmPassAccounts& screen) {
    if (screen.ui() == nullptr || listOf(screen).RowCount() != kAccounts) {
        state.SkipWithError("the list does not hold every account");
    }
}

void BM_ScreenLoad(benchmark::State& state) {
    const LoggedOn on(kAccounts);
    frmPassAccounts& screen = on.navigator().PassAccounts();
    for (auto _ : state) {
        screen.Load();
        state.PauseTiming();
        checkFull(state, screen);
        screen.Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One account renamed in the editor, then OK: the save of every account and the tree's reload.
void BM_OkAfterOneEdit(benchmark::State& state) {
    const LoggedOn on(kAccounts);
    // Every repetition saves over the same store: a name used before would be no change.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmPassAccounts& screen = openScreen(on);
        checkFull(state, screen);
        frmPassAccountsWindow& window = *screen.ui();
        listOf(screen).Row(1).SetSelected(true);
        screen.SetItmXSelected(listOf(screen).SelectedItem());
        Q_EMIT window.tbarPassAcc.ButtonClick(kEdit);
        window.txtName.setText(QStringLiteral("Renamed account %1").arg(++round));
        window.cmdSaveAccount.click();
        if (!screen.Changed()) {
            state.SkipWithError("the edit was not taken");
            screen.Unload();
            break;
        }
        state.ResumeTiming();
        window.cmdOK.click();
        state.PauseTiming();
        if (screen.ui() != nullptr) {
            state.SkipWithError("OK did not close the screen");
            screen.Unload();
            break;
        }
        if (on.window().CommandTree.NodeCount() != on.nodes()) {
            state.SkipWithError("the tree did not reload every account");
            break;
        }
        state.ResumeTiming();
    }
    // The program idles 5 s after the last save.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    state.counters["WalMBIdle5s"] =
        double(QFileInfo(goUtil->store().path() + QStringLiteral("-wal")).size()) /
        (1024.0 * 1024.0);
}
BENCHMARK(BM_OkAfterOneEdit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A click on the Name column's header, which turns the order round each time.
void BM_SortByColumn(benchmark::State& state) {
    const LoggedOn on(kAccounts);
    frmPassAccounts& screen = openScreen(on);
    checkFull(state, screen);
    platform::ReportList& list = listOf(screen);
    for (auto _ : state) {
        Q_EMIT list.ColumnClick(kNameColumn);
    }
    screen.Unload();
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Find Next from the first row with a text no row holds, as the screen's search runs once the
// text is typed; the miss is told in a box, answered at once.
void BM_FindThroughAll(benchmark::State& state) {
    const LoggedOn on(kAccounts);
    frmPassAccounts& screen = openScreen(on);
    checkFull(state, screen);
    QString text = QStringLiteral("no row holds this");
    for (auto _ : state) {
        qint32 from = 1;
        goUtil->utFindListItem(&screen, &listOf(screen), text, from, 1, screen.ui());
        if (from != 1) {
            state.SkipWithError("a row answered the search");
        }
    }
    screen.Unload();
}
BENCHMARK(BM_FindThroughAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreenBenchmarks(argc, argv);
}
