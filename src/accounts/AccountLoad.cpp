/*
 * Parses each entry with the cipher given at construction and refuses a Key whose case-folded form
 * was already kept. take hands the records over and clears the folded keys, so the next section
 * starts with none.
 */
#include "accounts/AccountLoad.h"

#include <utility>

#include "platform/error/AppError.h"

namespace accounts {
namespace {

// The number the list control answers a key it already holds with.
constexpr qint32 kKeyNotUnique = 35602;

}  // namespace

AccountLoad::AccountLoad(PasswordCipher encipherPassword)
    : encipherPassword_(std::move(encipherPassword)) {}

const PassAcct* AccountLoad::add(const QString& accountText, const QString& keyName) {
    std::optional<PassAcct> account = ParseAccountText(accountText, keyName, encipherPassword_);
    if (!account) {
        return nullptr;
    }
    QString folded = account->Key.toCaseFolded();
    if (foldedKeys_.contains(folded)) {
        throw AppError(kKeyNotUnique, QStringLiteral("AccountLoad"),
                       QStringLiteral("Key is not unique in collection: the account stored as "
                                      "\"%1\" has the Key \"%2\" of an account already loaded")
                           .arg(keyName, account->Key));
    }
    // The folded Key is added only after the duplicate check, so a refused entry leaves nothing
    // behind.
    foldedKeys_.insert(std::move(folded));
    accounts_.push_back(std::move(*account));
    return &accounts_.back();
}

std::vector<PassAcct> AccountLoad::take() {
    foldedKeys_.clear();
    return std::exchange(accounts_, {});
}

}  // namespace accounts
