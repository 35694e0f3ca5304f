/*
 * Builds a process-wide goUtil over a test home's store, makes the writes the program's own set-up
 * or account screen would make, then drops goUtil. Each public function creates goUtil first and
 * resets it last, so it lives only during that call.
 */
#include "SeededUser.h"

#include "ArkeloProcess.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

namespace {

// Replaces any existing goUtil with one bound to this home's store.
void makeUtil(ArkeloHome& home) {
    ProgramInfo program;
    program.exeName = home.app();
    program.appPath = home.workDir();
    goUtil = std::make_shared<clsUtil>(home.store(), program);
    goUtil->setGsAppEXEName(home.app());
    goUtil->setGsMainAppEXEName(home.app());
}

}  // namespace

void SeedUser(ArkeloHome& home, const QString& user, const QString& password) {
    makeUtil(home);
    const QString section = user + QStringLiteral("_SECURITY");
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(home.app(), section, QStringLiteral("USER_NAME"), user);
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(home.app(), section, QStringLiteral("PASSWORD"), password);
    goUtil->utAddUserAccount(user);
    // For an app named "arkelo" the key is "IGNORE_MESS_arkelo System Tray Icon".
    home.store().SaveSetting(
        home.app(), user + QStringLiteral("_GENERAL"),
        QStringLiteral("IGNORE_MESS_") + home.app() + QStringLiteral(" System Tray Icon"),
        QStringLiteral("True"));
    // Reset so that later code does not find a util still bound to this home's store.
    goUtil.reset();
}

void SeedAccounts(ArkeloHome& home, const QString& user,
                  const std::vector<accounts::AccountToSave>& accounts) {
    makeUtil(home);
    accounts::ReplaceAllAccounts(*goUtil, user + QStringLiteral("_SECURITY"), accounts);
    goUtil.reset();
}
