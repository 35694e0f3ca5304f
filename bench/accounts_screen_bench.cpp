// The "Password Accounts" screen over 10,000 accounts, on Qt's offscreen platform, with the
// Navigator logged on: the screen's load from the store to the filled list, OK after one edit
// (every account written back and the Navigator's tree reloaded), sorting by a column, and a
// Find Next that no row answers, so that it looks through every row.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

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

// Opens the screen, renames one account in the editor and saves it there: the list then holds a
// change for OK to write. False, with the benchmark told why, when it did not take.
bool openWithOneEdit(benchmark::State& state, const LoggedOn& on) {
    // Every repetition saves over the same store: a name used before would be no change.
    static int round = 0;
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
        return false;
    }
    return true;
}

// OK on the screen, with what it must have done checked.
bool clickOk(benchmark::State& state, const LoggedOn& on) {
    frmPassAccounts& screen = on.navigator().PassAccounts();
    screen.ui()->cmdOK.click();
    if (screen.ui() != nullptr) {
        state.SkipWithError("OK did not close the screen");
        screen.Unload();
        return false;
    }
    if (on.window().CommandTree.NodeCount() != on.nodes()) {
        state.SkipWithError("the tree did not reload every account");
        return false;
    }
    return true;
}

// One account renamed in the editor, then OK: the save of every account, the tree's reload and
// the Navigator shown again, all that the user waits for. The copy of the write-ahead log into
// the database that each save leaves to the program's idle moments is timed beside it, as
// IdleCopyMs; WalMBIdle5s is the log's size after one more OK and 5 s of the program idling.
void BM_OkAfterOneEdit(benchmark::State& state) {
    const LoggedOn on(kAccounts);
    double copyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!openWithOneEdit(state, on)) {
            break;
        }
        state.ResumeTiming();
        if (!clickOk(state, on)) {
            break;
        }
        state.PauseTiming();
        QElapsedTimer copy;
        copy.start();
        goUtil->store().TidyLog();
        copyMs += double(copy.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["IdleCopyMs"] =
        copyMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    // Once more, left to the program's own idle truncation.
    if (!openWithOneEdit(state, on) || !clickOk(state, on)) {
        return;
    }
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
