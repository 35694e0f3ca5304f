#pragma once

#include <QStringList>

#include <vector>

#include "accounts/AccountSectionWriter.h"

class clsUtil;

namespace accounts {

// The accounts of the "Password Accounts" list's rows as the writer takes them, in the rows'
// order. Each row holds the Key, then Name, URL, UserName, the enciphered Password, Notes,
// DateCreated and DateModified; a row's password is deciphered for its text, an empty one
// never. The work runs on several threads. A password that does not decipher raises Decode's
// error.
std::vector<AccountToSave> AccountsOfRows(clsUtil& util, const std::vector<QStringList>& rows);

}  // namespace accounts
