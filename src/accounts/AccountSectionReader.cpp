#include "accounts/AccountSectionReader.h"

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

// A value takes some tens of microseconds to decipher.
constexpr std::size_t kValuesPerJob = 4;

struct Entry {
    std::size_t index;
    // The stored value that reading the entry by its stored name reads: "" when there is none.
    QString stored;
    std::exception_ptr readError;
};

struct ValueJob {
    std::vector<Entry> entries;
};

struct ValueResult {
    std::vector<std::optional<QString>> plain;
};

// Runs `body` with GetCryptSetting's way of passing errors on.
template <class Body>
QString asGetCryptSetting(const clsUtil& util, Body&& body) {
    return ErrorShapes::reraising(std::forward<Body>(body), [&util](const AppError& e) {
        return ErrorShapes::fiveLine(e, util.program().exeName, modUtil::ClassName(),
                                     QStringLiteral("Public Function GetCryptSetting"));
    });
}

}  // namespace

void ReadAccountSection(clsUtil& util, const QString& section, const AccountVisit& visit) {
    util.setMySeed(modUtil::TickSeed(util));
    const SectionRows rows(util.store(), util.program().exeName, section);
    const SectionNames names = readSectionNames(util, rows);

    // Asked for a stored name, the key finder gives the first entry whose plain name equals it,
    // "" when a name that does not decipher comes first, and otherwise the name itself.
    CaselessNames plainNames;
    for (std::size_t j = 0; j < names.plain.size(); ++j) {
        plainNames.add(names.plain[j], qsizetype(j));
    }
    const auto storedToRead = [&](std::size_t i) -> std::optional<std::size_t> {
        if (const auto match = plainNames.first(names.stored[i])) {
            return std::size_t(*match);
        }
        if (names.badName) {
            return std::nullopt;
        }
        return i;
    };

    const qint32 seed = names.seed;
    const auto hand = [&](const Entry& entry, const std::optional<QString>& plain) {
        if (entry.readError) {
            asGetCryptSetting(util, [&]() -> QString { std::rethrow_exception(entry.readError); });
        }
        QString text;
        if (plain) {
            text = *plain;
        } else {
            // Deciphered through `util` for the error it raises.
            text = asGetCryptSetting(util, [&] { return util.Decode(entry.stored); });
        }
        visit(text, names.plain[entry.index]);
    };
    OrderedWork<ValueJob, ValueResult> work(
        [seed](const ValueJob& job, std::monostate&) {
            ValueResult result;
            for (const Entry& entry : job.entries) {
                result.plain.push_back(entry.stored.isEmpty() ? std::optional(QString())
                                                              : tryDecipher(entry.stored, seed));
            }
            return result;
        },
        [&hand](ValueJob& job, ValueResult& result) {
            for (std::size_t k = 0; k < job.entries.size(); ++k) {
                hand(job.entries[k], result.plain[k]);
            }
            return true;
        });

    ValueJob batch;
    for (std::size_t i = 0; i < names.stored.size(); ++i) {
        if (!isAccountName(names.plain[i])) {
            continue;
        }
        Entry entry{i, {}, {}};
        if (const auto read = storedToRead(i)) {
            try {
                entry.stored = rows.value(names.stored[*read]);
            } catch (...) {
                entry.readError = std::current_exception();
            }
        }
        const bool failed = bool(entry.readError);
        batch.entries.push_back(std::move(entry));
        if (batch.entries.size() == kValuesPerJob || failed) {
            if (!work.submit(std::exchange(batch, {})) || failed) {
                break;
            }
        }
    }
    if (!batch.entries.empty()) {
        work.submit(std::move(batch));
    }
    work.finish();
    if (names.badName) {
        std::rethrow_exception(names.badName);
    }
}

}  // namespace accounts
