#include "accounts/AccountSectionReader.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <vector>

#include "accounts/CaselessNames.h"
#include "accounts/OrderedWork.h"
#include "accounts/SectionNames.h"
#include "accounts/SectionRows.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/posix/SecureClear.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SharedSnapshot.h"

namespace accounts {
namespace {

// An account's plain text, wiped when it goes; nothing where it does not decipher.
using PlainText = std::optional<platform::SecretText>;

// Deciphering an account value takes a few microseconds: hand the values over a few at a time.
constexpr std::size_t kValuesPerJob = 8;
// A thread that reads its values itself is handed a run of accounts to read; a run as long as
// this costs a few hundred microseconds, far more than starting its statement.
constexpr std::size_t kAccountsPerRun = 32;

// What the work on one account gave, or the error that left it or the reading of its value.
struct Worked {
    std::any made;
    std::exception_ptr error;
};

// What a reading thread keeps from one job to the next.
struct ThreadState {
    // The reader it reads through, taken at its first run.
    std::optional<std::size_t> reader;
    // Its own work on the accounts, made at its first account.
    AccountWork work;
};

// Runs the work on one account's text on this thread, when there is work.
void workOn(const AccountWorkMaker& makeWork, ThreadState& state, const QString& text,
            const QString& keyName, Worked& out) {
    if (!makeWork) {
        return;
    }
    try {
        if (!state.work) {
            state.work = makeWork();
        }
        out.made = state.work(text, keyName);
    } catch (...) {
        out.error = std::current_exception();
    }
}

struct ValueJob {
    // The listed entries whose values these are, and the values as the store gave them.
    std::vector<std::size_t> entries;
    std::vector<platform::StoredBytes> values;
};

// What the threads make of each value: its plain text ("" for an empty one), or nothing where
// it does not decipher, with its stored text for the error that deciphering it raises.
struct ValueResult {
    std::vector<PlainText> texts;
    std::vector<QString> failed;
    std::vector<Worked> worked;
};

// Runs `body` with GetCryptSetting's way of passing errors on.
template <class Body>
QString asGetCryptSetting(const clsUtil& util, Body&& body) {
    return modUtil::ReraisingAs(modUtil::CryptCall::GetCryptSetting, util.program().exeName,
                                std::forward<Body>(body));
}

PlainText accountValue(const QString& storedValue, qint32 seed) {
    if (storedValue.isEmpty()) {
        return platform::SecretText();
    }
    std::optional<QString> text = tryDecipher(storedValue, seed);
    if (!text) {
        return std::nullopt;
    }
    return platform::SecretText(std::move(*text));
}

// Reads and deciphers one account's value on a reading thread into `text`, its stored text
// into `failed` where it does not decipher, and runs `work` on its plain text. A value the store
// cannot read goes into `worked` as its error, raised in that account's turn: the accounts
// before it are handed over first, as a reading one by one would.
template <class Work>
void readValue(const platform::StoredBytes& value, qint32 seed, PlainText& text, QString& failed,
               Worked& worked, Work&& work) {
    try {
        QString stored = value.text();
        text = accountValue(stored, seed);
        if (text) {
            work(text->text());
        } else {
            failed = std::move(stored);
        }
    } catch (...) {
        worked.error = std::current_exception();
    }
}

// The plain names that a stored name of an account could equal. Plain names are short and
// stored names long, so only a name as long as some stored one is kept.
CaselessNames namesLikeStoredOnes(const SectionNames& names) {
    QSet<qsizetype> storedLengths;
    for (std::size_t j = 0; j < names.plain.size(); ++j) {
        if (isAccountName(names.plain[j])) {
            storedLengths.insert(names.stored[j].size());
        }
    }
    CaselessNames found;
    for (std::size_t j = 0; j < names.plain.size(); ++j) {
        if (storedLengths.contains(names.plain[j].size())) {
            found.add(names.plain[j], qsizetype(j));
        }
    }
    return found;
}

// Where the key finder, asked for each account's stored name, reads its value: the listed entry
// at that place, or nothing when the answer is "".
std::vector<std::optional<std::size_t>> answerPlaces(const SectionNames& names) {
    const CaselessNames plainNames = namesLikeStoredOnes(names);
    std::vector<std::optional<std::size_t>> places(names.plain.size());
    for (std::size_t i = 0; i < names.plain.size(); ++i) {
        if (!isAccountName(names.plain[i])) {
            continue;
        }
        // Asked for a stored name, the key finder gives the first entry whose plain name equals
        // it, "" when a name that does not decipher comes first, and otherwise the name itself.
        if (const auto match = plainNames.first(names.stored[i])) {
            places[i] = std::size_t(*match);
        } else if (!names.badName) {
            places[i] = i;
        }
    }
    return places;
}

// The text GetCryptSetting gives for an account whose answer is another entry: read apart, as
// only a hand-made section names an entry after a stored name.
QString textOfOtherEntry(clsUtil& util, const SectionRows& rows, const SectionNames& names,
                         std::size_t at) {
    return asGetCryptSetting(util, [&] {
        const QString stored = rows.valueOf(names.ids[at]);
        if (stored.isEmpty()) {
            return QString();
        }
        if (isAccountName(names.plain[at])) {
            if (std::optional<QString> text = tryDecipher(stored, names.seed)) {
                return std::move(*text);
            }
        }
        return util.Decode(stored);
    });
}

// A run of listed account entries for one thread to read and decipher, and the entry numbers
// that bound it.
struct AccountRun {
    std::vector<std::size_t> entries;
    qint64 firstId = 0;
    qint64 lastId = 0;
};

// What a thread made of a run: the entries it met, in order, each with its plain text or
// nothing where it does not decipher (with its stored text, for the error).
struct RunResult {
    std::vector<std::size_t> entries;
    std::vector<PlainText> texts;
    std::vector<QString> failed;
    std::vector<Worked> worked;
};

using HandOver = std::function<void(std::size_t, const PlainText&, const QString&, Worked&)>;

// Each thread reads its runs of values on a connection of its own, all in the one state the
// names came from, deciphers them, and the results are handed over in listing order.
void readValuesShared(const platform::SharedSnapshot& snapshot, const SectionNames& names,
                      const std::vector<std::optional<std::size_t>>& places, qint32 seed,
                      const AccountWorkMaker& makeWork, const HandOver& handOver) {
    std::atomic<std::size_t> nextReader{0};
    OrderedWork<AccountRun, RunResult, ThreadState> work(
        [&](const AccountRun& run, ThreadState& state) {
            if (!state.reader) {
                state.reader = nextReader.fetch_add(1);
            }
            RunResult result;
            result.entries.reserve(run.entries.size());
            result.texts.reserve(run.entries.size());
            result.failed.resize(run.entries.size());
            result.worked.resize(run.entries.size());
            std::size_t k = 0;
            snapshot.forEachValueIn(
                *state.reader, names.sectionId, run.firstId, run.lastId,
                [&](qint64 entryId, const platform::StoredBytes& value) {
                    while (k < run.entries.size() && names.ids[run.entries[k]] < entryId) {
                        ++k;
                    }
                    if (k == run.entries.size()) {
                        return false;
                    }
                    const std::size_t entry = run.entries[k];
                    if (names.ids[entry] != entryId) {
                        return true;
                    }
                    result.entries.push_back(entry);
                    const std::size_t at = result.texts.size();
                    result.texts.emplace_back();
                    if (places[entry] == entry) {
                        readValue(value, seed, result.texts[at], result.failed[at],
                                  result.worked[at], [&](const QString& text) {
                                      workOn(makeWork, state, text, names.plain[entry],
                                             result.worked[at]);
                                  });
                    }
                    ++k;
                    return true;
                });
            return result;
        },
        [&](AccountRun&, RunResult& result) {
            for (std::size_t k = 0; k < result.entries.size(); ++k) {
                handOver(result.entries[k], result.texts[k], result.failed[k], result.worked[k]);
            }
            return true;
        },
        snapshot.readerCount());
    AccountRun run;
    const auto submitRun = [&] {
        run.firstId = names.ids[run.entries.front()];
        run.lastId = names.ids[run.entries.back()];
        return work.submit(std::exchange(run, {}));
    };
    for (std::size_t i = 0; i < names.plain.size(); ++i) {
        if (!isAccountName(names.plain[i])) {
            continue;
        }
        run.entries.push_back(i);
        if (run.entries.size() == kAccountsPerRun && !submitRun()) {
            return;
        }
    }
    if (!run.entries.empty() && !submitRun()) {
        return;
    }
    work.finish();
}

// Each account's value is read here, deciphered on the threads and handed over in turn; no more
// than a few are held at once.
void readValuesHere(const SectionRows& rows, const SectionNames& names,
                    const std::vector<std::optional<std::size_t>>& places, qint32 seed,
                    const AccountWorkMaker& makeWork, const HandOver& handOver) {
    OrderedWork<ValueJob, ValueResult, ThreadState> work(
        [&, seed](const ValueJob& job, ThreadState& state) {
            ValueResult result;
            result.texts.reserve(job.values.size());
            result.failed.resize(job.values.size());
            result.worked.resize(job.values.size());
            for (std::size_t k = 0; k < job.values.size(); ++k) {
                result.texts.emplace_back();
                readValue(job.values[k], seed, result.texts[k], result.failed[k], result.worked[k],
                          [&](const QString& text) {
                              // An account whose answer is another entry's value is not read
                              // here.
                              if (places[job.entries[k]] == job.entries[k]) {
                                  workOn(makeWork, state, text, names.plain[job.entries[k]],
                                         result.worked[k]);
                              }
                          });
            }
            return result;
        },
        [&](ValueJob& job, ValueResult& result) {
            for (std::size_t k = 0; k < job.entries.size(); ++k) {
                handOver(job.entries[k], result.texts[k], result.failed[k], result.worked[k]);
            }
            return true;
        });
    ValueJob batch;
    std::size_t next = 0;
    rows.forEachValue(
        names.sectionId, names.ids.back(), [&](qint64 entryId, platform::StoredBytes value) {
            while (next < names.ids.size() && names.ids[next] < entryId) {
                ++next;
            }
            if (next == names.ids.size() || names.ids[next] != entryId ||
                !isAccountName(names.plain[next])) {
                return true;
            }
            // An account whose answer is no value of its own is handed over in its turn.
            batch.entries.push_back(next);
            batch.values.push_back(places[next] == next ? std::move(value)
                                                        : platform::StoredBytes());
            return batch.entries.size() < kValuesPerJob || work.submit(std::exchange(batch, {}));
        });
    if (!batch.entries.empty()) {
        work.submit(std::move(batch));
    }
    work.finish();
}

// An account entry with what its work gave and its entry number.
using NumberedVisit = std::function<void(const QString& accountText, const QString& keyName,
                                         std::any& made, qint64 entryId)>;

// Reads the section in one state of the store, whatever another process writes meanwhile.
void readSection(clsUtil& util, const SectionRows& rows, const platform::SharedSnapshot& snapshot,
                 qint32 seed, const AccountWorkSetUp& setUp, const NumberedVisit& visit) {
    SectionNames names = listSectionNames(rows);
    decipherSectionNames(util, names, seed);
    // An answer can hang on any later name: the names are all known before any value is read.
    const std::vector<std::optional<std::size_t>> places = answerPlaces(names);
    // The stored names are of no more use; the tree that the values fill can have their memory.
    std::vector<QString>().swap(names.stored);
    AccountWorkMaker makeWork;
    if (setUp && std::any_of(names.plain.begin(), names.plain.end(), isAccountName)) {
        makeWork = setUp();
    }

    const auto handOver = [&](std::size_t i, const PlainText& ownText, const QString& failedValue,
                              Worked& worked) {
        if (worked.error) {
            std::rethrow_exception(worked.error);
        }
        if (places[i] == i && ownText) {
            visit(ownText->text(), names.plain[i], worked.made, names.ids[i]);
            return;
        }
        // Read on this thread, so not worked on.
        QString text;
        const platform::SecureClearOnExit wipeText(text);
        if (places[i] == i) {
            text = asGetCryptSetting(util, [&] { return util.Decode(failedValue); });
        } else if (places[i]) {
            text = textOfOtherEntry(util, rows, names, *places[i]);
        }
        std::any none;
        visit(text, names.plain[i], none, names.ids[i]);
    };

    if (names.plain.empty()) {
        // No name deciphered, so there is no value to read.
    } else if (snapshot.readerCount() > 0) {
        readValuesShared(snapshot, names, places, seed, makeWork, handOver);
    } else {
        readValuesHere(rows, names, places, seed, makeWork, handOver);
    }
    if (names.badName) {
        std::rethrow_exception(names.badName);
    }
}

bool sectionIsEmpty(const SectionRows& rows) {
    bool empty = true;
    rows.forEachName([&](const QString&) {
        empty = false;
        return false;
    });
    return empty;
}

// Every reading comes here.
void readAccounts(clsUtil& util, const QString& section, const AccountWorkSetUp& setUp,
                  const NumberedVisit& visit) {
    util.setMySeed(modUtil::TickSeed(util));
    const SectionRows rows(util.store(), util.program().exeName, section);
    if (sectionIsEmpty(rows)) {
        return;
    }
    // Before the reading, which writes nothing: setting the seed up may, and that must last.
    const qint32 seed = util.DecodeSeed();
    platform::SharedSnapshot snapshot(util.store(), OrderedWork<int, int>::defaultThreads());
    try {
        readSection(util, rows, snapshot, seed, setUp, visit);
    } catch (...) {
        // What `visit` may have written stays, as it would without the snapshot.
        try {
            snapshot.commit();
        } catch (...) {
            // The reading's own error is the one to pass on.
        }
        throw;
    }
    snapshot.commit();
}

}  // namespace

void ReadAccountSection(clsUtil& util, const QString& section, const AccountVisit& visit) {
    readAccounts(util, section, AccountWorkSetUp(),
                 [&visit](const QString& accountText, const QString& keyName, std::any&, qint64) {
                     visit(accountText, keyName);
                 });
}

void ReadAccountEntries(clsUtil& util, const QString& section, const AccountEntryVisit& visit) {
    readAccounts(util, section, AccountWorkSetUp(),
                 [&visit](const QString& accountText, const QString& keyName, std::any&,
                          qint64 entryId) { visit(accountText, keyName, entryId); });
}

void ReadAccountSection(clsUtil& util, const QString& section, const AccountWorkSetUp& setUp,
                        const WorkedAccountVisit& visit) {
    readAccounts(util, section, setUp,
                 [&visit](const QString& accountText, const QString& keyName, std::any& made,
                          qint64) { visit(accountText, keyName, made); });
}

StoredAccount StoredAccountAt(const clsUtil& util, qint64 entryId) {
    return {util.store().GetKey(entryId), util.store().GetValue(entryId)};
}

}  // namespace accounts
