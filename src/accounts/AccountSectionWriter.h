#pragma once

#include <QString>

#include <vector>

class clsUtil;

namespace accounts {

// One account to store: its `Key` (stored under the key "PA_" followed by it) and its plain
// account text.
struct AccountToSave {
    QString key;
    QString text;
};

// Replaces every account entry of `section` (names beginning with "PA_" in any case) by
// `accounts`, in their order, each stored as SaveCryptSetting stores it: the padded key name
// and the trimmed text, both enciphered afresh. Other entries stay where they are. An account
// whose key a later one repeats (in any case) is replaced by the later one, as saving them one
// after the other does. All of it lands in one transaction or nothing does: a stored name that
// does not decipher raises the cipher's error, and a failing save SaveCryptSetting's, leaving
// the section as it was. The cipher work runs on several threads. Sets `MySeed` so that the
// installation seed is used.
void ReplaceAllAccounts(clsUtil& util, const QString& section,
                        const std::vector<AccountToSave>& accounts);

}  // namespace accounts
