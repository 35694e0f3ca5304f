#pragma once

#include <QString>

#include "accounts/AccountText.h"

class clsUtil;

namespace accounts {

// A password's enciphered form (an EncipheredText) under the installation seed; "" for "".
QString EncipherPassword(clsUtil& util, const QString& plainPassword);

// The plain password of an enciphered one, for the editor's box and for the writer; "" for "",
// which is never handed to Decode (it does not decipher), so that an account stored without a
// password is still saved.
QString DecipherPassword(clsUtil& util, const QString& encipheredPassword);

// EncipherPassword on `util`, as ParseAccountText takes it; `util` must outlive it.
PasswordCipher PasswordEncipherer(clsUtil& util);

}  // namespace accounts
