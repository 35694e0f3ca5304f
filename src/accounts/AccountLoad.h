#pragma once

#include <QSet>
#include <QString>

#include <vector>

#include "accounts/AccountText.h"
#include "accounts/PassAcct.h"

namespace accounts {

// The accounts of one section as a reader loads them entry by entry, in listing order, each Key
// once. What it keeps holds the password enciphered only (see ParseAccountText).
class AccountLoad {
public:
    explicit AccountLoad(PasswordCipher encipherPassword);

    // Parses one entry (its deciphered account text and its cut key name) and keeps its record;
    // keeps nothing for an empty text. A malformed text, a Key already kept (ignoring case, as
    // the store's names match) or a failing encipher raises AppError and keeps nothing, so that
    // the caller can log that account and go on with the next.
    // The record kept, or null for an empty text; valid until the next add or take.
    const PassAcct* add(const QString& accountText, const QString& keyName);

    [[nodiscard]] const std::vector<PassAcct>& accounts() const { return accounts_; }
    // Hands the records over and starts afresh.
    std::vector<PassAcct> take();

private:
    PasswordCipher encipherPassword_;
    std::vector<PassAcct> accounts_;
    QSet<QString> foldedKeys_;
};

}  // namespace accounts
