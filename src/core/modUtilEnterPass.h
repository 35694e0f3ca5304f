#pragma once

#include <QString>

class QLineEdit;
namespace platform {
class Form;
}  // namespace platform

namespace modUtil {

// Without `pbDoSave`: masked input boxes ask for the stored password of `psSection` (only when
// one is stored), then for a new one twice, and put the new one into `pvPass`; nothing is
// stored. A missing `pvPass` does nothing.
//
// With `pbDoSave`: moves the sections of `psUpdateOldUserName` (when given) to `psUserName`
// exactly as stored, stores `psSavePassword` and `psSaveUserName` enciphered in `psSection`,
// lists `psUserName` unless it is the logged-on user, and makes the saved user the session's
// logged-on user. The store changes whole or not at all.
//
// The boxes sit at `poForm`'s top left corner (centred without it) and take the window icon
// of `poUseMyIcon`. Errors are raised with the corrupt-data signal kept.
void EnterPass(const QString& psSection, const QString& psUserName, QLineEdit* pvPass,
               const platform::Form* poForm = nullptr,
               const QString& psUpdateOldUserName = QString(), bool pbDoSave = false,
               const QString& psSaveUserName = QString(), const QString& psSavePassword = QString(),
               const platform::Form* poUseMyIcon = nullptr);

}  // namespace modUtil
