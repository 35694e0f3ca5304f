#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>
#include <optional>
#include <vector>

class clsUtil;

namespace accounts {

class SectionRows;

// The stored names of an enciphered section with their plain names, deciphered once each, in
// listing order up to the first name that does not decipher.
struct SectionNames {
    // The section's number, 0 when there is none.
    qint64 sectionId = 0;
    std::vector<qint64> ids;
    std::vector<QString> stored;
    // Deciphered and cut before the last "Þñ", as the key finder reads them.
    std::vector<QString> plain;
    // What deciphering the first undeciphered name raised; its name is not listed above.
    std::exception_ptr badName;
    // The seed the names deciphered under, for the section's other cipher work.
    qint32 seed = 0;
};

// Lists the section once and deciphers its names on several threads; the first one deciphers
// on this thread through `util`, which sets the seed up when no cipher work has done so yet.
// A name the threads cannot decipher is tried again through `util`, whose error is the one kept.
SectionNames readSectionNames(clsUtil& util, const SectionRows& rows);

// The same in two steps: listing the section once, then deciphering every name under `seed` on
// several threads, trying a name they cannot decipher again through `util`, whose error is the
// one kept.
SectionNames listSectionNames(const SectionRows& rows);
void decipherSectionNames(clsUtil& util, SectionNames& names, qint32 seed);

// The plain text of a stored text under `seed`, or nothing when it does not decipher; safe on
// any thread. Where it gives nothing, deciphering again through the utility object gives the
// error.
std::optional<QString> tryDecipher(const QString& stored, qint32 seed);

// Whether a cut plain name names a password account.
bool isAccountName(const QString& plain);

}  // namespace accounts
