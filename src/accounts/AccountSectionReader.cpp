#include "accounts/AccountSectionReader.h"

#include <QSet>

#include <exception>
#include <optional>
#include <vector>

#include "accounts/CaselessNames.h"
#include "accounts/OrderedWork.h"
#include "accounts/SectionNames.h"
#include "accounts/SectionRows.h"
#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace accounts {
namespace {

// Deciphering an account value takes a few microseconds: hand the rows over a few at a time.
constexpr std::size_t kRowsPerJob = 8;

struct Row {
    QString name;
    QString value;
};

struct RowJob {
    std::vector<Row> rows;
};

// What the threads make of a row: its plain name, cut, and for an account its plain value ("" for
// an empty one). Nothing where deciphering failed.
struct Deciphered {
    std::optional<QString> plainName;
    std::optional<QString> text;
};

struct RowResult {
    std::vector<Deciphered> rows;
};

// One entry of the section as the reading keeps it until every name is known.
struct Entry {
    QString storedName;
    QString plainName;
    bool account = false;
    // An account's deciphered value; nothing when it did not decipher.
    std::optional<QString> text;
    // An account value that did not decipher, for the error that deciphering it raises.
    QString failedValue;
};

// Runs `body` with GetCryptSetting's way of passing errors on.
template <class Body>
QString asGetCryptSetting(const clsUtil& util, Body&& body) {
    return ErrorShapes::reraising(std::forward<Body>(body), [&util](const AppError& e) {
        return ErrorShapes::fiveLine(e, util.program().exeName, modUtil::ClassName(),
                                     QStringLiteral("Public Function GetCryptSetting"));
    });
}

std::optional<QString> accountValue(const QString& storedValue, qint32 seed) {
    return storedValue.isEmpty() ? std::optional(QString()) : tryDecipher(storedValue, seed);
}

bool sectionIsEmpty(const SectionRows& rows) {
    bool empty = true;
    rows.forEachName([&](const QString&) {
        empty = false;
        return false;
    });
    return empty;
}

// The entries of the section in listing order, each name and account value deciphered once,
// up to the first name that does not decipher, whose error goes to `badName`.
std::vector<Entry> readEntries(clsUtil& util, const SectionRows& rows, qint32 seed,
                               std::exception_ptr& badName) {
    std::vector<Entry> entries;
    OrderedWork<RowJob, RowResult> work(
        [seed](const RowJob& job, std::monostate&) {
            RowResult result;
            result.rows.reserve(job.rows.size());
            for (const Row& row : job.rows) {
                Deciphered& out = result.rows.emplace_back();
                out.plainName = tryDecipher(row.name, seed);
                if (out.plainName) {
                    out.plainName = cutPlainName(std::move(*out.plainName));
                    if (isAccountName(*out.plainName)) {
                        out.text = accountValue(row.value, seed);
                    }
                }
            }
            return result;
        },
        [&](RowJob& job, RowResult& result) {
            for (std::size_t k = 0; k < job.rows.size(); ++k) {
                const Row& row = job.rows[k];
                Deciphered& out = result.rows[k];
                if (!out.plainName) {
                    // Deciphered through `util` for the error it raises.
                    try {
                        out.plainName = cutPlainName(util.Decode(row.name));
                    } catch (...) {
                        badName = std::current_exception();
                        return false;
                    }
                    if (isAccountName(*out.plainName)) {
                        out.text = accountValue(row.value, seed);
                    }
                }
                Entry& entry = entries.emplace_back();
                entry.storedName = row.name;
                entry.plainName = std::move(*out.plainName);
                entry.account = isAccountName(entry.plainName);
                entry.text = std::move(out.text);
                if (entry.account && !entry.text) {
                    entry.failedValue = row.value;
                }
            }
            return true;
        });
    RowJob batch;
    rows.forEachRow([&](const QString& name, const QString& value) {
        batch.rows.push_back({name, value});
        return batch.rows.size() < kRowsPerJob || work.submit(std::exchange(batch, {}));
    });
    if (!batch.rows.empty()) {
        work.submit(std::move(batch));
    }
    work.finish();
    return entries;
}

// The plain names that a stored name of an account could equal. Plain names are short and
// stored names long, so only a name as long as some stored one is kept.
CaselessNames namesLikeStoredOnes(const std::vector<Entry>& entries) {
    QSet<qsizetype> storedLengths;
    for (const Entry& entry : entries) {
        if (entry.account) {
            storedLengths.insert(entry.storedName.size());
        }
    }
    CaselessNames names;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (storedLengths.contains(entries[j].plainName.size())) {
            names.add(entries[j].plainName, qsizetype(j));
        }
    }
    return names;
}

}  // namespace

void ReadAccountSection(clsUtil& util, const QString& section, const AccountVisit& visit) {
    util.setMySeed(modUtil::TickSeed(util));
    const SectionRows rows(util.store(), util.program().exeName, section);
    if (sectionIsEmpty(rows)) {
        return;
    }
    // Before the walk, which must not write: setting the seed up may.
    const qint32 seed = util.DecodeSeed();
    // An answer can hang on any later name, so nothing is handed over before all are known.
    std::exception_ptr badName;
    const std::vector<Entry> entries = readEntries(util, rows, seed, badName);

    // Asked for a stored name, the key finder gives the first entry whose plain name equals it,
    // "" when a name that does not decipher comes first, and otherwise the name itself.
    const CaselessNames plainNames = namesLikeStoredOnes(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!entry.account) {
            continue;
        }
        std::optional<std::size_t> found = i;
        if (const auto match = plainNames.first(entry.storedName)) {
            found = std::size_t(*match);
        } else if (badName) {
            found.reset();
        }
        QString text;
        if (found) {
            const Entry& read = entries[*found];
            if (read.account && read.text) {
                text = *read.text;
            } else if (read.account) {
                text = asGetCryptSetting(util, [&] { return util.Decode(read.failedValue); });
            } else {
                // Only a hand-made section names a setting after a stored name: read it apart.
                text = asGetCryptSetting(util, [&] {
                    const QString stored = rows.value(read.storedName);
                    return stored.isEmpty() ? QString() : util.Decode(stored);
                });
            }
        }
        visit(text, entry.plainName);
    }
    if (badName) {
        std::rethrow_exception(badName);
    }
}

}  // namespace accounts
