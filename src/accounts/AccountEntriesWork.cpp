/*
 * Cuts the entries into runs of kEntriesPerJob and passes them through OrderedWork. Each thread
 * state makes its own AccountWork from the maker on its first run. The second callback maps each
 * result back to its entry by the run's first index, visits it, and then rethrows the error that
 * stopped the run. With no maker, every entry is visited at once with an empty value.
 */
#include "accounts/AccountEntriesWork.h"

#include <algorithm>
#include <any>
#include <exception>

#include "accounts/OrderedWork.h"

namespace accounts {
namespace {

// A few dozen accounts a job: each costs a few tens of microseconds.
constexpr std::size_t kEntriesPerJob = 32;

struct EntryRun {
    std::size_t first = 0;
    std::size_t count = 0;
};

struct RunMade {
    std::vector<std::any> made;
    // The entry whose work raised, which ends the run.
    std::exception_ptr error;
};

struct ThreadWork {
    AccountWork work;
};

}  // namespace

void WorkOnAccountEntries(const std::vector<AccountEntryText>& entries,
                          const AccountWorkSetUp& setUp, const WorkedAccountVisit& visit) {
    if (entries.empty()) {
        return;
    }
    // setUp is called once; a null setUp and a null maker both take the plain visit path below.
    const AccountWorkMaker makeWork = setUp ? setUp() : AccountWorkMaker();
    if (!makeWork) {
        for (const AccountEntryText& entry : entries) {
            std::any none;
            visit(entry.accountText.text(), entry.keyName, none);
        }
        return;
    }
    OrderedWork<EntryRun, RunMade, ThreadWork> work(
        [&entries, &makeWork](const EntryRun& run, ThreadWork& local) {
            RunMade result;
            result.made.reserve(run.count);
            try {
                // Making the work inside the try means a maker that throws is caught as this run's
                // error.
                if (!local.work) {
                    local.work = makeWork();
                }
                for (std::size_t i = run.first; i < run.first + run.count; ++i) {
                    result.made.push_back(
                        local.work(entries[i].accountText.text(), entries[i].keyName));
                }
            } catch (...) {
                // `made` holds only the entries before the one that raised, so the visit covers
                // exactly those before it rethrows; e.g. run {32, 32} failing at entry 40 visits
                // entries 32 to 39.
                result.error = std::current_exception();
            }
            return result;
        },
        [&entries, &visit](const EntryRun& run, RunMade& result) {
            for (std::size_t k = 0; k < result.made.size(); ++k) {
                const AccountEntryText& entry = entries[run.first + k];
                visit(entry.accountText.text(), entry.keyName, result.made[k]);
            }
            if (result.error) {
                std::rethrow_exception(result.error);
            }
            return true;
        });
    for (std::size_t first = 0; first < entries.size(); first += kEntriesPerJob) {
        // The last run is shorter: 70 entries give {0, 32}, {32, 32} and {64, 6}. Once submit
        // refuses a run, no later run is offered.
        if (!work.submit({first, std::min(kEntriesPerJob, entries.size() - first)})) {
            break;
        }
    }
    work.finish();
}

}  // namespace accounts
