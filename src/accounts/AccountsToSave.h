#pragma once

#include <QStringList>

#include <vector>

#include "accounts/AccountSectionWriter.h"

class clsUtil;

namespace accounts {

// The accounts of the "Password Accounts" list's rows as the writer takes them, in the rows'
// order. Each row holds the Key, then Name, URL, UserName, the enciphered Password, Notes,
// DateCreated and DateModified. A row's password is deciphered only to make its own text, an
// empty one never, and wiped once the text holds it. A password that does not decipher gives
// no text on the writer's threads, and raises Decode's error in `textHere`.
class RowTexts final : public AccountTexts {
public:
    // `rows` must outlive it.
    RowTexts(clsUtil& util, const std::vector<QStringList>& rows);

    [[nodiscard]] std::size_t size() const override { return rows_.size(); }
    [[nodiscard]] QString key(std::size_t i) const override;
    [[nodiscard]] std::optional<platform::SecretText> text(std::size_t i) const override;
    platform::SecretText textHere(std::size_t i) override;

private:
    clsUtil& util_;
    const std::vector<QStringList>& rows_;
    qint32 seed_ = 0;
};

}  // namespace accounts
