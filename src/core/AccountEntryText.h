#pragma once

#include <QString>

#include "platform/posix/SecureClear.h"

// One account entry of a user's section as its reading hands it over: the deciphered account
// text and the deciphered key name, cut before its last "Þñ". The text holds the plain password
// and is wiped when it goes.
struct AccountEntryText {
    platform::SecretText accountText;
    QString keyName;
};
