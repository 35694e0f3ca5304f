/*
 * Reads and writes the docking edge in the settings store, under the program's name and a section
 * for each user. Example: the user name "X" gives the section "X_GENERAL" and the key
 * "NAV_SCREEN_POS".
 */
#include "navigator/NavScreenPos.h"

#include "core/clsUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kNavScreenPos = QStringLiteral("NAV_SCREEN_POS");

QString generalSection(const QString& psUserName) {
    return psUserName + QStringLiteral("_GENERAL");
}

}  // namespace

QString NavScreenPos(const QString& psUserName) {
    return goUtil->store().GetSetting(goUtil->gsAppEXEName(), generalSection(psUserName),
                                      kNavScreenPos, QStringLiteral("RIGHT"));
}

void SaveNavScreenPos(const QString& psUserName, const QString& psEdge) {
    goUtil->store().SaveSetting(goUtil->gsAppEXEName(), generalSection(psUserName), kNavScreenPos,
                                psEdge);
}
