#pragma once

#include <QString>

#include <any>
#include <functional>

#include "accounts/StoredAccount.h"

class clsUtil;

namespace accounts {

// One account entry as its section gives it up: the deciphered account text ("" when it reads
// as empty) and the deciphered key name, cut before its last "Þñ".
using AccountVisit = std::function<void(const QString& accountText, const QString& keyName)>;

// Hands every account entry of `section` (names beginning with "PA_" in any case) to `visit`,
// in listing order, each with what GetCryptSetting gives when asked for its stored name. Stops
// where reading the entries one by one that way stops, after handing over the entries before:
// at a stored name that does not decipher (raising the cipher's error), or at a value that
// does not (raising GetCryptSetting's error, the corrupt-data signal). An error of `visit`
// stops the reading too. The names and then the values are streamed once each, from one
// snapshot of the store, and each deciphered once, on several threads; the entries are handed
// over in turn as their values are read, once every name is known, so that only a few are held
// at a time. `visit` runs inside that snapshot (a read transaction of the store). Sets `MySeed` so
// that the installation seed is used.
void ReadAccountSection(clsUtil& util, const QString& section, const AccountVisit& visit);

// An account entry as AccountVisit takes it, with its number in the store, by which its stored
// form can be had (StoredAccountAt) while the visit runs.
using AccountEntryVisit =
    std::function<void(const QString& accountText, const QString& keyName, qint64 entryId)>;
void ReadAccountEntries(clsUtil& util, const QString& section, const AccountEntryVisit& visit);

// The entry numbered `entryId` as it is stored, read in the snapshot of a reading's visit.
StoredAccount StoredAccountAt(const clsUtil& util, qint64 entryId);

// Work on one account that needs nothing of the calling thread, done on the thread that
// deciphered its text; what it gives is handed to the visit with the account.
using AccountWork = std::function<std::any(const QString& accountText, const QString& keyName)>;
// Makes the work of one thread, on that thread, so that the work may keep state of its own (a
// random source, say); called on several threads at once.
using AccountWorkMaker = std::function<AccountWork()>;
// Runs on the calling thread once, after the section's names are read and before any value is,
// when the section holds an account: the maker of the work.
using AccountWorkSetUp = std::function<AccountWorkMaker()>;
// An account entry as AccountVisit takes it, with what its work gave: nothing where the work did
// not run, as for a text that only the calling thread could read.
using WorkedAccountVisit =
    std::function<void(const QString& accountText, const QString& keyName, std::any& made)>;

// ReadAccountSection with each account's work done on the reading threads, its result handed
// to `visit` in listing order. An error leaving the work is raised in that account's turn, as
// an error of `visit` would be.
void ReadAccountSection(clsUtil& util, const QString& section, const AccountWorkSetUp& setUp,
                        const WorkedAccountVisit& visit);

}  // namespace accounts
