/*
 * Reads a store section's numbered names and deciphers them into plain, cut names. Listing fills
 * ids and stored side by side. readSectionNames deciphers the first name through the utility
 * object, then reads the seed from it, and sends the rest in batches of 128 to OrderedWork threads
 * calling tryDecipher. Results are accepted on the calling thread in listing order, and a failed
 * one is tried again through the utility object for its error. Afterwards ids and stored are cut
 * to the count of plain names, so all three lists have the same length.
 */
#include "accounts/SectionNames.h"

#include <algorithm>
#include <optional>

#include "accounts/OrderedWork.h"
#include "accounts/PassAcct.h"
#include "accounts/SectionRows.h"
#include "core/TextCipher.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace accounts {
namespace {

// Deciphering a name costs about a microsecond: hand them to the threads in batches.
constexpr std::size_t kNamesPerJob = 128;

struct NameJob {
    std::size_t first = 0;
    std::size_t count = 0;
};

struct NameResult {
    std::vector<std::optional<QString>> plain;
};

void listNames(const SectionRows& rows, SectionNames& names) {
    names.sectionId = rows.sectionId();
    // With no section the lists stay empty, which readSectionNames takes as nothing to decipher.
    if (names.sectionId == 0) {
        return;
    }
    rows.forEachNumberedName(names.sectionId, [&names](qint64 id, const QString& stored) {
        names.ids.push_back(id);
        names.stored.push_back(stored);
    });
}

// Takes a name the threads could not decipher through `util`, for its error. False once a name
// does not decipher.
bool accept(clsUtil& util, SectionNames& names, std::size_t j, std::optional<QString> plain) {
    // A name the threads gave nothing for is deciphered again through util, so badName holds
    // Decode's own error; that name is not pushed, so plain stops one short of it.
    if (!plain) {
        try {
            plain = util.Decode(names.stored[j]);
        } catch (...) {
            names.badName = std::current_exception();
            return false;
        }
    }
    names.plain.push_back(modUtil::UnpaddedKeyName(std::move(*plain)));
    return true;
}

// Deciphers the listed names from `from` on under `names.seed`, up to the first that does not
// decipher, and drops the names after it.
void decipherNames(clsUtil& util, SectionNames& names, std::size_t from) {
    // The worker copies the seed and only reads `stored`; `names` is changed only in the delivery,
    // on this thread.
    const qint32 seed = names.seed;
    const std::vector<QString>& stored = names.stored;
    OrderedWork<NameJob, NameResult> work(
        [seed, &stored](const NameJob& job, std::monostate&) {
            NameResult result;
            result.plain.reserve(job.count);
            for (std::size_t j = job.first; j < job.first + job.count; ++j) {
                result.plain.push_back(tryDecipher(stored[j], seed));
            }
            return result;
        },
        [&](const NameJob& job, NameResult& result) {
            for (std::size_t k = 0; k < job.count; ++k) {
                // A false answer stops OrderedWork's deliveries, and submit then refuses further
                // batches.
                if (!accept(util, names, job.first + k, std::move(result.plain[k]))) {
                    return false;
                }
            }
            return true;
        });
    for (std::size_t j = from; j < stored.size(); j += kNamesPerJob) {
        // The batches cover the names from `from` on, the last one possibly shorter: 300 names
        // from 1 give jobs (1,128), (129,128) and (257,43).
        if (!work.submit({j, std::min(kNamesPerJob, stored.size() - j)})) {
            break;
        }
    }
    work.finish();
    // Cuts ids and stored to the names that deciphered, dropping the failed one and every name
    // after it.
    names.ids.resize(names.plain.size());
    names.stored.resize(names.plain.size());
}

}  // namespace

std::optional<QString> tryDecipher(const QString& stored, qint32 seed) {
    try {
        return TextCipher::Decipher(stored, seed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isAccountName(const QString& plain) {
    return plain.startsWith(kAccountKeyPrefix, Qt::CaseInsensitive);
}

SectionNames readSectionNames(clsUtil& util, const SectionRows& rows) {
    SectionNames names;
    listNames(rows, names);
    // An empty section, or a first name that does not decipher, returns at once; after a failed
    // first name the resizes leave all three lists empty.
    if (names.stored.empty() || !accept(util, names, 0, std::nullopt)) {
        names.ids.resize(names.plain.size());
        names.stored.resize(names.plain.size());
        return names;
    }
    names.seed = util.DecodeSeed();
    decipherNames(util, names, 1);
    return names;
}

SectionNames listSectionNames(const SectionRows& rows) {
    SectionNames names;
    listNames(rows, names);
    return names;
}

void decipherSectionNames(clsUtil& util, SectionNames& names, qint32 seed) {
    names.seed = seed;
    decipherNames(util, names, 0);
}

}  // namespace accounts
