#include "SeededUser.h"

#include "ArkeloProcess.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

void SeedUser(ArkeloHome& home, const QString& user, const QString& password) {
    ProgramInfo program;
    program.exeName = home.app();
    program.appPath = home.workDir();
    goUtil = std::make_shared<clsUtil>(home.store(), program);
    goUtil->setGsAppEXEName(home.app());
    goUtil->setGsMainAppEXEName(home.app());
    const QString section = user + QStringLiteral("_SECURITY");
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(home.app(), section, QStringLiteral("USER_NAME"), user);
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(home.app(), section, QStringLiteral("PASSWORD"), password);
    goUtil->utAddUserAccount(user);
    home.store().SaveSetting(
        home.app(), user + QStringLiteral("_GENERAL"),
        QStringLiteral("IGNORE_MESS_") + home.app() + QStringLiteral(" System Tray Icon"),
        QStringLiteral("True"));
    goUtil.reset();
}
