#include "accounts/AccountsToSave.h"

#include <algorithm>
#include <optional>

#include "accounts/AccountText.h"
#include "accounts/OrderedWork.h"
#include "accounts/PassAcct.h"
#include "accounts/PasswordCipher.h"
#include "accounts/SectionNames.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace accounts {
namespace {

constexpr qsizetype kPasswordColumn = 4;
// Deciphering a password and writing an account's text take a few microseconds.
constexpr std::size_t kRowsPerJob = 64;

struct RowsJob {
    std::size_t first;
    std::size_t end;
};

// Each row's text, or nothing where its password did not decipher.
struct RowsResult {
    std::vector<std::optional<QString>> texts;
};

QString textOf(const QStringList& row, const QString& password) {
    return AccountText({row.value(0), row.value(1), row.value(2), row.value(3), password,
                        row.value(5), row.value(6), row.value(7)});
}

}  // namespace

std::vector<AccountToSave> AccountsOfRows(clsUtil& util, const std::vector<QStringList>& rows) {
    std::vector<AccountToSave> accounts;
    accounts.reserve(rows.size());
    qint32 seed = 0;
    if (std::any_of(rows.begin(), rows.end(),
                    [](const QStringList& row) { return !row.value(kPasswordColumn).isEmpty(); })) {
        util.setMySeed(modUtil::TickSeed(util));
        seed = util.DecodeSeed();
    }
    OrderedWork<RowsJob, RowsResult> work(
        [&rows, seed](const RowsJob& job, std::monostate&) {
            RowsResult result;
            result.texts.reserve(job.end - job.first);
            for (std::size_t r = job.first; r < job.end; ++r) {
                const QString& enciphered = rows[r].value(kPasswordColumn);
                const std::optional<QString> password =
                    enciphered.isEmpty() ? std::optional(QString()) : tryDecipher(enciphered, seed);
                result.texts.push_back(password ? std::optional(textOf(rows[r], *password))
                                                : std::nullopt);
            }
            return result;
        },
        [&](const RowsJob& job, RowsResult& result) {
            for (std::size_t r = job.first; r < job.end; ++r) {
                std::optional<QString>& text = result.texts[r - job.first];
                if (!text) {
                    // Deciphered again through `util` for the error it raises.
                    text = textOf(rows[r], DecipherPassword(util, rows[r].value(kPasswordColumn)));
                }
                accounts.push_back({rows[r].value(0), std::move(*text)});
            }
            return true;
        });
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerJob) {
        work.submit({first, std::min(first + kRowsPerJob, rows.size())});
    }
    work.finish();
    return accounts;
}

}  // namespace accounts
