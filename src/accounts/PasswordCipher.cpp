/*
 * Turns a password into its enciphered form and back through the utility object, reseeding it from
 * TickSeed before each call; an empty password passes through as "" both ways.
 */
#include "accounts/PasswordCipher.h"

#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace accounts {

QString EncipherPassword(clsUtil& util, const QString& plainPassword) {
    if (plainPassword.isEmpty()) {
        return {};
    }
    util.setMySeed(modUtil::TickSeed(util));
    return util.Encode(QString(plainPassword));
}

QString DecipherPassword(clsUtil& util, const QString& encipheredPassword) {
    if (encipheredPassword.isEmpty()) {
        return {};
    }
    util.setMySeed(modUtil::TickSeed(util));
    return util.Decode(encipheredPassword);
}

PasswordCipher PasswordEncipherer(clsUtil& util) {
    return [&util](const QString& plainPassword) { return EncipherPassword(util, plainPassword); };
}

}  // namespace accounts
