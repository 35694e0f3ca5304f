#pragma once

#include <QString>
#include <QtGlobal>

#include <type_traits>
#include <utility>

#include "core/ErrorShapes.h"

class clsUtil;

// Enciphered settings. Every security value is stored under the enciphered padded form of its
// key; a look-up deciphers the stored names of the section one by one.
namespace modUtil {

// The name under which modUtil reports its errors.
QString ClassName();

// The key followed by "Þñ" and "A"s up to 20 characters; keys of 18 characters or more unchanged.
QString PaddedKeyName(const QString& psKey);
// A deciphered key name cut before its last "Þñ", the key that PaddedKeyName padded.
QString UnpaddedKeyName(QString psName);

// A seed override outside the valid range (minus the tick count), so that the cipher works
// under the installation seed.
qint32 TickSeed(const clsUtil& util);

// Reads one enciphered value: the deciphered text, or `pvDefault` when absent or empty.
// Every error it raises carries the corrupt-data signal.
QString GetCryptSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                        const QString& pvDefault = QString());

// Replaces one enciphered value, all at once or not at all.
void SaveCryptSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                      const QString& psSetting);

// The two whose work the account reader and writer also do, many values at a time.
enum class CryptCall { GetCryptSetting, SaveCryptSetting };

// Runs `body` as `call` runs its own work: an error leaving it is passed on in the five-line
// shape, under the program `exeName`, modUtil's name and `call`'s heading.
AppError CryptSettingError(const AppError& caught, const QString& exeName, CryptCall call);
template <class Body>
auto ReraisingAs(CryptCall call, const QString& exeName, Body&& body)
    -> std::invoke_result_t<Body> {
    return ErrorShapes::reraising(std::forward<Body>(body), [&](const AppError& e) {
        return CryptSettingError(e, exeName, call);
    });
}

// Finds the stored name of `psKey` in `psSection`; with `pbNewKey` deletes that entry (reading its
// still enciphered value into `psOldValue` first when asked) and gives a fresh enciphered name.
// Gives "" when a stored name cannot be deciphered (or the fresh name cannot be enciphered); a
// failing store and a failing seed bootstrap are raised.
QString GetCryptKey(const QString& psSection, const QString& psKey, bool pbNewKey = false,
                    bool pbGetOldValue = false, QString* psOldValue = nullptr);

// The key finder on a given utility object (the bootstrap works on the object being set up).
QString GetCryptKeyIn(clsUtil& util, const QString& psSection, const QString& psKey,
                      bool pbNewKey = false, bool pbGetOldValue = false,
                      QString* psOldValue = nullptr);

}  // namespace modUtil
