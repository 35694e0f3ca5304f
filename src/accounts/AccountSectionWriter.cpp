#include "accounts/AccountSectionWriter.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <optional>

#include "accounts/CaselessNames.h"
#include "accounts/OrderedWork.h"
#include "accounts/PassAcct.h"
#include "accounts/SectionNames.h"
#include "accounts/SectionRows.h"
#include "core/RandomSource.h"
#include "core/TextBlanks.h"
#include "core/TextCipher.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace accounts {
namespace {

// Enciphering an account text takes about a hundred microseconds; a thread woken for fewer
// would cost the writing thread more in waking it than it saves.
constexpr std::size_t kAccountsPerJob = 16;
// Old accounts removed in one statement.
constexpr std::size_t kAccountsPerRemoval = 16;
// The store's cache while every account is rewritten: enough to keep the index of the section's
// names, which fresh names change in random order, and that grows with the accounts.
constexpr qint64 kSaveCacheBytesPerAccount = 1024;

struct SaveJob {
    std::vector<std::size_t> accounts;
};

struct SaveResult {
    // Each account's entry, ready for the store; nothing where enciphering failed.
    std::vector<std::optional<platform::SettingsStore::PreparedEntry>> accounts;
};

// Runs `body` with SaveCryptSetting's way of passing errors on.
template <class Body>
void asSaveCryptSetting(const clsUtil& util, Body&& body) {
    modUtil::ReraisingAs(modUtil::CryptCall::SaveCryptSetting, util.program().exeName,
                         std::forward<Body>(body));
}

// The plain name the key finder reads back from a name stored for `key`.
QString plainNameStoredFor(const QString& key) {
    return modUtil::UnpaddedKeyName(TextCipher::finishDeciphered(
        TextCipher::escapeNoBreakSpaces(TrimBlanks(modUtil::PaddedKeyName(key)))));
}

// A key of ASCII digits is read back as itself, and matches only itself.
bool isDigits(const QString& key) {
    return std::all_of(key.cbegin(), key.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Accounts whose keys are distinct numbers, as the screen's keys are: each one lasts.
bool distinctNumbers(const std::vector<QString>& keys) {
    QSet<QStringView> seen;
    seen.reserve(qsizetype(keys.size()));
    for (const QString& key : keys) {
        if (!isDigits(key)) {
            return false;
        }
        const qsizetype before = seen.size();
        seen.insert(key);
        if (seen.size() == before) {
            return false;
        }
    }
    return true;
}

// The accounts that saving them one after the other leaves, in the order they end up in: each
// save replaces the first entry whose plain name equals its key.
std::vector<std::size_t> lastingAccounts(const std::vector<QString>& keys) {
    if (distinctNumbers(keys)) {
        std::vector<std::size_t> every(keys.size());
        std::iota(every.begin(), every.end(), std::size_t{0});
        return every;
    }
    CaselessNames written;
    std::vector<bool> lasts(keys.size(), false);
    for (std::size_t r = 0; r < keys.size(); ++r) {
        const QString key = AccountKeyName(keys[r]);
        if (const auto replaced = written.takeFirst(key)) {
            lasts[std::size_t(*replaced)] = false;
        }
        lasts[r] = true;
        written.add(plainNameStoredFor(key), qsizetype(r));
    }
    std::vector<std::size_t> order;
    for (std::size_t r = 0; r < keys.size(); ++r) {
        if (lasts[r]) {
            order.push_back(r);
        }
    }
    return order;
}

// Texts already made, handed over as they are.
class MadeTexts final : public AccountTexts {
public:
    explicit MadeTexts(const std::vector<AccountToSave>& accounts) : accounts_(accounts) {}
    [[nodiscard]] std::size_t size() const override { return accounts_.size(); }
    [[nodiscard]] QString key(std::size_t i) const override { return accounts_[i].key; }
    [[nodiscard]] std::optional<platform::SecretText> text(std::size_t i) const override {
        return platform::SecretText(accounts_[i].text);
    }
    platform::SecretText textHere(std::size_t i) override {
        return platform::SecretText(accounts_[i].text);
    }

private:
    const std::vector<AccountToSave>& accounts_;
};

}  // namespace

void ReplaceAllAccounts(clsUtil& util, const QString& section,
                        const std::vector<AccountToSave>& accounts,
                        const std::vector<StoredAccount>& kept) {
    MadeTexts texts(accounts);
    ReplaceAllAccounts(util, section, texts, kept);
}

void ReplaceAllAccounts(clsUtil& util, const QString& section, AccountTexts& accounts,
                        const std::vector<StoredAccount>& kept) {
    util.setMySeed(modUtil::TickSeed(util));
    SectionRows rows(util.store(), util.program().exeName, section);
    const platform::SettingsStore::LargerCache cache(
        util.store(),
        qint64(4) * 1024 * 1024 + qint64(accounts.size()) * kSaveCacheBytesPerAccount);
    platform::SettingsStore::Transaction tx(util.store());
    qint64 sectionId = 0;
    // The old accounts, in listing order.
    std::vector<qint64> oldIds;
    // When they are the section's last entries, as every save leaves them, the new accounts take
    // their places in turn: the listing is the one that removing them and writing the new ones
    // gives, and each page is changed in place instead of being emptied, zeroed and filled again.
    bool inPlace = false;
    // Otherwise they go a few at a time, just before the new ones are written: the pages they
    // free (and zero) are then filled again while still in the cache, and written once.
    std::vector<std::pair<qint64, qint64>> oldRuns;
    {
        const SectionNames names = readSectionNames(util, rows);
        if (names.badName) {
            std::rethrow_exception(names.badName);
        }
        sectionId = names.sectionId;
        bool settingAfterAccount = false;
        for (std::size_t j = 0; j < names.stored.size(); ++j) {
            if (isAccountName(names.plain[j])) {
                oldIds.push_back(names.ids[j]);
            } else {
                settingAfterAccount = settingAfterAccount || !oldIds.empty();
            }
        }
        inPlace = !oldIds.empty() && !settingAfterAccount;
        // Runs of account entries that no other entry interrupts, none longer than a removal.
        for (std::size_t j = 0; !inPlace && j < names.stored.size();) {
            if (!isAccountName(names.plain[j])) {
                ++j;
                continue;
            }
            const std::size_t first = j;
            while (j < names.stored.size() && j - first < kAccountsPerRemoval &&
                   isAccountName(names.plain[j])) {
                ++j;
            }
            oldRuns.emplace_back(names.ids[first], names.ids[j - 1]);
        }
    }
    std::size_t removedRuns = 0;
    const auto removeOldRuns = [&](std::size_t upTo) {
        for (; removedRuns < std::min(upTo, oldRuns.size()); ++removedRuns) {
            rows.removeNumbered(sectionId, oldRuns[removedRuns].first, oldRuns[removedRuns].second);
        }
    };
    // Old accounts whose places new ones took; those after them go once the new ones run out.
    std::size_t reused = 0;
    const auto removeUnused = [&] {
        if (reused < oldIds.size()) {
            rows.removeNumbered(sectionId, oldIds[reused], oldIds.back());
            reused = oldIds.size();
        }
    };
    const auto removeEveryOld = [&] {
        if (inPlace) {
            removeUnused();
        } else {
            removeOldRuns(oldRuns.size());
        }
    };
    std::vector<QString> keys;
    keys.reserve(accounts.size());
    for (std::size_t r = 0; r < accounts.size(); ++r) {
        keys.push_back(accounts.key(r));
    }
    const std::vector<std::size_t> lasting = lastingAccounts(keys);
    std::size_t written = 0;

    qint32 seed = 0;
    asSaveCryptSetting(util, [&] { seed = util.EncodeSeed(); });
    OrderedWork<SaveJob, SaveResult, SecureRandomSource> work(
        [&accounts, &keys, seed](const SaveJob& job, SecureRandomSource& random) {
            SaveResult result;
            result.accounts.reserve(job.accounts.size());
            for (const std::size_t r : job.accounts) {
                std::optional<platform::SettingsStore::PreparedEntry>& out =
                    result.accounts.emplace_back();
                try {
                    if (const std::optional<platform::SecretText> text = accounts.text(r)) {
                        out = platform::SettingsStore::PrepareEntry(
                            TextCipher::Encipher(modUtil::PaddedKeyName(AccountKeyName(keys[r])),
                                                 seed, random),
                            TextCipher::Encipher(text->text(), seed, random));
                    }
                } catch (const std::exception&) {
                    out.reset();
                }
            }
            return result;
        },
        [&](SaveJob& job, SaveResult& result) {
            // As many old runs gone as keep pace with the new accounts written.
            written += job.accounts.size();
            if (!oldRuns.empty()) {
                removeOldRuns((written * oldRuns.size() + lasting.size() - 1) / lasting.size());
            }
            for (std::size_t k = 0; k < job.accounts.size(); ++k) {
                const std::size_t r = job.accounts[k];
                std::optional<platform::SettingsStore::PreparedEntry>& out = result.accounts[k];
                if (!out) {
                    // Made and enciphered through `util` for the error it raises, the text's
                    // own (a password that does not decipher) as it is.
                    platform::SecretText text = accounts.textHere(r);
                    asSaveCryptSetting(util, [&] {
                        const QString name =
                            util.Encode(modUtil::PaddedKeyName(AccountKeyName(keys[r])));
                        out = platform::SettingsStore::PrepareEntry(name, util.Encode(text.text()));
                    });
                }
                asSaveCryptSetting(util, [&] {
                    if (sectionId == 0) {
                        sectionId = rows.ensureSection();
                    }
                    if (inPlace && reused < oldIds.size() &&
                        rows.replace(sectionId, oldIds[reused], *out)) {
                        ++reused;
                    } else if (!rows.add(sectionId, *out)) {
                        // A name an entry already has, which fresh enciphering all but never
                        // gives: saved as it would be with every old account removed first.
                        removeEveryOld();
                        rows.write(sectionId, *out);
                    }
                });
            }
            return true;
        });
    SaveJob batch;
    for (const std::size_t r : lasting) {
        batch.accounts.push_back(r);
        if (batch.accounts.size() == kAccountsPerJob) {
            work.submit(std::exchange(batch, {}));
        }
    }
    if (!batch.accounts.empty()) {
        work.submit(std::move(batch));
    }
    work.finish();
    for (const StoredAccount& entry : kept) {
        asSaveCryptSetting(util, [&] {
            const platform::SettingsStore::PreparedEntry out =
                platform::SettingsStore::PrepareEntry(entry.storedName, entry.storedValue);
            if (sectionId == 0) {
                sectionId = rows.ensureSection();
            }
            if (inPlace && reused < oldIds.size() && rows.replace(sectionId, oldIds[reused], out)) {
                ++reused;
                return;
            }
            if (rows.add(sectionId, out)) {
                return;
            }
            // Its own old entry, not yet removed, holds the name.
            removeEveryOld();
            if (!rows.add(sectionId, out)) {
                throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("ReplaceAllAccounts"),
                               QStringLiteral("An account entry kept as it was stored has the "
                                              "stored name of an entry written before it."));
            }
        });
    }
    removeEveryOld();
    tx.commit();
}

}  // namespace accounts
