#pragma once

#include <vector>

#include "accounts/AccountSectionReader.h"
#include "core/AccountEntryText.h"

namespace accounts {

// ReadAccountSection's worked visit over entries already known (as a save tells them), without
// reading the store: each entry's work runs on a few threads and `visit` takes the entries in
// their order on the calling thread, an error leaving the work raised in that entry's turn.
void WorkOnAccountEntries(const std::vector<AccountEntryText>& entries,
                          const AccountWorkSetUp& setUp, const WorkedAccountVisit& visit);

}  // namespace accounts
