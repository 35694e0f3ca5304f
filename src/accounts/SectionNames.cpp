#include "accounts/SectionNames.h"

#include <optional>

#include "accounts/OrderedWork.h"
#include "accounts/PassAcct.h"
#include "accounts/SectionRows.h"
#include "core/TextCipher.h"
#include "core/clsUtil.h"

namespace accounts {
namespace {

// Deciphering a name costs about a microsecond: hand them to the threads in batches.
constexpr std::size_t kNamesPerJob = 128;

struct NameJob {
    std::vector<QString> stored;
};

struct NameResult {
    std::vector<std::optional<QString>> plain;
};

}  // namespace

std::optional<QString> tryDecipher(const QString& stored, qint32 seed) {
    try {
        return TextCipher::Decipher(stored, seed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString cutPlainName(QString name) {
    if (const qsizetype cut = name.lastIndexOf(QStringLiteral("\u00DE\u00F1")); cut >= 0) {
        name.truncate(cut);
    }
    return name;
}

bool isAccountName(const QString& plain) {
    return plain.startsWith(kAccountKeyPrefix, Qt::CaseInsensitive);
}

SectionNames readSectionNames(clsUtil& util, const SectionRows& rows) {
    SectionNames names;
    const auto accept = [&](const QString& stored, std::optional<QString> plain) {
        if (!plain) {
            try {
                plain = util.Decode(stored);
            } catch (...) {
                names.badName = std::current_exception();
                return false;
            }
        }
        names.stored.push_back(stored);
        names.plain.push_back(cutPlainName(std::move(*plain)));
        return true;
    };
    OrderedWork<NameJob, NameResult> work(
        [&names](const NameJob& job, std::monostate&) {
            NameResult result;
            result.plain.reserve(job.stored.size());
            for (const QString& stored : job.stored) {
                result.plain.push_back(tryDecipher(stored, names.seed));
            }
            return result;
        },
        [&accept](NameJob& job, NameResult& result) {
            for (std::size_t i = 0; i < job.stored.size(); ++i) {
                if (!accept(job.stored[i], std::move(result.plain[i]))) {
                    return false;
                }
            }
            return true;
        });
    NameJob batch;
    bool seeded = false;
    rows.forEachName([&](const QString& stored) {
        if (!seeded) {
            if (!accept(stored, std::nullopt)) {
                return false;
            }
            names.seed = util.DecodeSeed();
            seeded = true;
            return true;
        }
        batch.stored.push_back(stored);
        if (batch.stored.size() == kNamesPerJob) {
            if (!work.submit(std::exchange(batch, {}))) {
                return false;
            }
        }
        return true;
    });
    if (!batch.stored.empty()) {
        work.submit(std::move(batch));
    }
    work.finish();
    return names;
}

}  // namespace accounts
