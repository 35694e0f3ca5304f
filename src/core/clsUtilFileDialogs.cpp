/*
 * Forwards a path request to modUtil::GetPath with every argument unchanged, including the
 * psSelFile pointer, and returns its text while a WaitHold on this object spans the call.
 */
#include "core/clsUtil.h"
#include "core/modUtilGetPath.h"

QString clsUtil::utGetPath(const QString& psAppEXEName, const QString& psName,
                           const QString& psMess, const QString& psFileMess,
                           const QString& psDeFaultPath, qint64 plHwnd, const QString& psFilter,
                           QString* psSelFile, qint32 plFlags, bool pbCenterForm,
                           bool pbShowOpen) const {
    const WaitHold hold(*this);
    return modUtil::GetPath(psAppEXEName, psName, psMess, psFileMess, psDeFaultPath, plHwnd,
                            psFilter, psSelFile, plFlags, pbCenterForm, pbShowOpen);
}
