/*
 * Feeds the account writer the rows of the accounts list: each row's Key, and its text built from
 * the eight columns with the password deciphered. The constructor sets the seed up through the
 * utility object only when some row holds a password. `text` reads only the rows and that seed,
 * deciphers with tryDecipher and gives nothing on failure. `textHere` deciphers through the
 * utility object itself, so Decode's error comes through.
 */
#include "accounts/AccountsToSave.h"

#include <algorithm>

#include "accounts/AccountText.h"
#include "accounts/PassAcct.h"
#include "accounts/PasswordCipher.h"
#include "accounts/SectionNames.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace accounts {
namespace {

// The enciphered password's column; columns 0 to 7 hold the fields in PassAcct's order, Key first.
constexpr qsizetype kPasswordColumn = 4;

// The row's text with `password`, which is wiped.
platform::SecretText textOf(const QStringList& row, QString& password) {
    PassAcct account{row.value(0),        row.value(1), row.value(2), row.value(3),
                     std::move(password), row.value(5), row.value(6), row.value(7)};
    platform::SecretText text(AccountText(account));
    platform::SecureClear(account.Password);
    return text;
}

}  // namespace

RowTexts::RowTexts(clsUtil& util, const std::vector<QStringList>& rows) : util_(util), rows_(rows) {
    // Reseeding and DecodeSeed are skipped for a list with no passwords, leaving seed_ at 0;
    // `text` never deciphers with it then, since it deciphers only non-empty passwords.
    if (std::any_of(rows.begin(), rows.end(),
                    [](const QStringList& row) { return !row.value(kPasswordColumn).isEmpty(); })) {
        util.setMySeed(modUtil::TickSeed(util));
        seed_ = util.DecodeSeed();
    }
}

QString RowTexts::key(std::size_t i) const {
    return rows_[i].value(0);
}

std::optional<platform::SecretText> RowTexts::text(std::size_t i) const {
    const QStringList& row = rows_[i];
    const QString& enciphered = row.value(kPasswordColumn);
    // No deciphering for an empty password, so a row without one still gives a text, with an empty
    // Password field.
    if (enciphered.isEmpty()) {
        QString none;
        return textOf(row, none);
    }
    std::optional<QString> password = tryDecipher(enciphered, seed_);
    if (!password) {
        return std::nullopt;
    }
    return textOf(row, *password);
}

platform::SecretText RowTexts::textHere(std::size_t i) {
    const QStringList& row = rows_[i];
    QString password = DecipherPassword(util_, row.value(kPasswordColumn));
    return textOf(row, password);
}

}  // namespace accounts
