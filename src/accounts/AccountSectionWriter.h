#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

#include "accounts/StoredAccount.h"
#include "platform/posix/SecureClear.h"

class clsUtil;

namespace accounts {

// One account to store: its `Key` (stored under the key "PA_" followed by it) and its plain
// account text.
struct AccountToSave {
    QString key;
    QString text;
};

// The accounts to write, in their order: each one's Key, and its plain text, made only when it
// is about to be enciphered and wiped as soon as it is.
class AccountTexts {
public:
    AccountTexts() = default;
    virtual ~AccountTexts() = default;
    AccountTexts(const AccountTexts&) = delete;
    AccountTexts& operator=(const AccountTexts&) = delete;

    [[nodiscard]] virtual std::size_t size() const = 0;
    [[nodiscard]] virtual QString key(std::size_t i) const = 0;
    // Account i's plain text, made on any thread (several at once); nothing where it cannot be
    // made there, and then `textHere` raises the error that tells why.
    [[nodiscard]] virtual std::optional<platform::SecretText> text(std::size_t i) const = 0;
    // The same on the writing thread.
    virtual platform::SecretText textHere(std::size_t i) = 0;
};

// Replaces every account entry of `section` (names beginning with "PA_" in any case) by
// `accounts`, in their order, each stored as SaveCryptSetting stores it: the padded key name
// and the trimmed text, both enciphered afresh. Other entries stay where they are. An account
// whose key a later one repeats (in any case) is replaced by the later one, as saving them one
// after the other does. All of it lands in one transaction or nothing does: a stored name that
// does not decipher raises the cipher's error, and a failing save SaveCryptSetting's, leaving
// the section as it was. The cipher work runs on several threads. Sets `MySeed` so that the
// installation seed is used.
//
// The `kept` entries follow the accounts, in their order, each written back exactly as it was
// stored and each as an entry of its own, whatever its name deciphers to: so an entry that a
// reader passed over (a twin of a listed account, a malformed one) is neither lost nor read
// ahead of the accounts it followed.
// Each account's plain text is made a few at a time, just before it is enciphered, and wiped as
// soon as it is.
void ReplaceAllAccounts(clsUtil& util, const QString& section, AccountTexts& accounts,
                        const std::vector<StoredAccount>& kept = {});
// The same for texts already made.
void ReplaceAllAccounts(clsUtil& util, const QString& section,
                        const std::vector<AccountToSave>& accounts,
                        const std::vector<StoredAccount>& kept = {});

}  // namespace accounts
