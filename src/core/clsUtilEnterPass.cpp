/*
 * Hands a user-name and password entry to modUtil::EnterPass unchanged while a WaitHold on this
 * object spans the call, passing the calling form twice.
 */
#include "core/clsUtil.h"
#include "core/modUtilEnterPass.h"

void clsUtil::utEnterUserPass(const QString& psSection, const QString& psUserName,
                              QLineEdit* pvPass, const platform::Form* poForm,
                              const QString& psUpdateOldUserName, bool pbDoSave,
                              const QString& psSaveUserName, const QString& psSavePassword) {
    const WaitHold hold(*this);
    // The calling screen also lends the boxes its icon.
    modUtil::EnterPass(psSection, psUserName, pvPass, poForm, psUpdateOldUserName, pbDoSave,
                       psSaveUserName, psSavePassword, poForm);
}
