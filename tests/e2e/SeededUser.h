#pragma once

#include <QString>

#include <vector>

#include "accounts/AccountSectionWriter.h"

class ArkeloHome;

// Stores a user in the home's store as the program's own set-up does (enciphered name and
// password, the users list), with the first-use notice already dismissed, so that a test can
// start at the log-on window.
void SeedUser(ArkeloHome& home, const QString& user, const QString& password);

// Stores the user's accounts as the account screen's save stores them.
void SeedAccounts(ArkeloHome& home, const QString& user,
                  const std::vector<accounts::AccountToSave>& accounts);
