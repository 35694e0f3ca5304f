#pragma once

#include <QString>

#include <functional>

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

}  // namespace accounts
